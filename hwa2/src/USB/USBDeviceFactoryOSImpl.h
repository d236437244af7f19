#pragma once
// The platform half of the device factory. Matching by class, the id check and the callbacks
// are portable; finding devices and watching for arrivals and removals are the platform's.

#include "zq/hwa2/USBDeviceFactory.h"

#include <map>
#include <memory>

namespace ZQ::HWA2 {

class USBDeviceFactory::OSImpl {
public:
    explicit OSImpl(USBDeviceFactory* owner);
    ~OSImpl();
    OSImpl(const OSImpl&) = delete;
    OSImpl& operator=(const OSImpl&) = delete;

    // Reports the present devices; with watch also arms the platform's arrival and removal events.
    bool initWithDeviceFilter(const USBDeviceFilter& filter, bool watch);
    void deInit();

    // Entry points for the platform's events (and its scan).
    void onDeviceAdded(const USBDeviceOSHandle& handle);
    void onDeviceRemoved(const USBDeviceOSHandle& handle);

    // The class match the platform performs before a device is handled at all; narrowed by
    // m_matchVendorId and m_matchProductId when both are set.
    bool platformClassMatches(const USBDeviceOSHandle& handle) const;

private:
    struct Watch; // the platform's hot-plug registration and main-context source
    struct WatchDeleter {
        void operator()(Watch* watch) const;
    };

    bool platformScan();
    bool platformStartWatching();
    void platformStopWatching();

    USBDeviceFactory* m_owner;
    USBDeviceFilter m_filter;
    bool m_manualIdCheck = false;
    bool m_active = false;
    std::uint16_t m_matchVendorId = 0;
    std::uint16_t m_matchProductId = 0;
    std::unique_ptr<Watch, WatchDeleter> m_watch;
    std::map<USBDeviceOSHandle, bool> m_devices; // seen devices and whether they matched
};

} // namespace ZQ::HWA2
