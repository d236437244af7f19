#pragma once
// One connection to one USB device: its information, its configuration descriptor and
// control requests on the default pipe. A recursive mutex per connection serialises them.

#include "zq/hwa2/USBDescriptor.h"
#include "zq/hwa2/USBDeviceInfo.h"
#include "zq/hwa2/USBDeviceOSHandle.h"

#include <cstdint>

namespace ZQ::HWA2 {

class USBDevice {
public:
    // 0 is success; other values are the platform's return codes (IOKit numbering).
    using Status = std::uint32_t;
    static constexpr Status kStatusSuccess = 0;
    static constexpr Status kStatusNotConnected = 0x0BADBABE;

    struct Request {
        std::uint8_t bmRequestType = 0;
        std::uint8_t bRequest = 0;
        std::uint16_t wValue = 0;
        std::uint16_t wIndex = 0;
        std::uint16_t wLength = 0;
        void* pData = nullptr;
        std::uint32_t wLenDone = 0; // bytes transferred, written on success only
    };

    class OSImpl;

    USBDevice();
    virtual ~USBDevice();
    USBDevice(const USBDevice&) = delete;
    USBDevice& operator=(const USBDevice&) = delete;

    bool connect(const USBDeviceOSHandle& handle);
    void disconnect();

    // The first descriptor of configuration 0 and its wTotalLength, or null (totalLength 0).
    // Valid while the connection lasts.
    const USB::DescriptorHeader* getConfigurationDescriptor(unsigned int& totalLength);

    virtual Status controlTransfer(Request& request);
    // Runs inside connect, with the connection's mutex held; empty here.
    virtual void postConnect();

    bool isConnected() const { return m_bConnected; }
    // The information read by the last successful connect; a disconnect keeps it.
    const USBDeviceInfo& getDeviceInfo() const { return m_deviceInfo; }

    // Reads a found device's information without connecting an object.
    static bool getDeviceInfoForOSHandle(const USBDeviceOSHandle& handle, USBDeviceInfo& info,
                                         bool withStrings);
    static const char* statusAsString(Status status);
    // The most data bytes this platform's USB stack carries in one control transfer.
    static unsigned int maxControlTransferData();

private:
    static OSImpl* createOSImpl();
    static void destroyOSImpl(OSImpl* impl);

    OSImpl* m_pImpl;
    bool m_bConnected = false;
    USBDeviceOSHandle m_hService;
    USBDeviceInfo m_deviceInfo;
};

} // namespace ZQ::HWA2
