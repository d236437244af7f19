#pragma once
// Finds the devices a filter accepts and reports them; while watching, also reports devices
// that arrive or leave later, on the GLib main context of the thread that started the watch.

#include "zq/hwa2/USBDeviceFilter.h"
#include "zq/hwa2/USBDeviceInfo.h"
#include "zq/hwa2/USBDeviceOSHandle.h"

#include <functional>

namespace ZQ::HWA2 {

class USBDeviceFactory {
public:
    using Callback = std::function<void(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter)>;

    class OSImpl;

    USBDeviceFactory();
    virtual ~USBDeviceFactory();
    USBDeviceFactory(const USBDeviceFactory&) = delete;
    USBDeviceFactory& operator=(const USBDeviceFactory&) = delete;

    void setCallbacks(const Callback& found, const Callback& removed);

    // Reports every present matching device to the found callback before it returns; with
    // keepWatching it goes on reporting arrivals and removals until deInit.
    bool initWithDeviceFilter(const USBDeviceFilter& filter, bool keepWatching);
    void deInit();

    static bool getDeviceInfoForOSHandleWithFilter(const USBDeviceOSHandle& handle,
                                                   const USBDeviceFilter& filter, USBDeviceInfo& info,
                                                   bool withStrings);

private:
    static OSImpl* createOSImpl(USBDeviceFactory* owner);
    static void destroyOSImpl(OSImpl* impl);

    OSImpl* m_pImpl;
    bool m_bWatching = false;
    Callback m_foundCallback;
    Callback m_removedCallback;
};

} // namespace ZQ::HWA2
