/*
 * Lets one stream work on a plain file or on an item inside a container file. open chooses by the
 * name's subpath and points the stream at the matching storage.
 */
#include "zq/fnd/FileStream.h"

#include "ContainerSeam.h"

namespace ZQ::FND {

template <typename StreamT> FileStreamBase<StreamT>::FileStreamBase()
{
    this->setStorage(&m_fileStorage);
}

template <typename StreamT> FileStreamBase<StreamT>::~FileStreamBase()
{
    m_itemStorage.reset();
    m_fileStorage.close();
}

template <typename StreamT>
bool FileStreamBase<StreamT>::open(const FileName& name, IStorage::eAccessMode access,
                                   IStorage::eLockingMode locking)
{
    // Switch back to the file storage first, so the stream no longer refers to the item storage
    // being destroyed.
    this->setStorage(&m_fileStorage);
    m_itemStorage.reset();
    if (name.getMode() != FileName::eFile || name.getSubpath().empty())
        return m_fileStorage.open(name, access, locking);
    m_itemStorage = DETAIL::openContainerItem(name, access, locking);
    if (!m_itemStorage)
        return false;
    this->setStorage(m_itemStorage.get());
    return true;
}

template class FileStreamBase<Stream>;

} // namespace ZQ::FND
