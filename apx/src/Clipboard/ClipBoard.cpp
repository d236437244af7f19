/*
 * Passes a format to and from the general clipboard through a temporary ExchangeData, whose
 * constructor does the writing; reading fails when the clipboard cannot be opened.
 */
#include "zq/apx/ClipBoard.h"

#include "Clipboard/Pasteboard.h"
#include "zq/apx/ExchangeData.h"

namespace ZQ::APX {

void ClipBoard::setFormat(const ClipBoardFormat& format)
{
    ExchangeData written(format, true);
}

bool ClipBoard::getFormat(ClipBoardFormat& format)
{
    auto clipboard = DETAIL::Pasteboard::openGeneralClipboard();
    return clipboard && ExchangeData(std::move(clipboard)).getFormat(format);
}

} // namespace ZQ::APX
