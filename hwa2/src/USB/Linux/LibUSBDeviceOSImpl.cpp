// The USB device connection over libusb: open and close stand in for the device interface.

#include "USB/Linux/LibUSB.h"
#include "USB/USBDeviceOSImpl.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ZQ::HWA2 {

namespace {

// Pairs an open libusb handle with the device it came from and a lazily read copy of its
// configuration descriptor. A null m_device means not connected; an empty m_configuration means
// not read yet.
class LibUSBDeviceOSImpl final : public USBDevice::OSImpl {
public:
    ~LibUSBDeviceOSImpl() override { disconnect(); }

    bool connect(const USBDeviceOSHandle& handle) override
    {
        libusb_device* device = LibUSB::deviceOf(handle);
        if (!device || !LibUSB::context())
            return false;
        // Opened into a local first, so a failed open leaves an existing connection as it was.
        libusb_device_handle* opened = nullptr;
        const int result = libusb_open(device, &opened);
        if (result != LIBUSB_SUCCESS) {
            // The negative libusb code is printed as unsigned hex: LIBUSB_ERROR_ACCESS, -3, shows
            // as fffffffd.
            std::printf("Couldn't create a USB device interface (%08x)\n", static_cast<unsigned>(result));
            return false;
        }
        // Has to come before the assignments, since it resets both fields. It also drops the
        // cached configuration, which belongs to the previous device.
        disconnect();
        m_device = opened;
        m_hService = handle;
        return true;
    }

    void disconnect() override
    {
        if (m_device)
            libusb_close(m_device);
        m_device = nullptr;
        m_configuration.clear();
        m_hService.reset();
    }

    bool hasInterface() const override { return m_device != nullptr; }

    // Works without a connection: libusb supplies the device descriptor from the device reference
    // alone.
    bool readIds(const USBDeviceOSHandle& handle, USBDeviceInfo& info) const override
    {
        libusb_device* device = LibUSB::deviceOf(handle);
        libusb_device_descriptor descriptor;
        if (!device || libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS)
            return false;
        info.vendorId = descriptor.idVendor;
        info.productId = descriptor.idProduct;
        info.releaseNumber = descriptor.bcdDevice;
        return true;
    }

    USBDevice::Status deviceRequest(USBDevice::Request& request) const override
    {
        if (!m_device)
            return USBDevice::kStatusNotConnected;
        const int result = libusb_control_transfer(
            m_device, request.bmRequestType, request.bRequest, request.wValue, request.wIndex,
            static_cast<unsigned char*>(request.pData), request.wLength, LibUSB::kTransferTimeoutMs);
        if (result < 0)
            return LibUSB::statusFromError(result);
        // Fewer bytes than wLength still count as success, so callers check wLenDone. On an error
        // it keeps its earlier value.
        request.wLenDone = static_cast<std::uint32_t>(result);
        return USBDevice::kStatusSuccess;
    }

    // The returned pointer refers to m_configuration and stays valid until the connection is
    // closed or replaced. On failure the length is 0 and the next call tries the read again.
    const USB::DescriptorHeader* configurationDescriptor(unsigned int& totalLength) override
    {
        totalLength = 0;
        if (m_configuration.empty() && !readConfiguration())
            return nullptr;
        totalLength = m_configurationLength;
        return reinterpret_cast<const USB::DescriptorHeader*>(m_configuration.data());
    }

    void claimDFUInterface() override
    {
        libusb_device* device = LibUSB::deviceOf(m_hService);
        libusb_config_descriptor* configuration = nullptr;
        if (!m_device || !device || libusb_get_config_descriptor(device, 0, &configuration) != LIBUSB_SUCCESS)
            return;
        for (int i = 0; i < configuration->bNumInterfaces; ++i) {
            const libusb_interface& interface = configuration->interface[i];
            if (interface.num_altsetting < 1)
                continue;
            const libusb_interface_descriptor& setting = interface.altsetting[0];
            // Class 0xFE with subclass 1 is the USB code for device firmware upgrade. Only setting
            // 0 is examined, and the first match ends the search.
            if (setting.bInterfaceClass == 0xFE && setting.bInterfaceSubClass == 1) {
                // Must be set before the claim, which then detaches a kernel driver bound to the
                // interface; libusb reattaches it on release.
                libusb_set_auto_detach_kernel_driver(m_device, 1);
                libusb_claim_interface(m_device, setting.bInterfaceNumber);
                // Leaves the loop rather than the method, so that the descriptor is still freed.
                break;
            }
        }
        libusb_free_config_descriptor(configuration);
    }

private:
    // Reads configuration 0 raw: its 9-byte header for wTotalLength, then the whole of it.
    bool readConfiguration()
    {
        std::vector<unsigned char> header(9, 0);
        USBDevice::Request request;
        request.bmRequestType = 0x80;
        request.bRequest = 6;
        // The high byte is the descriptor type, 2 for configuration, and the low byte is the
        // index, 0.
        request.wValue = 0x0200;
        request.wLength = static_cast<std::uint16_t>(header.size());
        request.pData = header.data();
        // Four bytes are the least that hold the type in byte 1 and the total length in bytes 2
        // and 3.
        if (deviceRequest(request) != USBDevice::kStatusSuccess || request.wLenDone < 4 || header[1] != 2)
            return false;
        // The length is little-endian: bytes 0x22 and 0x01 give 0x0122, or 290, and a buffer of
        // 292 below.
        const unsigned total = header[2] | (header[3] << 8);
        // Two zero bytes past the end, so a walk that peeks at a next header stays in the buffer.
        std::vector<unsigned char> whole(total + 2, 0);
        request.wLength = static_cast<std::uint16_t>(total);
        request.pData = whole.data();
        request.wLenDone = 0;
        if (deviceRequest(request) != USBDevice::kStatusSuccess || request.wLenDone < 4)
            return false;
        // A device may send less than it announced: with 290 announced and 200 received, the
        // length is 200, so the zero filling is not reported as descriptor data.
        m_configurationLength = std::min<unsigned>(total, request.wLenDone);
        // Stored only after both reads succeed, so a failed attempt leaves the cache empty.
        m_configuration = std::move(whole);
        return true;
    }

    libusb_device_handle* m_device = nullptr;
    std::vector<unsigned char> m_configuration;
    unsigned m_configurationLength = 0;
};

} // namespace

USBDevice::OSImpl* USBDevice::createOSImpl()
{
    return new LibUSBDeviceOSImpl();
}

unsigned int USBDevice::maxControlTransferData()
{
    return LibUSB::kMaxControlTransferData;
}

} // namespace ZQ::HWA2
