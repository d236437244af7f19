#pragma once
// The storage that a file name with a container sub-path opens: a window onto the container that shows
// only the item's bytes.

#include "zq/fnd/FileContainerStorage.h"
#include "zq/fnd/RangeLimitingStorage.h"

#include <memory>

namespace ZQ::FND {

class FileContainerItemStorage : public RangeLimitingStorage {
public:
    FileContainerItemStorage() = default;
    ~FileContainerItemStorage() override;

    // False, with nothing left open, unless the name's sub-path names a non-empty item of its container.
    bool open(const FileName& name, eAccessMode access, eLockingMode locking);

    FileContainerStorage* getContainer() const { return m_container.get(); }
    bool isLocked() const { return m_locked; }

private:
    void release();

    std::unique_ptr<FileContainerStorage> m_container;
    bool m_locked = false;
};

} // namespace ZQ::FND
