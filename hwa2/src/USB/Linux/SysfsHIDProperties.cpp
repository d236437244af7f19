// HID information from sysfs: the HID function's uevent (HID_ID, HID_NAME, HID_UNIQ) below the
// USB device's interfaces, and the USB device's own attributes for the release number and names.

#include "USB/HIDDevice.h"
#include "USB/Linux/LibUSB.h"
#include "zq/fnd/StringUtil.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ZQ::HWA2 {

namespace {

const char* const kUSBDevicesDir = "/sys/bus/usb/devices";

std::vector<std::string> entriesOf(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        }
        closedir(d);
    }
    return names;
}

// The first line of a sysfs attribute, without its newline. Device strings are cleaned of
// invalid UTF-8 before anything shows them.
std::optional<std::string> readAttribute(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    return FND::StringUtil::fromUTF_filter<char>(line);
}

std::optional<unsigned long> readNumber(const std::string& path, int base)
{
    const auto text = readAttribute(path);
    if (!text || text->empty())
        return std::nullopt;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text->c_str(), &end, base);
    if (end == text->c_str())
        return std::nullopt;
    return value;
}

// The sysfs folder of the USB device with this bus number and address.
std::optional<std::string> usbDeviceDir(unsigned bus, unsigned address)
{
    for (const std::string& name : entriesOf(kUSBDevicesDir)) {
        if (name.find(':') != std::string::npos)
            continue; // an interface
        const std::string dir = std::string(kUSBDevicesDir) + "/" + name;
        if (readNumber(dir + "/busnum", 10) == bus && readNumber(dir + "/devnum", 10) == address)
            return dir;
    }
    return std::nullopt;
}

struct HIDUevent {
    std::string id, name, uniq;
};

// The uevent of the first HID function below one of the device's interfaces.
std::optional<HIDUevent> findHIDUevent(const std::string& deviceDir)
{
    for (const std::string& interface : entriesOf(deviceDir)) {
        if (interface.find(':') == std::string::npos)
            continue;
        const std::string interfaceDir = deviceDir + "/" + interface;
        for (const std::string& child : entriesOf(interfaceDir)) {
            std::ifstream in(interfaceDir + "/" + child + "/uevent");
            HIDUevent uevent;
            std::string line;
            while (in && std::getline(in, line)) {
                line = FND::StringUtil::fromUTF_filter<char>(line);
                if (line.rfind("HID_ID=", 0) == 0)
                    uevent.id = line.substr(7);
                else if (line.rfind("HID_NAME=", 0) == 0)
                    uevent.name = line.substr(9);
                else if (line.rfind("HID_UNIQ=", 0) == 0)
                    uevent.uniq = line.substr(9);
            }
            if (!uevent.id.empty())
                return uevent;
        }
    }
    return std::nullopt;
}

} // namespace

bool HIDDevice::OSImpl::readProperties(const USBDeviceOSHandle& service, Properties& properties)
{
    libusb_device* device = LibUSB::deviceOf(service);
    if (!device)
        return false;
    const auto deviceDir = usbDeviceDir(libusb_get_bus_number(device), libusb_get_device_address(device));
    if (!deviceDir)
        return false;
    const auto uevent = findHIDUevent(*deviceDir);
    if (!uevent)
        return false;
    // HID_ID is bus:vendor:product in hexadecimal.
    unsigned bus = 0, vendor = 0, product = 0;
    if (std::sscanf(uevent->id.c_str(), "%x:%x:%x", &bus, &vendor, &product) == 3) {
        properties.vendorId = static_cast<std::uint16_t>(vendor);
        properties.productId = static_cast<std::uint16_t>(product);
    }
    if (const auto release = readNumber(*deviceDir + "/bcdDevice", 16))
        properties.versionNumber = static_cast<std::uint16_t>(*release);
    properties.manufacturer = readAttribute(*deviceDir + "/manufacturer");
    properties.product = readAttribute(*deviceDir + "/product");
    if (!properties.product && !uevent->name.empty())
        properties.product = uevent->name;
    if (!uevent->uniq.empty())
        properties.serialNumber = uevent->uniq;
    else
        properties.serialNumber = readAttribute(*deviceDir + "/serial");
    return true;
}

} // namespace ZQ::HWA2
