/*
 * Runs the volume list and the device notification hub against made-up proc and sys files instead
 * of the machine's own mounts. The fixture writes the files and points VolumeManager at them, and
 * each test then calls init itself. Notifications are injected by hand and end up as strings in
 * one shared log, so a single comparison covers filtering, contents and order. The manager and the
 * hub keep static state, which has to be torn down after each test.
 */
#include "zq/fnd/VolumeManager.h"
#include "zq/fnd/DeviceNotification.h"
#include "zq/fnd/ZQDeviceNotificationListener.h"

#include "support/FixtureTree.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace ZQ::FND;

namespace {

struct tMount {
    const char* line;  // as in /proc/self/mounts
    const char* point; // as in mountinfo (escaped), null when it has no entry there
    const char* device;
};

// Eight of these rows must be listed. The proc, tmpfs and devtmpfs mounts, the one below /Network,
// the one marked x-gvfs-hide and the one without a mountinfo entry must be left out.
const tMount kMounts[] = {
    {"/dev/sda2 / ext4 rw,relatime 0 0", "/", "8:2"},
    {"proc /proc proc rw 0 0", "/proc", "0:21"},
    {"/dev/sda1 /media/me/Backup ext4 rw 0 0", "/media/me/Backup", "8:1"},
    {"/dev/sr0 /media/me/Disc iso9660 ro 0 0", "/media/me/Disc", "11:0"},
    {"/dev/sdb1 /media/me/DVDData udf ro 0 0", "/media/me/DVDData", "8:17"},
    {"/dev/sr1 /media/me/Photos vfat rw 0 0", "/media/me/Photos", "11:1"},
    {"server:/export /mnt/nfs nfs4 rw 0 0", "/mnt/nfs", "0:50"},
    {"//srv/share /mnt/smb cifs rw 0 0", "/mnt/smb", "0:51"},
    {"tmpfs /run tmpfs rw 0 0", "/run", "0:25"},
    {"udev /dev devtmpfs rw 0 0", "/dev", "0:5"},
    {"/dev/sdc1 /Network/Servers ext4 rw 0 0", "/Network/Servers", "8:33"},
    {"/dev/sdc2 /media/me/Hidden ext4 rw,x-gvfs-hide 0 0", "/media/me/Hidden", "8:34"},
    {"/dev/sdd1 /media/me/Gone ext4 rw 0 0", nullptr, nullptr},
    {"/dev/sda3 /media/me/My\\040Files ext4 rw 0 0", "/media/me/My\\040Files", "8:3"},
};

// Replaces both tables, so a test can call it again in mid-run to mimic a mount or unmount. With
// the full list, Backup is the third row and gets the mountinfo line "22 1 8:1 / /media/me/Backup
// rw shared:1 - x y rw". A row with a null point uses up no id.
void writeMounts(const TEST::FixtureTree& tree, const std::vector<tMount>& mounts)
{
    std::string table, info;
    int id = 20;
    for (const tMount& m : mounts) {
        table += std::string(m.line) + "\n";
        if (m.point)
            info += std::to_string(id++) + " 1 " + m.device + " / " + m.point + " rw shared:1 - x y rw\n";
    }
    tree.write("proc/self/mounts", table);
    tree.write("proc/self/mountinfo", info);
}

void writeBlockDevices(const TEST::FixtureTree& tree)
{
    // Whole disks with their SCSI type (5: CD/DVD); partitions live inside their disk.
    for (auto [disk, type] :
         std::map<std::string, std::string>{{"sda", "0"}, {"sdb", "0"}, {"sr0", "5"}, {"sr1", "5"}}) {
        tree.write("sys/devices/block/" + disk + "/device/type", type + "\n");
        // The target is relative to the folder of the link: from sys/class/block, two steps up
        // lead to sys, then down to devices/block.
        tree.symlink("../../devices/block/" + disk, "sys/class/block/" + disk);
    }
    // A partition has no device/type file of its own. It has to be found through the parent
    // folder, so the link must resolve to a place inside the disk's folder.
    for (auto [disk, partition] : std::map<std::string, std::string>{{"sda", "sda1"}, {"sdb", "sdb1"}}) {
        tree.write("sys/devices/block/" + disk + "/" + partition + "/partition", "1\n");
        tree.symlink("../../devices/block/" + disk + "/" + partition, "sys/class/block/" + partition);
    }
}

// Serves both listener interfaces with one log. Entries from the volume manager have four parts,
// as in "name:0:Backup:1" (tag, change, name, kind), while those from the hub have three, as in
// "first:0:Data".
struct RecordingListener : VolumeChangeListener, DeviceNotificationListener {
    std::string tag;
    // Not owned. It must be set before the listener is registered, since both callbacks write
    // through it.
    std::vector<std::string>* log = nullptr;
    void onVolumeChange(eVolumeChange change, const VolumeInfo& info) override
    {
        log->push_back(tag + ":" + std::to_string(change) + ":" + info.name + ":" +
                       std::to_string(info.kind));
    }
    void onVolumeChanged(eState state, const std::string& name) override
    {
        log->push_back(tag + ":" + std::to_string(state) + ":" + name);
    }
};

struct VolumeFixture : ::testing::Test {
    TEST::FixtureTree tree;
    std::vector<std::string> log;

