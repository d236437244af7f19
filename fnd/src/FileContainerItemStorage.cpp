/*
 * Presents one item of a container as a storage of its own by limiting the container's stream to
 * the item's byte range. open owns a private FileContainerStorage, takes the deepest node of its
 * sub-path chain and sets the range from it. Each failure releases everything, so the object is
 * then closed.
 */
#include "zq/fnd/FileContainerItemStorage.h"

namespace ZQ::FND {

FileContainerItemStorage::~FileContainerItemStorage()
{
    release();
}

void FileContainerItemStorage::release()
{
    // The inner storage points into m_container, so it is let go before the container is
    // destroyed.
    releaseInner();
    m_container.reset();
    m_locked = false;
}

bool FileContainerItemStorage::open(const FileName& name, eAccessMode access, eLockingMode locking)
{
    release();
    m_container = std::make_unique<FileContainerStorage>();
    m_container->setLockingMode(locking);
    if (!m_container->open(name, access, false, INT64_MAX)) {
        release();
        return false;
    }
    const FileContainerParser* item = m_container->getDeepest();
    // A name without a sub-path leaves the container itself as the deepest node. That and an empty
    // item are refused.
    if (item == m_container.get() || item->getRange().length == 0) {
        release();
        return false;
    }
    const FileContentRange& range = item->getRange();
    m_container->seek64(static_cast<int64_t>(range.offset), eSeekSet);
    if (m_container->getState() != 1 && m_container->getState() != 2) {
        release();
        return false;
    }
    setRange(m_container.get(), false, range.offset, range.length);
    m_accessMode = m_container->getAccessMode();
    m_state = 1;
    const int64_t position = m_container->getPos64();
    // The comparison with range.offset comes first, because the unsigned subtraction after it
    // would otherwise wrap.
    if (position < 0 || static_cast<uint64_t>(position) < range.offset ||
        static_cast<uint64_t>(position) - range.offset > range.length) {
        release();
        return false;
    }
    m_locked = locking != eNoLock;
    return true;
}

} // namespace ZQ::FND
