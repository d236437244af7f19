#pragma once
// Checks on container files (named items packed into one file or a set of part files) that the file
// manager needs without opening an item.

#include <array>
#include <string>
#include <vector>

namespace ZQ::FND {

class FileName;

class FileContainer {
public:
    // One 256-byte meta header exactly as stored.
    using tMetaHeader = std::array<unsigned char, 256>;

    // The name of an item whose information has not been read, and of a container's root.
    static const std::string INVALID_ENTRY;

    // Whether the file starts with a meta header or a table of contents; fills headers (when given) with
    // the chain of meta headers at its start.
    static bool isContainerFile(const FileName& name, std::vector<tMetaHeader>* headers);
    // Whether the file that the name's full text names is a container holding the item that subpath names.
    static bool isContainerFileContent(const FileName& name, const std::string& subpath);
};

} // namespace ZQ::FND