    // Leaves init to the tests, because some of them must start DeviceNotification before
    // VolumeManager.
    void SetUp() override
    {
        writeMounts(tree, std::vector<tMount>(std::begin(kMounts), std::end(kMounts)));
        writeBlockDevices(tree);
        VolumeManager::setFileSystemRoot(tree.root().string());
    }
    // Also runs after tests that have already called deInit, so both deInit functions must accept
    // a second call. The root goes back to "/" because it is static and would otherwise name a
    // deleted folder.
    void TearDown() override
    {
        VolumeManager::deInit();
        DeviceNotification::deInit();
        VolumeManager::setFileSystemRoot("/");
    }
    // The listed volumes other than the home folder, as name -> kind.
    std::map<std::string, uint32_t> volumes()
    {
        std::map<std::string, uint32_t> kinds;
        // Held during the walk so that the list cannot change under the iterator.
        std::lock_guard<std::recursive_mutex> lock(volumeInfoMutex);
        for (const VolumeInfo& v : VolumeManager::s_collVolumeInfos)
            if (v.kind != VolumeInfo::eHomeFolder) {
                kinds[v.name] = v.kind;
                // Zero is the reference of the home folder, which is skipped here, so a listed
                // volume must have another value.
                EXPECT_NE(v.volumeRef, 0u) << v.name;
            }
        return kinds;
    }
    // Gives 0 for an unknown name. As a listener filter 0 means any volume, so a misspelt name
    // would widen the filter instead of matching nothing.
    uint32_t refOf(const std::string& name)
    {
        for (const VolumeInfo& v : VolumeManager::s_collVolumeInfos)
            if (v.name == name)
                return v.volumeRef;
        return 0;
    }
};

} // namespace

TEST_F(VolumeFixture, ClassifiesTheMountTable)
{
    ASSERT_TRUE(VolumeManager::init());
    // Kind 1 is a local disk, 2 an optical medium and 16 a network volume. The mount point "/" is
    // named Root, and the escaped \040 becomes the space in "My Files". DVDData counts as optical
    // although its disk sdb has SCSI type 0.
    const std::map<std::string, uint32_t> expected{{"Root", 1},    {"Backup", 1}, {"Disc", 2},
                                                   {"DVDData", 2}, {"Photos", 2}, // vfat on a CD drive
                                                   {"nfs", 16},    {"smb", 16},   {"My Files", 1}};
    EXPECT_EQ(volumes(), expected);
    // The home folder, when there is one, comes first.
    for (auto it = VolumeManager::s_collVolumeInfos.begin(); it != VolumeManager::s_collVolumeInfos.end();
         ++it)
        if (it->kind == VolumeInfo::eHomeFolder) {
            EXPECT_EQ(it, VolumeManager::s_collVolumeInfos.begin());
            EXPECT_EQ(it->volumeRef, 0u);
        }
    VolumeManager::deInit();
    EXPECT_TRUE(VolumeManager::s_collVolumeInfos.empty());
}

TEST_F(VolumeFixture, ListenersAreFilteredAndCalledLastFirst)
{
    ASSERT_TRUE(VolumeManager::init());
    const uint32_t backupRef = refOf("Backup");
    RecordingListener byName, byOpticalKind, byLocalKind, byRef, byOtherRef, all;
    // An entry holds a name, a mask of kinds, a volume reference and the listener. An empty name
    // or a zero matches anything, so the first entry hears every change.
    const std::vector<std::pair<RecordingListener*, VolumeManager::ListenerEntry>> entries{
        {&all, {"", 0, 0, &all}},
        {&byName, {"Backup", 0, 0, &byName}},
        {&byOpticalKind, {"", VolumeInfo::eOpticalMedium, 0, &byOpticalKind}},
        {&byLocalKind, {"", VolumeInfo::eLocalDisk | VolumeInfo::eNetworkVolume, 0, &byLocalKind}},
        {&byRef, {"", 0, backupRef, &byRef}},
        {&byOtherRef, {"", 0, backupRef + 1, &byOtherRef}},
    };
    // Must stay in the same order as the entries, since the loop pairs them by index.
    const char* tags[] = {"all", "name", "optical", "local", "ref", "otherRef"};
    {
        std::lock_guard<std::recursive_mutex> lock(listenersMutex);
        for (size_t i = 0; i < entries.size(); ++i) {
            entries[i].first->tag = tags[i];
            entries[i].first->log = &log;
            VolumeManager::s_collListeners.push_back(entries[i].second);
        }
    }
    // Kind and reference are passed as 0, yet the log shows kind 1 and the reference filter
    // matches, so the manager must complete them from its own list. Walking the entries from the
    // back, otherRef is skipped, ref and local match, optical is skipped, then name and all match.
    VolumeManager::onVolumeChange(eVolumeMounted, VolumeInfo{"Backup", 0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"ref:0:Backup:1", "local:0:Backup:1", "name:0:Backup:1",
                                             "all:0:Backup:1"}));
}

