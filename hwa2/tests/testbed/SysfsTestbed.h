#pragma once
// Plain USB devices (and HID functions below them) in a umockdev testbed, for tests that only
// need the platform to list devices and describe them; the emulated Oskara T3 serves the tests
// that talk to a device. Needs the process to run under umockdev-wrapper.

#include <cstdint>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;

namespace ZQ::HWA2::Testing {

struct TestbedDevice {
    TestbedDevice(std::uint16_t vendor, std::uint16_t product, std::vector<std::uint8_t> classes = {0xFF})
        : vendorId(vendor), productId(product), interfaceClasses(std::move(classes))
    {
    }

    std::uint16_t vendorId;
    std::uint16_t productId;
    std::vector<std::uint8_t> interfaceClasses;
    std::uint16_t bcdDevice = 0x0100;
    std::string manufacturer; // sysfs attributes, absent when empty
    std::string product;
    std::string serial;
};

struct TestbedHIDFunction {
    std::string hidId; // HID_ID, e.g. "0003:00003A5C:00000150"
    std::string hidName;
    std::string hidUniq;
};

class SysfsTestbed {
public:
    SysfsTestbed();
    ~SysfsTestbed();
    SysfsTestbed(const SysfsTestbed&) = delete;
    SysfsTestbed& operator=(const SysfsTestbed&) = delete;

    // Adds a device on bus 1 and returns its sysfs path; with announce, also sends the uevent
    // that a newly plugged device causes.
    std::string addDevice(const TestbedDevice& device, bool announce = false);
    // Adds a HID function below the first interface of a device.
    void addHIDFunction(const std::string& devicePath, const TestbedHIDFunction& function);
    void setAttribute(const std::string& path, const char* name, const std::string& value);
    // Sends the removal uevent and takes the device away.
    void removeDevice(const std::string& devicePath);

private:
    UMockdevTestbed* m_testbed;
    int m_nextPort = 1;
};

} // namespace ZQ::HWA2::Testing
