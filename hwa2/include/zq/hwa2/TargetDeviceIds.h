#pragma once
// The USB ids of the maker and of the Oskara T3, kept in this one place. The device database,
// the udev rule (generated from this file at configure time) and the device emulator read them.

namespace ZQ::HWA2::TargetDeviceIds {

// The maker's USB vendor id.
constexpr unsigned short kVendorId = 0x3A5C;

// The Oskara T3 in application mode; the low four bits stay clear so that the DFU-mode id
// below maps back to it with a mask.
constexpr unsigned short kOskaraT3ProductId = 0x0310;

// The Oskara T3 while its boot loader runs.
constexpr unsigned short kOskaraT3DFUProductId = (kOskaraT3ProductId & 0xFFF0) | 2;

// The interface identifier of the target's driver (only carried by its filter).
constexpr const char* kOskaraT3InterfaceGUID = "{6F3A1C52-8B4D-4E27-9C1A-3D5E7B902F14}";

static_assert((kOskaraT3ProductId & 0x000F) == 0, "application-mode product id needs its low bits clear");

} // namespace ZQ::HWA2::TargetDeviceIds
