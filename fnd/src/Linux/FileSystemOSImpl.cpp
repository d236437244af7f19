/*
 * Converts between colon-separated and POSIX paths and does the file work on the POSIX form. A
 * colon path that starts with ':' is relative; otherwise its first part names a volume, and Root
 * is the one volume known. Conversions answer an empty string for a path they cannot express,
 * which findItem and getFileSize then refuse. Streams come from openFile, which can also lock
 * them; the unlock, seek and tell functions work on such a stream.
 */
#include "FileSystemOS.h"

#include <glib.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ZQ::FND::DETAIL::OS {

namespace {

// The non-empty components of text from position from on, split at sep. Components are mapped
// literally; only a separator inside one swaps with the other system's separator.
std::vector<std::string> componentsOf(const std::string& text, size_t from, char sep)
{
    // Splitting at ':' turns a '/' inside a name into ':', and splitting at '/' does the reverse,
    // so the name a/b in a colon path is a:b on disk.
    const char other = sep == ':' ? '/' : ':';
    std::vector<std::string> components;
    std::string current;
    // Runs one step past the end so that the last component is stored too.
    for (size_t i = from; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == sep) {
            // Repeated separators collapse here: "/a//b" gives a and b, and "::" does not mean a
            // parent folder.
            if (!current.empty())
                components.push_back(current);
            current.clear();
        } else {
            current += text[i] == other ? sep : text[i];
        }
    }
    return components;
}

bool equalsAsciiNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && g_ascii_strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

std::string joinPosix(const std::vector<std::string>& components)
{
    std::string posix;
    for (const std::string& component : components)
        posix += (posix.empty() ? "" : "/") + component;
    return posix;
}

} // namespace

const std::string& rootVolumeName()
{
    static const std::string name = "Root";
    return name;
}

std::string colonToPosix(const std::string& colonPath)
{
    if (colonPath.empty())
        return {};
    // ":a:b" becomes "a/b", and a lone ":" becomes "." because an empty result would mean failure.
    if (colonPath.front() == ':') {
        const std::string posix = joinPosix(componentsOf(colonPath, 1, ':'));
        return posix.empty() ? std::string(".") : posix;
    }
    const size_t colon = colonPath.find(':');
    // Without a colon the text is a plain relative name, unless it is the volume name itself.
    if (colon == std::string::npos)
        return equalsAsciiNoCase(colonPath, rootVolumeName()) ? "/"
                                                              : joinPosix(componentsOf(colonPath, 0, ':'));
    // "Root:usr:lib" becomes "/usr/lib" and "Root:" becomes "/", while another volume such as
    // "Data:x" has no POSIX path here.
    if (!equalsAsciiNoCase(colonPath.substr(0, colon), rootVolumeName()))
        return {};
    return "/" + joinPosix(componentsOf(colonPath, colon + 1, ':'));
}

// "/usr/lib" becomes "Root:usr:lib", "a/b" becomes ":a:b" and "/" becomes "Root", which
// colonToPosix turns back into "/". Text that is not valid UTF-8 gives an empty string.
std::string posixToColon(const std::string& posixPath)
{
    if (posixPath.empty() ||
        !g_utf8_validate(posixPath.data(), static_cast<gssize>(posixPath.size()), nullptr))
        return {};
    // An absolute path starts with the root volume, a relative one with ':'.
    std::string colon = posixPath.front() == '/' ? rootVolumeName() : std::string();
    for (const std::string& component : componentsOf(posixPath, 0, '/'))
        colon += ":" + component;
    return colon;
}

// Uses lstat to see a link itself. A dangling link is therefore found as an alias, but fails when
// it is to be resolved. After a false return ref may already hold the unresolved link.
bool findItem(const std::string& posixPath, bool resolveAlias, FSRef& ref)
{
    struct stat info {};
    if (posixPath.empty() || lstat(posixPath.c_str(), &info) != 0)
        return false;
    ref = FSRef{posixPath, S_ISDIR(info.st_mode), false};
    if (!S_ISLNK(info.st_mode))
        return true;
    if (!resolveAlias) {
        ref.isAlias = true;
        return true;
    }
    // Given a null buffer, realpath allocates the result with malloc, hence the free below.
    char* target = realpath(posixPath.c_str(), nullptr);
    if (!target)
        return false;
    ref.path = target;
    free(target);
    if (stat(ref.path.c_str(), &info) != 0)
        return false;
    ref.isDirectory = S_ISDIR(info.st_mode);
    return true;
}

