#pragma once
// The platform half of the volume list: the mount table, the media below local file systems,
// the platform's volumes and the home folder.

#include <cstdint>
#include <string>
#include <vector>

namespace ZQ::FND::DETAIL::VolumeOSImpl {

struct MountEntry {
    std::string device;     // mounted-from
    std::string mountPoint; // POSIX path
    std::string type;       // file-system type name
    bool dontBrowse = false;
};

struct PlatformVolume {
    std::string name;
    uint32_t volumeRef = 0;
};

void setRoot(const std::string& root);
std::vector<MountEntry> readMountTable();
// Whether the whole disk below a mounted-from device is an optical medium.
bool isOnOpticalMedium(const std::string& device);
// The name of the volume mounted at a mount point: also the name notifications report.
std::string volumeNameForMountPoint(const std::string& mountPoint);
// Every mounted file system with its name and a non-zero reference (those without one are left out).
std::vector<PlatformVolume> enumerateVolumes();
// The colon path of the user's home folder without its final ':'; false when there is none.
bool homeFolderName(std::string& name);

} // namespace ZQ::FND::DETAIL::VolumeOSImpl
