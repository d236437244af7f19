// The asynchronous target on the GLib default main context. A post is a notification object holding
// its code and destination, handed to the dispatcher; off the main thread the dispatcher queues it
// as an idle source, which delivers it on the main thread. The queued sources are remembered, so
// taking the mechanism down drops (and frees) what has not been delivered yet.

#include "zq/apx/AsyncEventTargetImpl.h"

#include "zq/fnd/ClassFactory.h"

#include <glib.h>
#include <unistd.h>

#include <set>

namespace ZQ::APX {

namespace OBJC = FND::OBJC;

struct AsyncEventTargetImpl::OSImpl {
    static OBJC::id createNotification(unsigned code, uint32_t dest);
    static OBJC::id initWithCode(OBJC::id self, uint32_t code, uint32_t dest);
    static void receiveEvent(OBJC::id self, OBJC::id notification);
    static void dispatchEventMethod(OBJC::id self, OBJC::id notification);
    static void deliver(OBJC::id notification);
    static gboolean runQueued(gpointer notification);
    static void releaseNotification(gpointer notification) { OBJC::releaseObject(notification); }

    static OBJC::Class s_notificationClass;
    static OBJC::Class s_dispatcherClass;
    static OBJC::id s_pDispatcher;
    // Idle sources queued and not yet run; guarded by the registry's mutex.
    static std::set<guint> s_queuedSources;

    // Made at program load, as every run-time class is.
    struct Classes;
    static Classes s_classes;
};

OBJC::Class AsyncEventTargetImpl::OSImpl::s_notificationClass = 0;
OBJC::Class AsyncEventTargetImpl::OSImpl::s_dispatcherClass = 0;
OBJC::id AsyncEventTargetImpl::OSImpl::s_pDispatcher = nullptr;
std::set<guint> AsyncEventTargetImpl::OSImpl::s_queuedSources;

namespace {

bool onMainThread()
{
    return gettid() == getpid();
}

template <typename Signature>
Signature method(OBJC::Class cls, OBJC::SEL selector)
{
    return reinterpret_cast<Signature>(OBJC::getMethodImplementation(cls, selector));
}

} // namespace

struct AsyncEventTargetImpl::OSImpl::Classes {
    OBJC::ClassFactory notification{s_notificationClass};
    OBJC::ClassFactory dispatcher{s_dispatcherClass};
    Classes()
    {
        if (notification.generateUniqueClass("ComTrellanAsyncNotification", "GObject")) {
            notification.addMemberVar("theCode", sizeof(uint32_t), 2, "I");
            notification.addMemberVar("theDest", sizeof(uint32_t), 2, "I");
            notification.addMethod("initWithCode:andDest:",
                                   reinterpret_cast<OBJC::IMP>(&initWithCode), "@@:II");
            notification.doRegister();
        }
        if (dispatcher.generateUniqueClass("ComTrellanAsyncNotificationDispatcher", "GObject")) {
            dispatcher.addMethod("receiveEvent:", reinterpret_cast<OBJC::IMP>(&receiveEvent),
                                 "v@:@");
            dispatcher.addMethod("dispatchEvent:",
                                 reinterpret_cast<OBJC::IMP>(&dispatchEventMethod), "v@:@");
            dispatcher.doRegister();
        }
    }
};

AsyncEventTargetImpl::OSImpl::Classes AsyncEventTargetImpl::OSImpl::s_classes;

OBJC::id AsyncEventTargetImpl::OSImpl::initWithCode(OBJC::id self, uint32_t code, uint32_t dest)
{
    OBJC::setIvarUInt32(self, "theCode", code);
    OBJC::setIvarUInt32(self, "theDest", dest);
    return self;
}

OBJC::id AsyncEventTargetImpl::OSImpl::createNotification(unsigned code, uint32_t dest)
{
    OBJC::id notification = OBJC::createObject(s_notificationClass);
    if (notification == nullptr)
        return nullptr;
    using Init = OBJC::id (*)(OBJC::id, uint32_t, uint32_t);
    return method<Init>(s_notificationClass, "initWithCode:andDest:")(notification, code, dest);
}

void AsyncEventTargetImpl::OSImpl::receiveEvent(OBJC::id self, OBJC::id notification)
{
    if (notification == nullptr)
        return;
    std::unique_lock<std::recursive_mutex> lock(s_handlesMutex);
    if (!s_bAsyncNSNotificationsInitialized) {
        lock.unlock();
        releaseNotification(notification);
        return;
    }
    if (onMainThread()) {
        lock.unlock();
        using Dispatch = void (*)(OBJC::id, OBJC::id);
        method<Dispatch>(s_dispatcherClass, "dispatchEvent:")(self, notification);
        return;
    }
    // Added under the mutex, so the source is listed before it can run and order per thread holds.
    s_queuedSources.insert(
        g_idle_add_full(G_PRIORITY_DEFAULT, &runQueued, notification, &releaseNotification));
}

void AsyncEventTargetImpl::OSImpl::dispatchEventMethod(OBJC::id, OBJC::id notification)
{
    if (notification == nullptr)
        return;
    deliver(notification);
    releaseNotification(notification);
}

void AsyncEventTargetImpl::OSImpl::deliver(OBJC::id notification)
{
    std::lock_guard<std::recursive_mutex> lock(s_handlesMutex);
    if (s_bAsyncNSNotificationsInitialized)
        AsyncEventTargetImpl::dispatchEvent(OBJC::getIvarUInt32(notification, "theCode"),
                                            OBJC::getIvarUInt32(notification, "theDest"));
}

gboolean AsyncEventTargetImpl::OSImpl::runQueued(gpointer notification)
{
    {
        std::lock_guard<std::recursive_mutex> lock(s_handlesMutex);
        s_queuedSources.erase(g_source_get_id(g_main_current_source()));
    }
    deliver(notification);
    return G_SOURCE_REMOVE; // the source's destroy function releases the notification
}

bool AsyncEventTargetImpl::initPlatform(bool flag)
{
    if (flag)
        return true;
    std::lock_guard<std::recursive_mutex> lock(s_handlesMutex);
    if (s_bAsyncNSNotificationsInitialized)
        return true;
    OSImpl::s_pDispatcher = OBJC::createObject(OSImpl::s_dispatcherClass);
    s_bAsyncNSNotificationsInitialized = OSImpl::s_pDispatcher != nullptr;
    return true;
}

void AsyncEventTargetImpl::deInitPlatform()
{
    std::lock_guard<std::recursive_mutex> lock(s_handlesMutex);
    if (!s_bAsyncNSNotificationsInitialized)
        return;
    s_bAsyncNSNotificationsInitialized = false;
    for (const guint source : OSImpl::s_queuedSources)
        g_source_remove(source); // runs the destroy function: the notification is released
    OSImpl::s_queuedSources.clear();
    OBJC::releaseObject(OSImpl::s_pDispatcher);
    OSImpl::s_pDispatcher = nullptr;
}

void AsyncEventTargetImpl::postEvent(unsigned code, uint32_t dest)
{
    OBJC::id notification = OSImpl::createNotification(code, dest);
    std::lock_guard<std::recursive_mutex> lock(s_handlesMutex);
    OSImpl::receiveEvent(OSImpl::s_pDispatcher, notification);
}

} // namespace ZQ::APX
