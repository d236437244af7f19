/*
 * Keeps the platform's device notifications switched on or off and passes volume changes to the
 * registered listeners. init and deInit act once per pair, guarded by m_bInit.
 */
#include "zq/fnd/DeviceNotification.h"

namespace ZQ::FND {

// Recursive because onVolumeChanged holds it while calling listeners, and a listener on the same
// thread may need it again to register or unregister.
std::recursive_mutex deviceNotificationListenerMutex;
bool DeviceNotification::m_bInit = false;
std::vector<DeviceNotificationListener*> DeviceNotification::m_collListeners;

bool DeviceNotification::init()
{
    if (!m_bInit) {
        initOS();
        m_bInit = true;
    }
    return true;
}

void DeviceNotification::deInit()
{
    if (!m_bInit)
        return;
    deInitOS();
    m_bInit = false;
}

void DeviceNotification::onVolumeChanged(DeviceNotificationListener::eState state, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(deviceNotificationListenerMutex);
    // A listener may register or unregister others while it is called.
    for (size_t i = 0; i < m_collListeners.size(); ++i)
        m_collListeners[i]->onVolumeChanged(state, name);
}

} // namespace ZQ::FND
