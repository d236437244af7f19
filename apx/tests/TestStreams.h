/*
 * Keeps the given bytes in a vector of its own and points a memory stream at that buffer, so code
 * that reads from an FND::Stream can be tested without a file.
 */
#pragma once
// A memory stream over bytes the test holds.

#include "zq/fnd/MemoryStream.h"

#include <cstdint>
#include <vector>

namespace ZQ::APX::TEST {

class BytesStream {
public:
    explicit BytesStream(std::vector<uint8_t> bytes,
                         FND::Endian::eByteOrder order = FND::Endian::eByteOrder(1))
        : m_bytes(std::move(bytes))
    {
        m_stream.getMemoryStorage().init(FND::IStorage::eAccessMode(3), m_bytes.data(), m_bytes.size());
        m_stream.setByteOrder(order);
    }
    FND::Stream& stream() { return m_stream; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    // Declared after m_bytes and so destroyed before the buffer it points at.
    FND::MemoryStream m_stream;
};

} // namespace ZQ::APX::TEST
