#pragma once
// A window onto another storage: reads stop at the window's end and positions are relative to its
// start. A range length of 0 lets the window reach to the inner storage's end.

#include "zq/fnd/IStorage.h"

namespace ZQ::FND {

class RangeLimitingStorage : public IStorage {
public:
    RangeLimitingStorage() = default;
    // Opens the window at once (see setRange).
    RangeLimitingStorage(IStorage* inner, bool ownsInner, uint64_t rangeStart, uint64_t rangeLength);
    ~RangeLimitingStorage() override;

    // Replaces the inner storage (deleting an owned earlier one); the window takes the inner storage's
    // access mode and is good (state 1) when the inner storage is open, closed otherwise. The inner
    // position is not moved.
    void setRange(IStorage* inner, bool ownsInner, uint64_t rangeStart, uint64_t rangeLength);

    size_t read(void* buffer, size_t length) override;
    size_t write(const void* data, size_t length) override;
    int64_t getPos64() const override;
    void seek64(int64_t offset, eSeekMode mode) override;

    IStorage* getInner() const { return m_inner; }
    uint64_t getRangeStart() const { return m_rangeStart; }
    uint64_t getRangeLength() const { return m_rangeLength; }

protected:
    void releaseInner();

private:
    // Bytes from inner position p to the window's end; false when p lies outside the window.
    bool remainingAt(int64_t p, uint64_t& remaining) const;
    // A read or write cut to the window, with the state it leaves.
    template <typename Transfer>
    size_t transfer(size_t length, Transfer&& innerTransfer);

    IStorage* m_inner = nullptr;
    bool m_ownsInner = false;
    uint64_t m_rangeStart = 0;
    uint64_t m_rangeLength = 0;
};

} // namespace ZQ::FND
