#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZQ {
namespace Testing {

enum class DeviceMode { Application, Dfu };

char const* deviceModeName(DeviceMode mode);

// The DFU functional descriptor of one mode (bcdDFUVersion is always 1.1).
struct DfuFunctional {
    enum : std::uint8_t {
        canDownload = 0x01,
        canUpload = 0x02,
        manifestationTolerant = 0x04,
        willDetach = 0x08
    };
    std::uint8_t bmAttributes = canDownload | canUpload | manifestationTolerant;
    std::uint16_t wDetachTimeOut = 1000;
    std::uint16_t wTransferSize = 512;
    std::uint16_t bcdDFUVersion = 0x0110;

    bool has(std::uint8_t bit) const { return (bmAttributes & bit) != 0; }
};

// Everything one emulated Oskara T3 is made of. Times are milliseconds of the device's clock.
struct T3DeviceSettings {
    T3DeviceSettings();

    std::uint16_t vendorId;
    std::uint16_t applicationProductId;
    std::uint16_t dfuProductId() const
    {
        return static_cast<std::uint16_t>((applicationProductId & 0xFFF0) | 2);
    }

    std::string manufacturer = "Trellan";
    std::string product = "Oskara T3";
    std::string serial = "T3A0012345";
    std::string dfuInterfaceName = "Oskara T3 DFU";

    std::uint16_t revisionBefore = 0x0144;
    std::uint16_t revisionAfter = 0x0145;

    DfuFunctional applicationFunctional;
    DfuFunctional dfuFunctional;

    DeviceMode startMode = DeviceMode::Application;

    unsigned pollTimeoutMs = 1;               // bwPollTimeout while a block is written (dfuDNBUSY)
    unsigned busyRounds = 1;                  // GETSTATUS replies of dfuDNBUSY before a block is done
    unsigned manifestTimeMs = 200;            // time spent in dfuMANIFEST
    unsigned leaveDelayMs = 20;               // from the request that re-enumerates to leaving the bus
    unsigned detachReenumerateMs = 300;       // off the bus before arriving in DFU mode
    unsigned returnReenumerateMs = 300;       // off the bus before arriving back in application mode
    unsigned selfResetAfterManifestMs = 4000; // not tolerant: reboots by itself from dfuMANIFEST-WAIT-RESET

    // The image whose exact arrival commits revisionAfter; by default the one the program carries.
    std::vector<unsigned char> expectedImage;
    // What UPLOAD reads before anything was installed.
    std::vector<unsigned char> installedImage;

    // Raw descriptors that replace generated ones, to show a host malformed or unusual ones.
    std::map<std::uint8_t, std::vector<unsigned char>> rawStringDescriptors; // by string index
    std::vector<unsigned char> rawApplicationConfiguration;                  // empty: generated
};

} // namespace Testing
} // namespace ZQ
