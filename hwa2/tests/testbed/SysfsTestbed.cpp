/*
 * Simulates USB devices for the platform by describing them to umockdev, so that libusb and udev
 * list them as if they were plugged in. Adding a device turns its fields into a sysfs description
 * with binary descriptors and returns a path, which the calls for HID functions, attributes and
 * removal take to find it again. A device can be added silently, to be present before a scan, or
 * with a uevent, to look like a hot-plug. The testbed object lives as long as the instance, and
 * the process has to run under umockdev's wrapper.
 */
#include "SysfsTestbed.h"

#include <umockdev.h>

#include <cstdio>
#include <stdexcept>

namespace ZQ::HWA2::Testing {

namespace {
void appendHex(std::string& out, std::uint8_t byte)
{
    // Two hexadecimal digits and the terminating zero.
    char text[3];
    std::snprintf(text, sizeof text, "%02x", byte);
    out += text;
}

// Device descriptor, then configuration 1 with one interface per class.
std::string descriptorsHex(const TestbedDevice& device)
{
    // Multi-byte fields go low byte first: a bcdDevice of 0x0144 becomes 0x44, 0x01. The closing
    // 1, 2, 3 are the string indexes of manufacturer, product and serial number, followed by the
    // number of configurations.
    std::vector<std::uint8_t> bytes = {18,
                                       1,
                                       0x00,
                                       0x02,
                                       0,
                                       0,
                                       0,
                                       64,
                                       static_cast<std::uint8_t>(device.vendorId),
                                       static_cast<std::uint8_t>(device.vendorId >> 8),
                                       static_cast<std::uint8_t>(device.productId),
                                       static_cast<std::uint8_t>(device.productId >> 8),
                                       static_cast<std::uint8_t>(device.bcdDevice),
                                       static_cast<std::uint8_t>(device.bcdDevice >> 8),
                                       1,
                                       2,
                                       3,
                                       1};
    const auto interfaces = static_cast<std::uint8_t>(device.interfaceClasses.size());
    // Nine bytes for the configuration and nine per interface: two interfaces give 27, stored as
    // 0x1B, 0x00. This has to match the bytes appended below, because readers use it to find the
    // end of the block.
    const auto total = static_cast<std::uint16_t>(9 + 9 * interfaces);
    const std::uint8_t configuration[] = {
        9,    2, static_cast<std::uint8_t>(total), static_cast<std::uint8_t>(total >> 8), interfaces, 1, 0,
        0x80, 50};
    bytes.insert(bytes.end(), std::begin(configuration), std::end(configuration));
    for (std::uint8_t i = 0; i < interfaces; ++i) {
        // The interface number is the position in interfaceClasses. No endpoints are declared, so
        // such a device can be listed but offers no pipes.
        const std::uint8_t interface[] = {9, 4, i, 0, 0, device.interfaceClasses[i], 0, 0, 0};
        bytes.insert(bytes.end(), std::begin(interface), std::end(interface));
    }
    std::string hex;
    for (std::uint8_t byte : bytes)
        appendHex(hex, byte);
    return hex;
}
} // namespace

SysfsTestbed::SysfsTestbed() : m_testbed(umockdev_testbed_new())
{
    // Without the wrapper, lookups would go to the machine's real /sys and the tests would see its
    // actual devices.
    if (!umockdev_in_mock_environment())
        throw std::runtime_error("run this test under umockdev-wrapper");
}

SysfsTestbed::~SysfsTestbed()
{
    g_object_unref(m_testbed);
}

std::string SysfsTestbed::addDevice(const TestbedDevice& device, bool announce)
{
    // Ports are not reused after a removal, so each device gets a new path. The address is one
    // higher, as address 1 normally belongs to the root hub: the first device is 1-1 with address
    // 2.
    const int port = m_nextPort++;
    const int address = port + 1;
    char head[512];
    // A real line break ends a record, while the escaped \\n puts a line break inside the
    // attribute's value, as sysfs files have. DEVNUM and the node name are padded to three digits,
    // devnum is not.
    std::snprintf(
        head, sizeof head,
        "P: /devices/zq-usb1/1-%d\nN: bus/usb/001/%03d\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
        "E: DEVNAME=/dev/bus/usb/001/%03d\nE: BUSNUM=001\nE: DEVNUM=%03d\nA: busnum=1\\n\nA: devnum=%d\\n\n"
        "A: speed=480\\n\nA: bcdDevice=%04x\\n\n",
        port, address, address, address, address, device.bcdDevice);
    std::string description = head;
    // An empty field writes no record at all, so the attribute is absent and not merely blank.
    if (!device.manufacturer.empty())
        description += "A: manufacturer=" + device.manufacturer + "\\n\n";
    if (!device.product.empty())
        description += "A: product=" + device.product + "\\n\n";
    if (!device.serial.empty())
        description += "A: serial=" + device.serial + "\\n\n";
    description += "H: descriptors=" + descriptorsHex(device) + "\n";
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(m_testbed, description.c_str(), &error)) {
        // Copied first, because the text belongs to the error that is freed next.
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("testbed: " + message);
    }
    // The description names the device without /sys, but the calls that take a path expect it in
    // front.
    const std::string path = "/sys/devices/zq-usb1/1-" + std::to_string(port);
    if (announce)
        umockdev_testbed_uevent(m_testbed, path.c_str(), "add");
    return path;
}

void SysfsTestbed::addHIDFunction(const std::string& devicePath, const TestbedHIDFunction& function)
{
    // Takes the last path component: "/sys/devices/zq-usb1/1-1" gives "1-1", and the interface
    // becomes "1-1:1.0", configuration 1 and interface 0.
    const std::string name = devicePath.substr(devicePath.rfind('/') + 1);
    gchar* interface =
        umockdev_testbed_add_device(m_testbed, "usb", (name + ":1.0").c_str(), devicePath.c_str(),
                                    "bInterfaceClass", "03", nullptr, "DEVTYPE", "usb_interface", nullptr);
    // The interface's path is the parent, so it has to be created first. The first null ends the
    // empty attribute list, the second the properties. Both returned paths belong to the caller
    // and are freed below.
    gchar* hid = umockdev_testbed_add_device(
        m_testbed, "hid", "0003:0000:0000.0001", interface, nullptr, "HID_ID", function.hidId.c_str(),
        "HID_NAME", function.hidName.c_str(), "HID_UNIQ", function.hidUniq.c_str(), nullptr);
    g_free(hid);
    g_free(interface);
}

void SysfsTestbed::setAttribute(const std::string& path, const char* name, const std::string& value)
{
    // Adds the line break that sysfs values end with.
    umockdev_testbed_set_attribute(m_testbed, path.c_str(), name, (value + "\n").c_str());
}

void SysfsTestbed::removeDevice(const std::string& devicePath)
{
    // The event is sent while the device's entry still exists, since umockdev needs the entry to
    // describe the device to listeners.
    umockdev_testbed_uevent(m_testbed, devicePath.c_str(), "remove");
    umockdev_testbed_remove_device(m_testbed, devicePath.c_str());
}

} // namespace ZQ::HWA2::Testing
