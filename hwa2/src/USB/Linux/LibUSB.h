#pragma once
// The process-wide libusb context and the translation of libusb results to status codes.

#include "zq/hwa2/USBDevice.h"

#include <libusb.h>

namespace ZQ::HWA2::LibUSB {

// Created on first use and kept for the life of the process; null when libusb_init failed.
libusb_context* context();

// The IOKit-style code for a libusb error, so statusAsString keeps its texts.
USBDevice::Status statusFromError(int libusbError);

inline libusb_device* deviceOf(const USBDeviceOSHandle& handle)
{
    return static_cast<libusb_device*>(handle.platformDevice());
}

// Control transfers wait at most this long.
constexpr unsigned kTransferTimeoutMs = 5000;
// usbfs takes at most this many data bytes in one control transfer; libusb refuses more before
// the request reaches the device.
constexpr unsigned kMaxControlTransferData = 4096;

} // namespace ZQ::HWA2::LibUSB