bool isPackageFolder(const std::string& posixPath)
{
    struct stat info {};
    return stat((posixPath + "/Contents/Info.plist").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A result of 0 means either an empty file or one that could not be examined.
uint64_t getFileSize(const std::string& posixPath)
{
    struct stat info {};
    if (posixPath.empty() || stat(posixPath.c_str(), &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool createEmptyFile(const std::string& posixPath)
{
    // O_EXCL makes the check and the creation one step, so an existing file is never opened and
    // the call fails instead.
    const int fd = open(posixPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool getCurrentDirectory(std::string& posixPath)
{
    // A directory whose path does not fit with its terminator gives false and leaves posixPath
    // unchanged.
    char buffer[1024];
    if (!getcwd(buffer, sizeof buffer))
        return false;
    posixPath = buffer;
    return true;
}

bool getSystemFolder(uint32_t folderType, std::string& posixPath)
{
    const char* folder = nullptr;
    switch (folderType) {
    case 0x63757372: // 'cusr', the current user's home
        folder = g_get_home_dir();
        break;
    case 0x61737570: // 'asup', application support
        folder = g_get_user_data_dir();
        break;
    case 0x646F6373: // 'docs'
        folder = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
        break;
    case 0xB5646F63: // 'µdoc' in Mac Roman, music
        folder = g_get_user_special_dir(G_USER_DIRECTORY_MUSIC);
        break;
    case 0x70646F63: // 'pdoc', pictures
        folder = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
        break;
    default:
        break;
    }
    // The special directories can be null when the user has none configured.
    if (!folder || !*folder)
        return false;
    struct stat info {};
    if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    posixPath = folder;
    return true;
}

// Access 1 reads, 2 writes and creates the file if needed, 3 reads and writes an existing file;
// other values give null. Locking 0 takes no lock, 1 fails at once if the file is locked
// elsewhere, and other values wait.
std::FILE* openFile(const std::string& posixPath, int access, int locking)
{
    int flags = O_CLOEXEC;
    const char* mode = "rb";
    if (access == 1) {
        flags |= O_RDONLY;
    } else if (access == 2) {
        flags |= O_WRONLY | O_CREAT;
        mode = "wb";
    } else if (access == 3) {
        flags |= O_RDWR;
        mode = "r+b";
    } else {
        return nullptr;
    }
    // Not blocking, so that a FIFO is refused instead of waiting for its other end.
    const int fd = open(posixPath.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    // Checks the opened descriptor, not the path, so the answer holds for the very file in use.
    // O_NONBLOCK is then removed for the later reads and writes.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
    if (ok && locking != 0) {
        const int operation = locking == 1 ? (LOCK_EX | LOCK_NB) : LOCK_EX;
        int result;
        // A signal can interrupt the wait for the lock; that is no refusal, so the call is
        // repeated.
        do
            result = flock(fd, operation);
        while (result != 0 && errno == EINTR);
        ok = result == 0;
    }
    // Truncating before the lock is held would destroy a file another process is still using.
    if (ok && access == 2)
        ok = ftruncate(fd, 0) == 0;
    // fdopen does not truncate even with "wb", which is why ftruncate did it above. On success the
    // stream owns the descriptor; otherwise it is closed here, which also drops the lock.
    std::FILE* file = ok ? fdopen(fd, mode) : nullptr;
    if (!file)
        close(fd);
    return file;
}

// Works on the descriptor that openFile locked and leaves the stream open. The stream must not be
// null.
void unlockFile(std::FILE* file)
{
    const int fd = fileno(file);
    if (fd >= 0)
        flock(fd, LOCK_UN | LOCK_NB);
}

bool seekFile(std::FILE* file, int64_t offset, int whence)
{
    return fseeko(file, static_cast<off_t>(offset), whence) == 0;
}

// Gives -1 when the position cannot be determined.
int64_t tellFile(std::FILE* file)
{
    return static_cast<int64_t>(ftello(file));
}

} // namespace ZQ::FND::DETAIL::OS
