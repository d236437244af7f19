/*
 * Wraps one C FILE handle from the platform layer and tracks its condition in m_state: 0 closed, 1
 * usable, 2 end seen, 3 failed. A successful open fills the handle, lock flag, size and name
 * together, and close resets them. Transfers need a handle and a state that canTransfer accepts.
 */
#include "zq/fnd/FileStorage.h"

#include "FileSystemOS.h"
#include "zq/fnd/FileManager.h"

namespace ZQ::FND {

FileStorage::~FileStorage()
{
    if (m_state != 0)
        close();
}

bool FileStorage::open(const FileName& name, eAccessMode access, eLockingMode locking)
{
    if (isOpen())
        close();
    if (access == eWrite && (name.getMode() != FileName::eFile || !name.getType()))
        return false;
    if (access != eRead && access != eWrite && access != eReadWrite)
        return false;
    // The result is not checked; openFile below decides whether there is a usable file.
    if (access != eRead)
        FileManager::createFile(name);
    m_file = DETAIL::OS::openFile(name.getSystemPath(true, true), access, locking);
    if (!m_file) {
        m_state = 3;
        return false;
    }
    m_locked = locking != eNoLock;
    m_accessMode = access;
    m_state = 1;
    m_name = name;
    m_size = static_cast<int64_t>(FileManager::getFileSize(name));
    return true;
}

void FileStorage::close()
{
    // A failed open leaves state 3 without a handle, so there is nothing to unlock or close.
    if (!m_file) {
        m_state = 0;
        m_accessMode = eAccessMode{};
        return;
    }
    if (m_locked) {
        // Buffered data must reach the file while the lock is still held; fclose alone would flush
        // it after the unlock.
        std::fflush(m_file);
        DETAIL::OS::unlockFile(m_file);
    }
    std::fclose(m_file);
    m_file = nullptr;
    m_accessMode = eAccessMode{};
    m_state = 0;
    m_size = 0;
    m_name.clear();
    m_locked = false;
}

size_t FileStorage::read(void* buffer, size_t length)
{
    if (!m_file || !canTransfer())
        return 0;
    const size_t count = std::fread(buffer, 1, length, m_file);
    if (count < length) {
        m_state = 3;
        return count;
    }
    if (std::feof(m_file))
        m_state = 2;
    return length;
}

size_t FileStorage::write(const void* data, size_t length)
{
    if (!m_file || !canTransfer())
        return 0;
    if (std::fwrite(data, 1, length, m_file) == length) {
        m_state = 1;
        return length;
    }
    m_state = 3;
    return 0;
}

int64_t FileStorage::getPos64() const
{
    if (!m_file)
        return -1;
    const int64_t position = DETAIL::OS::tellFile(m_file);
    if (position < 0)
        m_state = 3;
    return position;
}

void FileStorage::seek64(int64_t offset, eSeekMode mode)
{
    if (!m_file || mode > eSeekEnd || mode < eSeekSet)
        return;
    // Relative seeks need a working position, while absolute ones stay possible after a failure
    // and can bring the state back to 1.
    if (mode == eSeekCur && !canTransfer())
        return;
    // A successful seek clears the end-of-file indicator, so the position is no longer known to be the end.
    m_state = DETAIL::OS::seekFile(m_file, offset, mode) ? 1 : 3;
}

} // namespace ZQ::FND
