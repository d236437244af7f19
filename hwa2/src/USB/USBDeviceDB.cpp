/*
 * Holds the table of known USB devices and finds the filter that fits a product id. The generic
 * rows carry product id 0, and the Oskara T3 row carries its own. Both getDeviceFilter() overloads
 * leave the search to findFilter(), which walks the rows in order. The pointers they return refer
 * to the static filters defined here, so callers must not delete them.
 */
#include "zq/hwa2/USBDeviceDB.h"

#include "zq/hwa2/TargetDeviceIds.h"

namespace ZQ::HWA2 {

namespace Ids = TargetDeviceIds;

const std::string USBDeviceDB::USBGUID = "usb-guid-magic";
const std::string USBDeviceDB::HIDGUID = "hid-guid-magic";
const std::string USBDeviceDB::ZQDFUGUID = "zqdfu-guid-magic";
const std::string USBDeviceDB::ZQiAPGUID = "zqiap-guid-magic";
const std::string USBDeviceDB::ZQBulkDisplayGUID = "zqbd-guid-magic";

// The filters come after the strings they copy and before the table that points at them:
// all live in this one translation unit, so that order is their order of definition.
const USBDeviceFilter USBDeviceDB::USBDevices(eUSBDeviceTypeUSB, USBGUID, "IOUSBDevice", 0, 0);
const USBDeviceFilter USBDeviceDB::HIDDevices(eUSBDeviceTypeHID, HIDGUID, "IOHIDDevice", 0, 0);
const USBDeviceFilter USBDeviceDB::ZQUSBDevices(eUSBDeviceTypeUSB, USBGUID, "IOUSBDevice", Ids::kVendorId, 0);
const USBDeviceFilter USBDeviceDB::ZQHIDDevices(eUSBDeviceTypeHID, HIDGUID, "IOHIDDevice", Ids::kVendorId, 0);
const USBDeviceFilter USBDeviceDB::OskaraT3(eUSBDeviceTypeDFU, Ids::kOskaraT3InterfaceGUID, "IOUSBDevice",
                                            Ids::kVendorId, Ids::kOskaraT3ProductId);
const USBDeviceFilter USBDeviceDB::OskaraT3HID(eUSBDeviceTypeHID, HIDGUID, "IOHIDDevice", Ids::kVendorId,
                                               Ids::kOskaraT3ProductId);

// The generic rows and the target's row; the maker's other products are not listed here.
const std::vector<USBDeviceDB::Entry> USBDeviceDB::devices = {
    {{"USB Devices", "USB"}, {&USBDevices}, 0, 0, nullptr},
    {{"HID Devices", "HID"}, {&HIDDevices}, 0, 0, nullptr},
    {{"ZQ USB Devices", "ZQUSB"}, {&ZQUSBDevices}, 0, 0, nullptr},
    {{"ZQ HID Devices", "ZQHID"}, {&ZQHIDDevices}, 0, 0, nullptr},
    {{"Oskara T3", "px3", "OskaraT3", "Oskara-T3"},
     {&OskaraT3, &OskaraT3HID},
     Ids::kOskaraT3ProductId,
     0,
     nullptr},
};

namespace {
// A null vendorId skips the vendor test. A row that matches but has no filter of the wanted type
// does not end the search.
const USBDeviceFilter* findFilter(unsigned short productId, eUSBDeviceType type,
                                  const unsigned short* vendorId)
{
    for (const USBDeviceDB::Entry& entry : USBDeviceDB::devices) {
        if (entry.productId != productId || entry.filters.empty())
            continue;
        // The vendor is taken from the front filter alone, so the filters of one row have to share
        // a vendor.
        if (vendorId && entry.filters.front()->m_vendorId != *vendorId)
            continue;
        // A USB request gets the front filter whatever type that has. For the Oskara T3 this is
        // the DFU filter, while a HID request goes on to OskaraT3HID, so the order within a row
        // matters.
        if (type == eUSBDeviceTypeUSB)
            return entry.filters.front();
        for (const USBDeviceFilter* filter : entry.filters) {
            if (filter->m_type == type)
                return filter;
        }
    }
    return nullptr;
}
} // namespace

const USBDeviceFilter* USBDeviceDB::getDeviceFilter(unsigned short productId, eUSBDeviceType type)
{
    // Id 0 marks the generic rows, so without this test a request for product 0 would return one
    // of their filters.
    return productId == 0 ? nullptr : findFilter(productId, type, nullptr);
}

const USBDeviceFilter* USBDeviceDB::getDeviceFilter(unsigned short vendorId, unsigned short productId,
                                                    eUSBDeviceType type)
{
    return vendorId == 0 || productId == 0 ? nullptr : findFilter(productId, type, &vendorId);
}

} // namespace ZQ::HWA2
