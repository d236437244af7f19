// One copy per user: the first copy holds an exclusive flock on a file named after the bundle
// identifier in the user's runtime folder (else the temporary folder). The kernel drops the lock
// when the holder ends, crash included; O_CLOEXEC keeps programs we start (a browser from the
// Help menu) from inheriting it.

#include "zq/apx/ApplicationInstanceSingleton.h"

#include "zq/fnd/Bundle.h"

#include <glib.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ZQ::APX {

namespace {

// The lock this process won; held until the process ends.
int s_heldLockFd = -1;

std::string lockFolder()
{
    // $XDG_RUNTIME_DIR counts only when it is what the standard promises: our own private folder.
    if (const char* runtime = g_getenv("XDG_RUNTIME_DIR"); runtime && g_path_is_absolute(runtime)) {
        struct stat info {};
        if (stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
            (info.st_mode & 077) == 0)
            return runtime;
    }
    return g_get_tmp_dir();
}

std::string lockPath(const std::string& identifier)
{
    std::string name = "zq-" + std::to_string(getuid()) + "-";
    for (const char c : identifier)
        name += g_ascii_isalnum(c) || c == '.' || c == '-' || c == '_' ? c : '_';
    return lockFolder() + "/" + name + ".instance";
}

// The open lock file, or -1 when it cannot be used safely: never through a link, only our own
// plain file.
int openLockFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool ApplicationInstanceSingleton::hasConflictingInstance(const std::string& name, Mode /*mode*/)
{
    if (name.empty())
        return false;
    const FND::Bundle* bundle = FND::getCurrentDSOHandle();
    const std::string identifier = bundle ? bundle->getIdentifier() : std::string();
    if (identifier.empty())
        return false; // nothing tells copies of this program apart from other programs
    if (s_heldLockFd >= 0)
        return false; // this process is the first copy
    const std::string path = lockPath(identifier);
    const int fd = openLockFile(path);
    if (fd < 0) {
        g_warning("cannot use the single-instance lock %s", path.c_str());
        return false; // a lock we cannot trust must not keep the user from the program
    }
    int result;
    do
        result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        close(fd);
        return heldElsewhere;
    }
    s_heldLockFd = fd;
    return false;
}

} // namespace ZQ::APX
