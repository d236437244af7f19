#pragma once
// A sequence of part storages read and written as one continuous storage: positions run through part 0,
// then part 1, and so on. Parts open on demand; how they are named, opened and measured is up to the
// derived class.

#include "zq/fnd/IStorage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZQ::FND {

template <typename PartT> class MultiPartStorage : public IStorage {
public:
    MultiPartStorage() = default;
    ~MultiPartStorage() override;

    // Open while the part list has a slot.
    bool isOpen() const override;
    size_t read(void* buffer, size_t length) override;
    size_t write(const void* data, size_t length) override;
    int64_t getPos64() const override;
    void seek64(int64_t offset, eSeekMode mode) override;

    // Opens part i into its slot, growing the slot list when needed.
    virtual bool openPart(int i) = 0;
    virtual void closePart(int i);
    virtual void close();
    virtual void flush();
    // The sum of the part sizes over all slots.
    virtual int64_t getCurrentStorageSize();
    virtual int64_t getMaxAllowedStorageSize() const { return m_maxStorageSize; }
    virtual void setMaxAllowedStorageSize(int64_t size) { m_maxStorageSize = size; }
    virtual int64_t getMaxAllowedPartSize() const { return m_maxPartSize; }
    virtual void setMaxAllowedPartSize(int64_t size) { m_maxPartSize = size; }
    virtual int64_t getMaxAllowedPartCount() const { return m_maxPartCount; }
    virtual void setMaxAllowedPartCount(int64_t count) { m_maxPartCount = count; }
    virtual bool getPartIndexForPosition(int64_t position, int64_t& partIndex, int64_t& partStart) = 0;
    virtual int64_t getMaximumPartSizeForCurrentMode(int i);
    virtual int64_t getPartSize(int i);
    // The sum of the sizes of the parts before part i.
    virtual int64_t getPartOffset(int i);

    // Makes part i current (opening it when needed) and stands at its start.
    bool openPartStorageAt(int i);

    int getSlotCount() const { return static_cast<int>(m_parts.size()); }
    int getCurrentPart() const { return m_currentPart; }

protected:
    // Grows the slot list to count slots (it never shrinks here).
    void growSlots(size_t count);
    // The part in slot i, or null for an empty or missing slot.
    PartT* partAt(int i) const;
    // Puts an opened part into empty slot i, growing the list; false (the part dropped) when taken.
    bool placePart(int i, std::unique_ptr<PartT> part);
    bool hasWriteAccess() const { return (m_accessMode & eWrite) != 0; }
    // Makes the open part i current, starting at start, and seeks it to inPart; the storage state follows.
    void standInPart(int i, int64_t start, int64_t inPart);

    std::vector<std::unique_ptr<PartT>> m_parts;
    int64_t m_maxStorageSize = INT64_MAX;
    int64_t m_maxPartCount = INT64_MAX;
    int64_t m_maxPartSize = INT64_MAX;
    int64_t m_currentPartOffset = 0;
    int m_currentPart = -1;
    bool m_sizesChanged = false;
};

class FileStorage;
extern template class MultiPartStorage<FileStorage>;

} // namespace ZQ::FND
