#pragma once
// A stream that carries its own file storage. A file name with a container sub-path ("<item") is opened
// as an item of that container instead, and the stream then reads the item's bytes.

#include "zq/fnd/FileName.h"
#include "zq/fnd/FileStorage.h"
#include "zq/fnd/Stream.h"

#include <memory>

namespace ZQ::FND {

template <typename StreamT> class FileStreamBase : public StreamT {
public:
    FileStreamBase();
    ~FileStreamBase() override;

    // Opens the name with the file storage, or a container item with the item storage, and points the
    // stream at the storage that was opened.
    bool open(const FileName& name, IStorage::eAccessMode access, IStorage::eLockingMode locking);

    FileStorage& getFileStorage() { return m_fileStorage; }
    // The container item storage after a successful open of a name with a sub-path, else null.
    IStorage* getItemStorage() const { return m_itemStorage.get(); }

private:
    FileStorage m_fileStorage;
    std::unique_ptr<IStorage> m_itemStorage; // destroyed before the file storage closes
};

extern template class FileStreamBase<Stream>;

class FileStream : public FileStreamBase<Stream> {};

} // namespace ZQ::FND
