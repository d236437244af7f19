/*
 * Answers questions about disk items named by a colon-separated FileName and creates empty files,
 * turning each name into a POSIX path or FSRef and leaving the disk work to DETAIL::OS. Names of
 * items inside a container also go through the container helpers. Failure comes back as false, and
 * the two folder getters may change their output argument even then.
 */
#include "zq/fnd/FileManager.h"

#include "ContainerSeam.h"
#include "FileSystemOS.h"
#include "zq/fnd/FileName.h"

namespace ZQ::FND {

namespace {

// The folder that would hold the file at posixPath.
std::string parentFolderOf(std::string posixPath)
{
    // Trailing slashes go first, so "/a/b/" gives "/a" and not "/a/b"; a lone "/" is kept.
    while (posixPath.size() > 1 && posixPath.back() == '/')
        posixPath.pop_back();
    const size_t slash = posixPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : posixPath.substr(0, slash);
}

} // namespace

bool FileManager::createFile(const FileName& name)
{
    if (name.getMode() != FileName::eFile || !name.getType())
        return false;
    FSRef ref;
    unsigned char isDirectory = 0;
    // An existing item counts as success and is left as it is. An alias is tested itself, not its
    // target.
    if (name.getFSRef(ref, false, &isDirectory) &&
        (isDirectory || name.getSubpath().empty() || DETAIL::isContainerItem(name, name.getSubpath())))
        return true;
    const std::string path = name.getSystemPath(false, true);
    FSRef parent;
    if (path.empty() || !DETAIL::OS::findItem(parentFolderOf(path), true, parent) || !parent.isDirectory)
        return false;
    // No type or creator codes: this platform's files carry none.
    return DETAIL::OS::createEmptyFile(path);
}

uint64_t FileManager::getFileSize(const FileName& name)
{
    if (name.getMode() == FileName::eFile && !name.getSubpath().empty())
        return DETAIL::getContainerItemSize(name);
    return DETAIL::OS::getFileSize(name.getSystemPath(false, true));
}

bool FileManager::existsDir(const FileName& name)
{
    if (name.getFull().empty())
        return false;
    FileName folder;
    folder.setPath(name.getVolume() + name.getPath(), FileName::ePathWithVolume);
    FSRef ref;
    unsigned char isDirectory = 0;
    return folder.getFSRef(ref, true, &isDirectory) && isDirectory;
}

bool FileManager::getCurDir(FileName& name)
{
    // Needed for more than the failure case: setPath appends the stored name and extension, so an
    // old "a.txt" would end up behind the current folder.
    name.clear();
    std::string posix;
    if (!DETAIL::OS::getCurrentDirectory(posix))
        return false;
    const std::string colon = FileName::POSIX2HFSPath(reinterpret_cast<const unsigned char*>(posix.c_str()));
    if (colon.empty())
        return false;
    name.setPath(colon, FileName::ePathWithVolume);
    return true;
}

bool FileManager::getSystemFolder(int16_t, uint32_t folderType, bool, FileName& folder)
{
    std::string posix;
    if (!DETAIL::OS::getSystemFolder(folderType, posix))
        return false;
    folder = FileName(boost::filesystem::path(posix));
    // A folder that FileName classes as a package has file mode and is refused.
    return folder.getMode() == FileName::eDirectory;
}

} // namespace ZQ::FND
