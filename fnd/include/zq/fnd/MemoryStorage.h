#pragma once
// A storage over a memory buffer: the caller's (init) or one of its own that grows as it is written
// (initGrowable). The buffer's size is the end of the data.

#include "zq/fnd/IStorage.h"

namespace ZQ::FND {

class MemoryStorage : public IStorage {
public:
    MemoryStorage() = default;
    ~MemoryStorage() override;

    // Works on the caller's buffer from now on; the buffer is never grown. Always true.
    bool init(eAccessMode access, void* data, size_t size);
    // An owned, empty buffer for reading and writing that grows to a multiple of blockSize, or, with a
    // block size of 0, by growthFactor times its size (at least to what a write needs).
    bool initGrowable(uint64_t blockSize, float growthFactor);

    size_t read(void* buffer, size_t length) override;
    size_t write(const void* data, size_t length) override;
    int64_t getPos64() const override;
    void seek64(int64_t offset, eSeekMode mode) override;

    const unsigned char* getData() const { return m_data; }
    uint64_t getSize() const { return m_size; }

private:
    bool grow(uint64_t need);
    void releaseBuffer();

    bool m_ownsBuffer = false;
    bool m_fixedSize = false;
    unsigned char* m_data = nullptr;
    uint64_t m_size = 0;
    uint64_t m_blockSize = 0;
    float m_growthFactor = 0.0f;
    int64_t m_position = 0;
};

} // namespace ZQ::FND
