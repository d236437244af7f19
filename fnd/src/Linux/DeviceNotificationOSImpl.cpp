// The observer watches GIO's mount monitor on the main context. The monitor only says that the
// mount table changed, so the observer keeps the mount points it saw and reports the
// difference, one mount point at a time, through its methods.
#include "zq/fnd/DeviceNotification.h"
#include "zq/fnd/ZQDeviceNotificationListener.h"

#include "VolumeOSImpl.h"

#include <gio/gunixmounts.h>

#include <set>
#include <string>

namespace ZQ::FND {

// Set by s_theClassFactory during static initialisation; it stays 0 when the class could not be
// registered.
OBJC::Class ZQDeviceNotificationListener::theClass = 0;
OBJC::id ZQDeviceNotificationListener::s_pNSListener = nullptr;

namespace {

using MountPoints = std::set<std::string>;

// Allocated by observerInit, deleted by observerDealloc and held in between as a raw pointer in
// the object's pImpl variable.
struct tObserverState {
    GUnixMountMonitor* monitor = nullptr;
    gulong handler = 0;
    MountPoints mountPoints;
};

// Being a set, it lists a path once even when several file systems are mounted over one another
// there.
MountPoints currentMountPoints()
{
    MountPoints points;
    for (const auto& mount : DETAIL::VolumeOSImpl::readMountTable())
        points.insert(mount.mountPoint);
    return points;
}

tObserverState* stateOf(OBJC::id self)
{
    return static_cast<tObserverState*>(OBJC::getIvarPtr(self, "pImpl"));
}

// Looks the handler up from the object's class at each call. The handlers take the object and the
// path but no selector, and the cast must match that.
void send(OBJC::id self, OBJC::SEL selector, const std::string& mountPoint)
{
    using Handler = void (*)(OBJC::id, const char*);
    auto handler =
        reinterpret_cast<Handler>(OBJC::getMethodImplementation(OBJC::getClassOfObject(self), selector));
    if (handler != nullptr)
        handler(self, mountPoint.c_str());
}

void onMountsChanged(GUnixMountMonitor*, gpointer self)
{
    tObserverState* state = stateOf(self);
    if (state == nullptr)
        return;
    // If before is {/, /media/a} and now is {/, /media/b}, the observer reports the unmount of
    // /media/a first and then the mount of /media/b.
    const MountPoints now = currentMountPoints();
    const MountPoints before = state->mountPoints;
    // Stored before any handler runs, and the loops read only the local sets, so a nested change
    // is compared with the new table and reported once.
    state->mountPoints = now;
    for (const std::string& point : before)
        if (now.count(point) == 0)
            send(self, "onDeviceDidUnmount:", point);
    for (const std::string& point : now)
        if (before.count(point) == 0)
            send(self, "onDeviceDidMount:", point);
}

OBJC::id observerInit(OBJC::id self)
{
    auto* state = new tObserverState;
    // Mounts that exist at this point are taken as known and cause no notification.
    state->mountPoints = currentMountPoints();
    state->monitor = g_unix_mount_monitor_get();
    // The signal holds a bare pointer to the object, without a reference, so it must be
    // disconnected before the object is released.
    state->handler = g_signal_connect(state->monitor, "mounts-changed", G_CALLBACK(onMountsChanged), self);
    OBJC::setIvarPtr(self, "pImpl", state);
    return self;
}

// Disconnects first, so that no signal can reach the state once it is deleted. Clearing pImpl
// makes a second call do nothing.
void observerDealloc(OBJC::id self)
{
    tObserverState* state = stateOf(self);
    if (state == nullptr)
        return;
    g_signal_handler_disconnect(state->monitor, state->handler);
    g_object_unref(state->monitor);
    delete state;
    OBJC::setIvarPtr(self, "pImpl", nullptr);
}

void onDeviceDidMount(OBJC::id, const char* mountPoint)
{
    DeviceNotification::onVolumeChanged(DeviceNotificationListener::eMounted,
                                        DETAIL::VolumeOSImpl::volumeNameForMountPoint(mountPoint));
}

void onDeviceDidUnmount(OBJC::id, const char* mountPoint)
{
    DeviceNotification::onVolumeChanged(DeviceNotificationListener::eUnmounted,
                                        DETAIL::VolumeOSImpl::volumeNameForMountPoint(mountPoint));
}

// Its destructor runs at exit and sets theClass to 0 through ClassFactory. deInitOS has to run
// before that, because it finds dealloc through theClass.
struct Factory {
    OBJC::ClassFactory factory{ZQDeviceNotificationListener::theClass};
    Factory()
    {
        if (!factory.generateUniqueClass("ComTrellanCocoaDeviceNotificationListener", "GObject"))
            return;
        // The 3 stands for 8-byte alignment. On 64-bit systems a GObject takes 24 bytes, so pImpl
        // lands at offset 24.
        factory.addMemberVar("pImpl", sizeof(void*), 3, "^v");
        factory.addMethod("init", reinterpret_cast<OBJC::IMP>(&observerInit), "@@:@:");
        factory.addMethod("dealloc", reinterpret_cast<OBJC::IMP>(&observerDealloc), "v@:@:");
        factory.addMethod("onDeviceDidMount:", reinterpret_cast<OBJC::IMP>(&onDeviceDidMount), "v@:@:^:");
        factory.addMethod("onDeviceDidUnmount:", reinterpret_cast<OBJC::IMP>(&onDeviceDidUnmount), "v@:@:^:");
        factory.doRegister();
    }
};

Factory s_theClassFactory;

} // namespace

bool DeviceNotification::initOS()
{
    OBJC::id listener = OBJC::createObject(ZQDeviceNotificationListener::theClass);
    if (listener != nullptr) {
        using Init = OBJC::id (*)(OBJC::id);
        // An object can exist only if the class was registered, and init is added before
        // registration.
        listener = reinterpret_cast<Init>(
            OBJC::getMethodImplementation(ZQDeviceNotificationListener::theClass, "init"))(listener);
    }
    ZQDeviceNotificationListener::s_pNSListener = listener;
    return true; // also without an observer, as the platform allows
}

// The dealloc method only tears down the observer's state and needs a live object; the release
// after it drops the object itself. Without a listener the call does nothing.
void DeviceNotification::deInitOS()
{
    OBJC::id listener = ZQDeviceNotificationListener::s_pNSListener;
    if (listener == nullptr)
        return;
    using Dealloc = void (*)(OBJC::id);
    reinterpret_cast<Dealloc>(
        OBJC::getMethodImplementation(ZQDeviceNotificationListener::theClass, "dealloc"))(listener);
    OBJC::releaseObject(listener);
    ZQDeviceNotificationListener::s_pNSListener = nullptr;
}

} // namespace ZQ::FND
