/*
 * Reads and writes numbers through an IStorage in a selectable byte order. Wider integers are read
 * through readOrdered, single bytes and blocks through readRaw, and the signed forms reuse the
 * unsigned ones. Without a storage, reads yield 0 and writes report 0 bytes.
 */
#include "zq/fnd/Stream.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ZQ::FND {

Stream::~Stream() = default;

void Stream::readOrdered(void* value, size_t length)
{
    auto* bytes = static_cast<unsigned char*>(value);
    // Cleared first so that a short read gives a defined value: if readU32 receives only the byte
    // AA, the result is 0x000000AA in little-endian order and 0xAA000000 after the reversal. The
    // reversal presumes a little-endian host.
    std::fill(bytes, bytes + length, 0);
    readRaw(bytes, length);
    if (m_byteOrder != Endian::eLittleEndian)
        std::reverse(bytes, bytes + length);
}

uint8_t Stream::readU8()
{
    uint8_t value = 0;
    readRaw(&value, 1);
    return value;
}

int8_t Stream::readS8()
{
    return static_cast<int8_t>(readU8());
}

uint16_t Stream::readU16()
{
    uint16_t value;
    readOrdered(&value, sizeof value);
    return value;
}

uint32_t Stream::readU32()
{
    uint32_t value;
    readOrdered(&value, sizeof value);
    return value;
}

int32_t Stream::readS32()
{
    return static_cast<int32_t>(readU32());
}

bool Stream::readBoolean()
{
    return readU8() != 0;
}

size_t Stream::readRaw(void* buffer, size_t length)
{
    return m_storage ? m_storage->read(buffer, length) : 0;
}

size_t Stream::writeU32(uint32_t value)
{
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    if (m_byteOrder != Endian::eLittleEndian)
        std::reverse(bytes, bytes + sizeof value);
    return m_storage ? m_storage->write(bytes, sizeof value) : 0;
}

size_t Stream::writeS32(int32_t value)
{
    return writeU32(static_cast<uint32_t>(value));
}

size_t Stream::writeBoolean(bool value)
{
    const unsigned char byte = value ? 1 : 0;
    return m_storage ? m_storage->write(&byte, 1) : 0;
}

namespace DETAIL {

boost::optional<std::vector<unsigned char>> readWholeStream(Stream& stream)
{
    IStorage* storage = stream.getStorage();
    if (!storage)
        return boost::none;
    storage->seek64(0, IStorage::eSeekEnd);
    // The 64-bit position, so that content of 2^31 bytes and more is refused rather than misread.
    const int64_t size = storage->getPos64();
    if (size < 0 || size > std::numeric_limits<int32_t>::max())
        return boost::none;
    std::vector<unsigned char> bytes(static_cast<size_t>(size), 0);
    storage->seek64(0, IStorage::eSeekSet);
    // A short read gives none instead of a vector padded with zeros. On success the position is
    // left after the content, not where the caller had it.
    if (stream.readRaw(bytes.data(), bytes.size()) != bytes.size())
        return boost::none;
    return bytes;
}

} // namespace DETAIL
} // namespace ZQ::FND
