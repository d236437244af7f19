// The mount table through getmntent_r, media kinds through sysfs, references from the device
// numbers in /proc/self/mountinfo (read from the table, so an unreachable network server can
// never block a scan). Everything is read below a configurable root for tests.
#include "VolumeOSImpl.h"

#include "Linux/FileSystemRoot.h"

#include "zq/fnd/FileName.h"

#include <glib.h>
#include <mntent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace ZQ::FND::DETAIL::VolumeOSImpl {

namespace {

DETAIL::FileSystemRoot& fileSystemRoot()
{
    static DETAIL::FileSystemRoot root;
    return root;
}

std::string underRoot(const std::string& absolutePath)
{
    return fileSystemRoot().under(absolutePath);
}

std::string lastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

bool hasOption(const mntent& entry, const char* option)
{
    return hasmntopt(&entry, option) != nullptr;
}

// The kernel's own 32-bit form of a device number; 0 only for no device.
uint32_t referenceOf(unsigned long deviceMajor, unsigned long deviceMinor)
{
    return static_cast<uint32_t>((deviceMajor << 20) | (deviceMinor & 0xFFFFF));
}

// Mount points in mountinfo escape blanks, tabs, line breaks and backslashes as \ooo.
std::string unescape(const std::string& field)
{
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        const bool escaped =
            field[i] == '\\' && i + 3 < field.size() && field.find_first_not_of("01234567", i + 1) >= i + 4;
        if (escaped) {
            text.push_back(static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8)));
            i += 3;
        } else {
            text.push_back(field[i]);
        }
    }
    return text;
}

// Mount point -> reference of the file system mounted there last (the visible one).
std::map<std::string, uint32_t> deviceReferences()
{
    std::map<std::string, uint32_t> references;
    std::ifstream in(underRoot("/proc/self/mountinfo"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        unsigned long deviceMajor = 0, deviceMinor = 0;
        char colon = 0;
        if (!(fields >> id >> parent >> device >> root >> mountPoint))
            continue;
        std::istringstream numbers(device);
        if (numbers >> deviceMajor >> colon >> deviceMinor && colon == ':')
            references[unescape(mountPoint)] = referenceOf(deviceMajor, deviceMinor);
    }
    return references;
}

} // namespace

void setRoot(const std::string& root)
{
    fileSystemRoot().set(root);
}

std::vector<MountEntry> readMountTable()
{
    std::vector<MountEntry> mounts;
    FILE* table = setmntent(underRoot("/proc/self/mounts").c_str(), "re");
    if (table == nullptr)
        return mounts;
    mntent entry{};
    char buffer[4096];
    while (getmntent_r(table, &entry, buffer, sizeof buffer) != nullptr) {
        // "x-gvfs-hide" is how a mount asks file browsers not to show it.
        mounts.push_back({entry.mnt_fsname, entry.mnt_dir, entry.mnt_type, hasOption(entry, "x-gvfs-hide")});
    }
    endmntent(table);
    return mounts;
}

bool isOnOpticalMedium(const std::string& device)
{
    // /dev/sr0 -> sr0; a partition's whole disk is its parent folder in sysfs.
    const std::string name = lastComponent(resolved(underRoot(device)));
    if (name.empty())
        return false;
    std::string block = underRoot("/sys/class/block/") + name;
    struct stat info {};
    if (stat(block.c_str(), &info) != 0)
        return false;
    if (stat((block + "/partition").c_str(), &info) == 0)
        block = underRoot("/sys/class/block/") + lastComponent(resolved(block + "/.."));
    std::ifstream type(block + "/device/type");
    int scsiType = -1;
    return (type >> scsiType) && scsiType == 5; // a CD/DVD drive
}

std::string volumeNameForMountPoint(const std::string& mountPoint)
{
    // The last component of the colon path: the root volume's name for "/", else the folder's.
    const std::string colon =
        FileName::POSIX2HFSPath(reinterpret_cast<const unsigned char*>(mountPoint.c_str()));
    const size_t separator = colon.rfind(':');
    return separator == std::string::npos ? colon : colon.substr(separator + 1);
}

std::vector<PlatformVolume> enumerateVolumes()
{
    std::vector<PlatformVolume> volumes;
    const std::map<std::string, uint32_t> references = deviceReferences();
    for (const MountEntry& mount : readMountTable()) {
        auto reference = references.find(mount.mountPoint);
        const uint32_t ref = reference == references.end() ? 0 : reference->second;
        const std::string name = volumeNameForMountPoint(mount.mountPoint);
        if (ref != 0 && !name.empty())
            volumes.push_back({name, ref});
    }
    return volumes;
}

bool homeFolderName(std::string& name)
{
    const char* home = g_get_home_dir();
    if (home == nullptr || home[0] == '\0')
        return false;
    const FileName folder{boost::filesystem::path(home)};
    if (folder.getMode() != FileName::eDirectory)
        return false;
    name = folder.getFull();
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    return !name.empty();
}

} // namespace ZQ::FND::DETAIL::VolumeOSImpl
