/*
 * Keeps a list of mounted volumes with their kind and reference, and tells listeners when one
 * comes or goes. A rescan builds the list by joining the mount table to the platform's volumes by
 * name. Device notifications enter through the helper at the end, which checks them against the
 * present volumes; onVolumeChange then updates the list and calls the listeners whose filters
 * match. The list and the listeners each have a mutex, and the code here releases the first before
 * taking the second.
 */
#include "zq/fnd/VolumeManager.h"

#include "VolumeOSImpl.h"

#include <algorithm>
#include <cstring>

namespace ZQ::FND {

std::recursive_mutex volumeInfoMutex;
// Being recursive, it lets a listener, which is called with this mutex held, reach code that locks
// it again on the same thread.
std::recursive_mutex listenersMutex;

bool VolumeManager::s_bInit = false;
std::list<VolumeInfo> VolumeManager::s_collVolumeInfos;
std::list<VolumeManager::ListenerEntry> VolumeManager::s_collListeners;
DeviceNotificationHelper VolumeManager::s_aDeviceNotificationHelper;

namespace {

// eSkip leaves a mount out of the list, eByMedium gives a kind that the disk below may still
// change, and eFixed gives a final one.
enum class eClass { eSkip, eByMedium, eFixed };

struct tClassification {
    eClass how;
    uint32_t kind;
};

// File-system types by kind; local disks are told apart from optical media by the disk below.
tClassification classify(const std::string& type)
{
    static const char* const byMedium[] = {"hfs",  "ufs",  "msdos", "ntfs",  "apfs", "exfat", "ext2",
                                           "ext3", "ext4", "xfs",   "btrfs", "vfat", "ntfs3", "fuseblk"};
    static const char* const network[] = {"nfs", "afpfs", "smbfs", "nfs4", "cifs", "smb3"};
    static const char* const optical[] = {"cd9660", "udf", "iso9660"};
    auto in = [&](const auto& names) {
        return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return type == n; });
    };
    if (in(byMedium))
        return {eClass::eByMedium, VolumeInfo::eLocalDisk};
    if (in(network))
        return {eClass::eFixed, VolumeInfo::eNetworkVolume};
    if (in(optical))
        return {eClass::eFixed, VolumeInfo::eOpticalMedium};
    if (type == "cddafs")
        return {eClass::eFixed, VolumeInfo::eAudioCD};
    // A type in none of the tables, such as "tmpfs", keeps its mount out of the list.
    return {eClass::eSkip, 0};
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

void VolumeManager::setFileSystemRoot(const std::string& root)
{
    DETAIL::VolumeOSImpl::setRoot(root);
}

bool VolumeManager::init()
{
    s_bInit = true;
    {
        std::lock_guard<std::recursive_mutex> lock(volumeInfoMutex);
        rescanInternal();
    }
    // The helper is hooked up only if DeviceNotification is already initialised, so that has to
    // happen before this call for mount news to arrive.
    if (DeviceNotification::m_bInit) {
        std::lock_guard<std::recursive_mutex> lock(deviceNotificationListenerMutex);
        DeviceNotification::m_collListeners.push_back(&s_aDeviceNotificationHelper);
    }
    return true;
}

void VolumeManager::deInit()
{
    if (!s_bInit)
        return;
    // Unhooked before the lists are emptied, so that later notifications no longer reach the
    // helper.
    if (DeviceNotification::m_bInit) {
        std::lock_guard<std::recursive_mutex> lock(deviceNotificationListenerMutex);
        auto& listeners = DeviceNotification::m_collListeners;
        auto it = std::find(listeners.begin(), listeners.end(), &s_aDeviceNotificationHelper);
        if (it != listeners.end())
            listeners.erase(it);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(volumeInfoMutex);
        s_collVolumeInfos.clear();
    }
    {
        std::lock_guard<std::recursive_mutex> lock(listenersMutex);
        s_collListeners.clear();
    }
    s_bInit = false;
}

// Rebuilds the list from nothing, with the home folder first under reference 0. Both callers hold
// volumeInfoMutex, which this method does not take itself. The result is false when neither a home
// folder nor a matching volume was found.
bool VolumeManager::rescanInternal()
{
    s_collVolumeInfos.clear();
    std::string home;
    if (DETAIL::VolumeOSImpl::homeFolderName(home))
        s_collVolumeInfos.push_back({home, VolumeInfo::eHomeFolder, 0});

    const std::vector<DETAIL::VolumeOSImpl::PlatformVolume> volumes =
        DETAIL::VolumeOSImpl::enumerateVolumes();
    for (const auto& mount : DETAIL::VolumeOSImpl::readMountTable()) {
        if (mount.dontBrowse || startsWith(mount.mountPoint, "/Network") ||
            startsWith(mount.mountPoint, "/automount"))
            continue;
        tClassification c = classify(mount.type);
        if (c.how == eClass::eSkip)
            continue;
        // The disk is looked at only for eByMedium: "hfs" on a disc becomes eOpticalMedium, while
        // "nfs" stays a network volume.
        if (c.how == eClass::eByMedium && DETAIL::VolumeOSImpl::isOnOpticalMedium(mount.device))
            c.kind = VolumeInfo::eOpticalMedium;
        const std::string name = DETAIL::VolumeOSImpl::volumeNameForMountPoint(mount.mountPoint);
        auto volume =
            std::find_if(volumes.begin(), volumes.end(), [&](const auto& v) { return v.name == name; });
        // A mount without a platform volume of the same name is dropped, since there is no
        // reference to store for it.
        if (volume != volumes.end())
            s_collVolumeInfos.push_back({name, c.kind, volume->volumeRef});
    }
    return !s_collVolumeInfos.empty();
}

void VolumeManager::onVolumeChange(eVolumeChange change, const VolumeInfo& info)
{
    if (!s_bInit)
        return;
    VolumeInfo copy = info;
    {
        std::lock_guard<std::recursive_mutex> lock(volumeInfoMutex);
        // A mount rescans first, so that the new volume can be found below. An unmount does not:
        // the old entry must still be there to supply the kind and reference, which the helper
        // sends as 0, before it is erased.
        if (change == eVolumeMounted)
            rescanInternal();
        auto it = std::find_if(s_collVolumeInfos.begin(), s_collVolumeInfos.end(),
                               [&](const VolumeInfo& v) { return v.name == copy.name; });
        if (it != s_collVolumeInfos.end()) {
            copy.kind = it->kind;
            copy.volumeRef = it->volumeRef;
            if (change == eVolumeUnmounted)
                s_collVolumeInfos.erase(it);
        }
    }
    std::lock_guard<std::recursive_mutex> lock(listenersMutex);
    for (auto it = s_collListeners.rbegin(); it != s_collListeners.rend(); ++it) {
        // An empty name or a zero in a filter accepts everything. A volume that was not in the
        // list and came with kind 0 passes only listeners whose kindMask is 0.
        const bool name = it->nameFilter.empty() || it->nameFilter == copy.name;
        const bool kind = it->kindMask == 0 || (it->kindMask & copy.kind) != 0;
        const bool ref = it->volumeRefFilter == 0 || it->volumeRefFilter == copy.volumeRef;
        if (name && kind && ref && it->listener != nullptr)
            it->listener->onVolumeChange(change, copy);
    }
}

// The cast at the end needs eState and eVolumeChange to use the same numbers for mounted and
// unmounted.
void DeviceNotificationHelper::onVolumeChanged(eState state, const std::string& name)
{
    // Zero means not found, which is why volumes with a zero reference are passed over in the
    // search.
    uint32_t ref = 0;
    for (const auto& volume : DETAIL::VolumeOSImpl::enumerateVolumes())
        if (volume.volumeRef != 0 && volume.name == name) {
            ref = volume.volumeRef;
            break;
        }
    const bool present = ref != 0;
    // A mount must show the volume, an unmount its absence; anything else is stale news.
    if ((state == eMounted && present) || (state == eUnmounted && !present))
        VolumeManager::onVolumeChange(static_cast<eVolumeChange>(state), VolumeInfo{name, 0, ref});
}

} // namespace ZQ::FND
