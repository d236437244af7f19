/*
 * Checks the lookup of USB device filters by product id and type, with or without a vendor id, and
 * some contents of the static tables behind it. The lookup tests compare addresses, so a match
 * must be the very filter object that USBDeviceDB exposes, and a miss must be null.
 */
#include "zq/hwa2/USBDeviceDB.h"

#include "zq/hwa2/TargetDeviceIds.h"

#include <gtest/gtest.h>

using namespace ZQ::HWA2;

TEST(USBDeviceDB, Lookups)
{
    constexpr unsigned short vendor = TargetDeviceIds::kVendorId;
    constexpr unsigned short app = TargetDeviceIds::kOskaraT3ProductId;
    constexpr unsigned short dfu = TargetDeviceIds::kOskaraT3DFUProductId;
    constexpr unsigned short unknown = 0x7FF0;
    struct Case {
        // Because 0 selects the other overload, a row can't express a real lookup with vendor 0.
        // That case is checked after the loop.
        unsigned short vendorId; // 0: the product-only lookup
        unsigned short productId;
        eUSBDeviceType type;
        const USBDeviceFilter* expected;
    };
    // The type matters as much as the id: the application id yields OskaraT3 for DFU and USB,
    // OskaraT3HID for HID and nothing for Obrec. The DFU-mode id finds nothing as it stands, and a
    // wrong vendor defeats an otherwise matching product.
    const Case cases[] = {
        {0, 0, eUSBDeviceTypeDFU, nullptr},
        {0, 0, eUSBDeviceTypeUSB, nullptr}, // the generic rows are never found
        {0, app, eUSBDeviceTypeDFU, &USBDeviceDB::OskaraT3},
        {0, app, eUSBDeviceTypeUSB, &USBDeviceDB::OskaraT3},
        {0, app, eUSBDeviceTypeHID, &USBDeviceDB::OskaraT3HID},
        {0, app, eUSBDeviceTypeObrec, nullptr},
        {0, dfu, eUSBDeviceTypeDFU, nullptr},
        {0, unknown, eUSBDeviceTypeUSB, nullptr},
        {0, unknown, eUSBDeviceTypeObrec, nullptr},
        {0, unknown, eUSBDeviceTypeHID, nullptr},
        {0, unknown, eUSBDeviceTypeDFU, nullptr},
        {vendor, app, eUSBDeviceTypeDFU, &USBDeviceDB::OskaraT3},
        {vendor, app, eUSBDeviceTypeHID, &USBDeviceDB::OskaraT3HID},
        {vendor, app, eUSBDeviceTypeUSB, &USBDeviceDB::OskaraT3},
        {vendor, dfu, eUSBDeviceTypeDFU, nullptr},
        {vendor, 0, eUSBDeviceTypeDFU, nullptr},
        {static_cast<unsigned short>(vendor + 1), app, eUSBDeviceTypeDFU, nullptr},
        {vendor, unknown, eUSBDeviceTypeHID, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.vendorId << ":" << c.productId << " type " << c.type);
        const USBDeviceFilter* found = c.vendorId == 0
                                           ? USBDeviceDB::getDeviceFilter(c.productId, c.type)
                                           : USBDeviceDB::getDeviceFilter(c.vendorId, c.productId, c.type);
        EXPECT_EQ(found, c.expected);
    }
    // An explicit vendor of 0 is not a wildcard: the same product and type match when the vendor
    // is left out.
    EXPECT_EQ(USBDeviceDB::getDeviceFilter(0, app, eUSBDeviceTypeDFU), nullptr);
    // The DFU-mode id maps back to the application-mode id.
    EXPECT_EQ(USBDeviceDB::getDeviceFilter(dfu & 0xFFF0, eUSBDeviceTypeDFU), &USBDeviceDB::OskaraT3);
}

TEST(USBDeviceDB, TargetFiltersAndRows)
{
    EXPECT_EQ(USBDeviceDB::OskaraT3.m_osClass, "IOUSBDevice");
    EXPECT_EQ(USBDeviceDB::OskaraT3.m_vendorId, TargetDeviceIds::kVendorId);
    EXPECT_EQ(USBDeviceDB::OskaraT3HID.m_identifier, "hid-guid-magic");
    EXPECT_EQ(USBDeviceDB::ZQUSBDevices.m_productId, 0);
    // Guards the access to index 4 below, which needs at least five rows.
    ASSERT_GE(USBDeviceDB::devices.size(), 5u);
    EXPECT_STREQ(USBDeviceDB::devices[4].names[1], "px3");
    // Null texts must end up as empty strings. The cast gives the first null the type const char*.
    USBDeviceFilter nullTexts(eUSBDeviceTypeUSB, static_cast<const char*>(nullptr), nullptr, 1, 2);
    EXPECT_EQ(nullTexts.m_identifier, "");
    EXPECT_EQ(nullTexts.m_osClass, "");
}
