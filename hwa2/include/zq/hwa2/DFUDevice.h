#pragma once
// A USB connection that knows the device's DFU 1.1 interface: switches between application and DFU
// mode, finds the device again after it re-enumerated, downloads an image and waits for manifestation.

#include "zq/hwa2/Clock.h"
#include "zq/hwa2/DFU.h"
#include "zq/hwa2/USBDevice.h"

#include <cstdint>
#include <string>

namespace ZQ::HWA2 {

class USBDeviceFilter;

class DFUDevice : public USBDevice {
public:
    // What the configuration descriptor says about the DFU interface.
    struct tDFUInfo {
        uint8_t mode = 0; // 0 none, 1 application mode (run-time interface), 2 DFU mode (boot loader)
        uint8_t bmAttributes = 0;
        uint16_t wDetachTimeOut = 0;
        uint16_t wTransferSize = 0;
        uint16_t interfaceNumber = 0;
    };

    enum eDFUMode : uint8_t { eModeNone = 0, eModeApplication = 1, eModeDFU = 2 };

    // Longest run of dfuDNBUSY answers for one block, and longest manifestation wait.
    static constexpr Clock::Duration kBusyLimit = std::chrono::seconds(30);
    static constexpr unsigned kManifestationLimitSeconds = 60;
    // Time a device gets to re-enumerate after a mode switch before it is looked for.
    static constexpr Clock::Duration kReenumerationDelay = std::chrono::milliseconds(2500);

    DFUDevice() = default;
    ~DFUDevice() override = default;

    // Connects and tells whether the device has a DFU interface.
    bool connect(USBDeviceOSHandle const& handle);
    void postConnect() override;
    bool queryDFUInfo();

    bool reconnectInDFUMode();
    // Blocks carry wTransferSize bytes, or maxControlTransferData() when the device takes more.
    bool writeImage(unsigned char const* data, unsigned int size, DFU::GetStatus& status);
    bool writeDFUData(DFUClient::Payload const& block, DFU::GetStatus& status);
    bool sendDFUDetach();
    bool returnToAPPMode();
    bool sendDFUAbort();

    tDFUInfo const& getDFUInfo() const { return m_dfu; }
    uint8_t getDFUMode() const { return m_dfu.mode; }
    uint16_t getTransferSize() const { return m_dfu.wTransferSize; }

    // Walks a configuration descriptor of totalLength bytes for the DFU interface and its functional
    // descriptor. Without one, the mode and the functional fields become 0 (the interface number stays).
    static void findDFUInterface(USB::DescriptorHeader const* first, unsigned int totalLength,
                                 tDFUInfo& info);

protected:
    tDFUInfo m_dfu;

private:
    bool isManifestationTolerant() const
    {
        return (m_dfu.bmAttributes & DFU::eAttributeManifestationTolerant) != 0;
    }
    bool willDetach() const { return (m_dfu.bmAttributes & DFU::eAttributeWillDetach) != 0; }
    Status sendRequest(uint8_t requestType, uint8_t request, uint16_t value, uint16_t length, void* data,
                       uint32_t& transferred);
    Status sendOutRequest(uint8_t request, uint16_t value);
    bool readStatus(DFU::GetStatus& status, Status& result);
    bool readState(uint8_t& state, Status& result);
    bool sendMode(uint8_t xmosRequest, char const* xmosName);
    bool waitForManifestation(DFU::GetStatus& status);
};

// Found callback of reconnectInDFUMode: connects device to the first found device with the serial number.
void reconnect(USBDeviceOSHandle const& handle, USBDeviceFilter const& filter, USBDevice* device,
               std::string const& serial);

} // namespace ZQ::HWA2
