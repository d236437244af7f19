/*
 * Writes a format's blocks to a pasteboard as numbered items and offers them to a format again on
 * reading. An object whose pasteboard could not be opened, cleared or filled holds none, and then
 * reports no formats.
 */
#include "zq/apx/ExchangeData.h"

#include "Clipboard/Pasteboard.h"
#include "zq/apx/TextClipBoardFormat.h"
#include "zq/fnd/StringUtil.h"

#include <algorithm>

namespace ZQ::APX {

namespace {

// The result holds two bytes per UTF-16 unit in native order: "é", two bytes in UTF-8, becomes one
// unit and again two bytes.
ClipBoardDataBlock utf8ToUtf16(const ClipBoardDataBlock& utf8)
{
    const auto units = FND::utf_to_utf_chseqref<char16_t>(std::string(utf8.begin(), utf8.end()));
    const auto* bytes = reinterpret_cast<const uint8_t*>(units.data());
    return ClipBoardDataBlock(bytes, bytes + 2 * units.length());
}

bool addBlock(ClipBoardFormat& format, const ClipBoardDataBlock& block)
{
    return format.addRawData(block.data(), long(block.size()));
}

} // namespace

ExchangeData::ExchangeData(std::shared_ptr<DETAIL::Pasteboard> pasteboard) : m_pPasteboard(std::move(pasteboard)) {}

ExchangeData::ExchangeData(const ClipBoardFormat& format, bool generalClipboard)
{
    auto pasteboard =
        generalClipboard ? DETAIL::Pasteboard::openGeneralClipboard() : DETAIL::Pasteboard::createUnique();
    if (!pasteboard || !pasteboard->clear())
        return;
    std::vector<ClipBoardDataBlock> blocks;
    format.writeOSData(blocks);
    size_t put = 0;
    // Items count from 1 while blocks count from 0. The first refusal ends the loop, and the
    // blocks put before it stay available.
    while (put < blocks.size() && pasteboard->putItemFlavor(put + 1, format.getHandle().getType(), blocks[put]))
        ++put;
    if (put > 0)
        m_pPasteboard = std::move(pasteboard);
}

ExchangeData::~ExchangeData() = default;

bool ExchangeData::containsFormat(const ClipBoardFormatHandle& handle) const
{
    return m_pPasteboard && m_pPasteboard->hasType(handle.getType());
}

bool ExchangeData::getFormat(ClipBoardFormat& format) const
{
    if (!containsFormat(format.getHandle()))
        return false;
    // Text prefers its UTF-8 form, read as UTF-16.
    std::vector<ClipBoardDataBlock> utf8, own;
    if (format.getHandle() == TextClipBoardFormat::FormatHandle() &&
        !m_pPasteboard->copyItems(ClipBoardFormatHandle::utf8PlainText().getType(), utf8))
        return false;
    if (!m_pPasteboard->copyItems(format.getHandle().getType(), own))
        return false;
    // The two lists are paired by position. With two UTF-8 blocks and three of the format's own
    // type, count is 3 and the third comes from own.
    const size_t count = std::max(utf8.size(), own.size());
    format.notifyNumItems(count);
    bool anyTaken = false;
    for (size_t i = 0; i < count; ++i) {
        bool taken = i < utf8.size() && addBlock(format, utf8ToUtf16(utf8[i]));
        // The own form steps in where the UTF-8 block is absent or was refused.
        if (!taken && i < own.size())
            taken = addBlock(format, own[i]);
        anyTaken = anyTaken || taken;
        // A format for one item stops at the first accepted block; refused blocks before it do not
        // end the search.
        if (anyTaken && !format.canHoldMultipleItems())
            break;
    }
    return anyTaken;
}

} // namespace ZQ::APX
