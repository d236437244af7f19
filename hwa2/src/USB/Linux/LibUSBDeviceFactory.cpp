// Finding devices with libusb and watching them with libusb's hot-plug events, drained on the
// GLib main context of the thread that started the watch.

#include "USB/Linux/HotplugSource.h"
#include "USB/Linux/LibUSB.h"
#include "USB/USBDeviceFactoryOSImpl.h"

namespace ZQ::HWA2 {

struct USBDeviceFactory::OSImpl::Watch {
    std::unique_ptr<HotplugSource> source;
};

void USBDeviceFactory::OSImpl::WatchDeleter::operator()(Watch* watch) const
{
    delete watch;
}

bool USBDeviceFactory::OSImpl::platformClassMatches(const USBDeviceOSHandle& handle) const
{
    libusb_device* device = LibUSB::deviceOf(handle);
    libusb_device_descriptor descriptor;
    if (!device || libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS)
        return false;
    if (m_filter.m_osClass == "IOUSBDevice") {
        return (m_matchVendorId == 0 || descriptor.idVendor == m_matchVendorId) &&
               (m_matchProductId == 0 || descriptor.idProduct == m_matchProductId);
    }
    if (m_filter.m_osClass == "IOHIDDevice") {
        // A HID function is an interface of class 3.
        libusb_config_descriptor* configuration = nullptr;
        if (libusb_get_config_descriptor(device, 0, &configuration) != LIBUSB_SUCCESS)
            return false;
        bool hid = false;
        for (int i = 0; i < configuration->bNumInterfaces && !hid; ++i) {
            const libusb_interface& interface = configuration->interface[i];
            for (int a = 0; a < interface.num_altsetting && !hid; ++a)
                hid = interface.altsetting[a].bInterfaceClass == LIBUSB_CLASS_HID;
        }
        libusb_free_config_descriptor(configuration);
        return hid;
    }
    // No driver of any other class exists on this platform.
    return false;
}

bool USBDeviceFactory::OSImpl::platformScan()
{
    libusb_context* context = LibUSB::context();
    if (!context)
        return false; // no master port
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    if (count < 0)
        return false;
    // Handles keep their own references, so a callback may tear the factory down mid-list.
    std::vector<USBDeviceOSHandle> handles;
    handles.reserve(static_cast<std::size_t>(count));
    for (ssize_t i = 0; i < count; ++i)
        handles.emplace_back(list[i]);
    libusb_free_device_list(list, 1);
    for (const USBDeviceOSHandle& handle : handles) {
        if (!m_active)
            break;
        onDeviceAdded(handle);
    }
    return true;
}

bool USBDeviceFactory::OSImpl::platformStartWatching()
{
    auto source = HotplugSource::create([this](const USBDeviceOSHandle& handle, bool arrived) {
        if (arrived)
            onDeviceAdded(handle);
        else
            onDeviceRemoved(handle);
    });
    if (!source)
        return false;
    m_watch.reset(new Watch{std::move(source)});
    return true;
}

void USBDeviceFactory::OSImpl::platformStopWatching()
{
    m_watch.reset();
}

} // namespace ZQ::HWA2
