#pragma once
// The hub that reports volume mounts and unmounts to registered listeners. Its events come
// from a platform observer, an instance of a run-time class.

#include <mutex>
#include <string>
#include <vector>

namespace ZQ::FND {

class DeviceNotificationListener {
public:
    enum eState : int32_t { eMounted = 0, eUnmounted = 1 };

    virtual void onDeviceChanged(eState) {}
    virtual void onDeviceChangedDetail(eState, const void*) {}
    virtual void onVolumeChanged(eState state, const std::string& name) = 0;

protected:
    // Listeners are never destroyed through this interface.
    ~DeviceNotificationListener() = default;
};

extern std::recursive_mutex deviceNotificationListenerMutex;

class DeviceNotification {
public:
    static bool init();
    static void deInit();
    // Calls every listener in registration order, under the list's mutex.
    static void onVolumeChanged(DeviceNotificationListener::eState state, const std::string& name);

    static bool m_bInit;
    // Not owned; guarded by deviceNotificationListenerMutex.
    static std::vector<DeviceNotificationListener*> m_collListeners;

private:
    static bool initOS();
    static void deInitOS();
};

} // namespace ZQ::FND
