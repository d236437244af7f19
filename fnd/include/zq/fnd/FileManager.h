#pragma once
// File-system operations on file names.

#include <cstdint>

namespace ZQ::FND {

class FileName;

class FileManager {
public:
    // Creates an empty file for a file name that has a type; true when it exists afterwards.
    static bool createFile(const FileName& name);
    // The size of a file or container item; 0 when unknown.
    static uint64_t getFileSize(const FileName& name);
    // Whether the volume and folder path of the name resolve to an existing folder.
    static bool existsDir(const FileName& name);
    static bool getCurDir(FileName& name);
    // A standard folder by Folder Manager domain and four-character folder type (for example 'docs');
    // false when the platform has no such folder.
    static bool getSystemFolder(int16_t domain, uint32_t folderType, bool create, FileName& folder);
};

} // namespace ZQ::FND