TEST_F(VolumeFixture, NotificationsPassOnlyWhatTheMountTableConfirms)
{
    ASSERT_TRUE(DeviceNotification::init());
    ASSERT_TRUE(VolumeManager::init());
    RecordingListener all;
    all.tag = "all";
    all.log = &log;
    {
        std::lock_guard<std::recursive_mutex> lock(listenersMutex);
        VolumeManager::s_collListeners.push_back({"", 0, 0, &all});
    }
    // The helper is called directly, standing in for the hub, so the test decides when each
    // notification arrives.
    DeviceNotificationHelper& helper = VolumeManager::s_aDeviceNotificationHelper;
    helper.onVolumeChanged(DeviceNotificationListener::eUnmounted, "Backup"); // still mounted: stale
    helper.onVolumeChanged(DeviceNotificationListener::eMounted, "Nowhere");  // not mounted
    EXPECT_TRUE(log.empty());

    std::vector<tMount> remaining;
    for (const tMount& m : kMounts)
        if (std::string(m.line).find("Backup") == std::string::npos)
            remaining.push_back(m);
    // The same unmount notice that was dropped above must now pass. This works only if the helper
    // reads the mount table anew for each notification instead of relying on what init saw.
    writeMounts(tree, remaining);
    helper.onVolumeChanged(DeviceNotificationListener::eUnmounted, "Backup");
    EXPECT_EQ(log, std::vector<std::string>{"all:1:Backup:1"}); // kind taken from the list
    // The volume leaves the list once its unmount has been reported, and the mount below brings it
    // back.
    EXPECT_EQ(volumes().count("Backup"), 0u);

    writeMounts(tree, std::vector<tMount>(std::begin(kMounts), std::end(kMounts)));
    helper.onVolumeChanged(DeviceNotificationListener::eMounted, "Backup");
    EXPECT_EQ(log.back(), "all:0:Backup:1");
    EXPECT_EQ(volumes().count("Backup"), 1u);
}

TEST_F(VolumeFixture, TheObserverReportsVolumeNamesToTheHubInOrder)
{
    ASSERT_NE(ZQDeviceNotificationListener::theClass, 0u);
    ASSERT_TRUE(DeviceNotification::init());
    ASSERT_NE(ZQDeviceNotificationListener::s_pNSListener, nullptr);
    ASSERT_TRUE(VolumeManager::init()); // registers its helper after the hub exists
    // The one entry is the manager's own helper. The test's listeners go in behind it, and the hub
    // calls them front to back, the opposite of the order VolumeManager uses for its listeners.
    EXPECT_EQ(DeviceNotification::m_collListeners.size(), 1u);

    RecordingListener first, second;
    first.tag = "first";
    second.tag = "second";
    first.log = second.log = &log;
    DeviceNotification::m_collListeners.push_back(&first);
    DeviceNotification::m_collListeners.push_back(&second);

    using Handler = void (*)(OBJC::id, const char*);
    // The methods are looked up by selector but called as plain functions that take the object and
    // a path, with no selector argument.
    auto mount = reinterpret_cast<Handler>(
        OBJC::getMethodImplementation(ZQDeviceNotificationListener::theClass, "onDeviceDidMount:"));
    auto unmount = reinterpret_cast<Handler>(
        OBJC::getMethodImplementation(ZQDeviceNotificationListener::theClass, "onDeviceDidUnmount:"));
    ASSERT_NE(mount, nullptr);
    ASSERT_NE(unmount, nullptr);
    // The hub passes on a volume name, not the path: "/media/me/Data" becomes Data, and "/"
    // becomes Root.
    mount(ZQDeviceNotificationListener::s_pNSListener, "/media/me/Data");
    unmount(ZQDeviceNotificationListener::s_pNSListener, "/");
    EXPECT_EQ(log,
              (std::vector<std::string>{"first:0:Data", "second:0:Data", "first:1:Root", "second:1:Root"}));

    // Drops the two local listeners and keeps the helper, so the empty list checked below proves
    // that VolumeManager::deInit removes its own entry.
    DeviceNotification::m_collListeners.resize(1);
    VolumeManager::deInit();
    EXPECT_TRUE(DeviceNotification::m_collListeners.empty());
    DeviceNotification::deInit();
    EXPECT_EQ(ZQDeviceNotificationListener::s_pNSListener, nullptr);
}
