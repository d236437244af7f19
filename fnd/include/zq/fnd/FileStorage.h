#pragma once
// A storage over a C file, opened by file name, optionally under an exclusive lock.

#include "zq/fnd/FileName.h"
#include "zq/fnd/IStorage.h"

#include <cstdio>

namespace ZQ::FND {

class FileStorage : public IStorage {
public:
    FileStorage() = default;
    ~FileStorage() override;

    // False, with state 3, when the file cannot be opened, is not a regular file or is locked elsewhere
    // (locking mode 1). Writing (access 2) needs a name of a file with a type; else false, state untouched.
    bool open(const FileName& name, eAccessMode access, eLockingMode locking);
    void close();

    size_t read(void* buffer, size_t length) override;
    size_t write(const void* data, size_t length) override;
    int64_t getPos64() const override;
    void seek64(int64_t offset, eSeekMode mode) override;

    const FileName& getFileName() const { return m_name; }
    // The size of the file when it was opened.
    int64_t getSize() const { return m_size; }
    bool isLocked() const { return m_locked; }
    // The C file while open, for flushing by owners that write through it.
    std::FILE* getFile() const { return m_file; }

private:
    FileName m_name;
    std::FILE* m_file = nullptr;
    int64_t m_size = 0;
    bool m_locked = false;
};

} // namespace ZQ::FND
