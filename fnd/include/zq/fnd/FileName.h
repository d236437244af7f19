#pragma once
// The one way of naming a file-system location: the colon-separated form (Volume:Folder:Sub:name.ext),
// split into volume, folder path, name and extension, with an optional sub-path into a container file
// after "<", the registered file type and a mode (nothing, file, folder, volume).
// Invariant: full = volume + path + name + extension. POSIX paths are made only at the platform boundary.

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <memory>
#include <string>

namespace ZQ::FND {

class FileTypeDescr;

// An existing item of the file system, as found by FileName::getFSRef.
struct FSRef {
    std::string path;         // its POSIX path
    bool isDirectory = false; // a folder (after alias resolution, the target's)
    bool isAlias = false;     // a symbolic link, which stands in for an alias file
};

class FileName {
public:
    enum eMode : int32_t { eEmpty = 0, eFile = 1, eDirectory = 2, eVolume = 3 };
    enum eWithVolume : int32_t { ePathAfterVolume = 0, ePathWithVolume = 1 };

    FileName();
    FileName(const std::string& full);
    FileName(const char* full);
    // A POSIX path; a trailing "/" makes it a folder. The text is taken literally: a "<" in it is part
    // of the name, never the start of a container sub-path.
    FileName(const boost::filesystem::path& posixPath);
    FileName(const FileName& other);
    FileName& operator=(const FileName& other);
    ~FileName();

    bool setFull(const std::string& full);
    void setPath(const std::string& path, eWithVolume withVolume);
    bool setType(const FileTypeDescr* type);
    void clear();

    const std::string& getFull() const { return m_full; }
    const std::string& getVolume() const { return m_volume; }
    const std::string& getPath() const { return m_path; }
    const std::string& getName() const { return m_name; }
    const std::string& getExtension() const { return m_extension; }
    const std::string& getSubpath() const { return m_subpath; }
    const FileTypeDescr* getType() const { return m_type; }
    eMode getMode() const { return m_mode; }
    const FileName* getAliasOrigin() const { return m_aliasOrigin.get(); }
    bool isRelative() const { return m_relative; }
    bool isPackage() const { return m_package; }

    // The POSIX path; with resolve, the path of an existing item after alias resolution. Empty when the
    // text has no POSIX form. Never contains the sub-path.
    std::string getSystemPath(bool resolve, bool fileSystemRepresentation) const;
    std::string getFilesystemPath() const;
    bool getFSRef(FSRef& ref, bool resolveAlias, unsigned char* isDirectory) const;
    bool initFromFSRef(const FSRef& ref, bool resolveAlias);

    static std::string POSIX2HFSPath(const unsigned char* posixPath);
    static bool getFullFromFSRef(const FSRef& ref, std::string& full);
    static void stripSubpath(std::string& full, std::string& subpath);

private:
    friend class URI;

    // Parses the full text; literal names (from POSIX paths and URLs) keep a "<" in their last component.
    void init();
    void setFullLiteral(const std::string& full);
    eMode splitPath(const std::string& full, eMode mode);
    bool matchesVolume() const;

    std::string m_full;
    std::string m_volume;
    std::string m_path;
    std::string m_name;
    std::string m_extension;
    std::string m_subpath;
    const FileTypeDescr* m_type = nullptr;
    eMode m_mode = eEmpty;
    std::unique_ptr<FileName> m_aliasOrigin;
    bool m_relative = false;
    bool m_package = false;
    bool m_literal = false;
};

} // namespace ZQ::FND
