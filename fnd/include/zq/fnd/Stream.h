#pragma once
// Typed reads (8-, 16- and 32-bit integers, booleans, raw bytes) and writes (32-bit integers and
// booleans) over a storage the stream does not own. Typed reads report nothing themselves: a short read
// leaves the storage in state 3, and the value read then is made of the bytes that arrived, the rest 0.

#include "zq/fnd/Endian.h"
#include "zq/fnd/IStorage.h"

#include <boost/optional.hpp>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace ZQ::FND {

class Stream {
public:
    explicit Stream(IStorage* storage = nullptr) : m_storage(storage) {}
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream();

    void setStorage(IStorage* storage) { m_storage = storage; }
    IStorage* getStorage() const { return m_storage; }
    void setByteOrder(Endian::eByteOrder order) { m_byteOrder = order; }
    Endian::eByteOrder getByteOrder() const { return m_byteOrder; }

    uint8_t readU8();
    int8_t readS8();
    uint16_t readU16();
    uint32_t readU32();
    int32_t readS32();
    bool readBoolean();
    size_t readRaw(void* buffer, size_t length);

    size_t writeU32(uint32_t value);
    size_t writeS32(int32_t value);
    size_t writeBoolean(bool value);

private:
    void readOrdered(void* value, size_t length);

    IStorage* m_storage;
    Endian::eByteOrder m_byteOrder = Endian::eLittleEndian;
};

namespace DETAIL {
boost::optional<std::vector<unsigned char>> readWholeStream(Stream& stream);
}

// The whole content of the stream's storage; empty without a storage, when the size is unknown or
// above 2^31 - 1 bytes, or when the content cannot be read completely.
template <typename T> boost::optional<std::vector<T>> toStdVectorRaw(Stream& stream)
{
    static_assert(std::is_same_v<T, unsigned char>, "streams are read as unsigned bytes");
    return DETAIL::readWholeStream(stream);
}

} // namespace ZQ::FND
