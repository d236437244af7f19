#pragma once
// The mounted volumes a user would browse, with their kind, kept current on mounts and unmounts.

#include "zq/fnd/DeviceNotification.h"

#include <cstdint>
#include <list>
#include <mutex>
#include <string>

namespace ZQ::FND {

struct VolumeInfo {
    enum eKind : uint32_t {
        eLocalDisk = 1,
        eOpticalMedium = 2,
        eNetworkVolume = 16,
        eAudioCD = 32,
        eHomeFolder = 64,
    };
    std::string name;
    uint32_t kind = 0;
    uint32_t volumeRef = 0; // 0 for the home folder
};

enum eVolumeChange : int32_t { eVolumeMounted = 0, eVolumeUnmounted = 1 };

class VolumeChangeListener {
public:
    virtual void onVolumeChange(eVolumeChange change, const VolumeInfo& info) = 0;

protected:
    ~VolumeChangeListener() = default;
};

// The volume manager's listener on DeviceNotification.
class DeviceNotificationHelper : public DeviceNotificationListener {
public:
    void onVolumeChanged(eState state, const std::string& name) override;
};

extern std::recursive_mutex volumeInfoMutex;
extern std::recursive_mutex listenersMutex;

class VolumeManager {
public:
    struct ListenerEntry {
        std::string nameFilter; // empty: all
        uint32_t kindMask = 0;  // 0: all
        uint32_t volumeRefFilter = 0;
        VolumeChangeListener* listener = nullptr;
    };

    static bool init();
    static void deInit();
    // Rebuilds the list; true when it is not empty. Callers hold volumeInfoMutex.
    static bool rescanInternal();
    static void onVolumeChange(eVolumeChange change, const VolumeInfo& info);

    // The folder under which the mount table and sysfs are read ("/" normally).
    static void setFileSystemRoot(const std::string& root);

    static bool s_bInit;
    static std::list<VolumeInfo> s_collVolumeInfos;  // guarded by volumeInfoMutex
    static std::list<ListenerEntry> s_collListeners; // guarded by listenersMutex
    static DeviceNotificationHelper s_aDeviceNotificationHelper;
};

} // namespace ZQ::FND
