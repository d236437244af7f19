/*
 * Holds the single libusb context, made by the first call, and turns libusb result codes into
 * status values through one switch.
 */
#include "USB/Linux/LibUSB.h"

namespace ZQ::HWA2::LibUSB {

libusb_context* context()
{
    // Never exited: device handles in static caches may outlive every other object.
    static libusb_context* const s_context = [] {
        libusb_context* created = nullptr;
        // The initialiser runs once even with concurrent first callers, so a failed libusb_init
        // leaves the context null for good.
        return libusb_init(&created) == LIBUSB_SUCCESS ? created : nullptr;
    }();
    return s_context;
}

USBDevice::Status statusFromError(int libusbError)
{
    switch (libusbError) {
    case LIBUSB_SUCCESS:
        return USBDevice::kStatusSuccess;
    case LIBUSB_ERROR_PIPE:
        return 0xE000404F;
    case LIBUSB_ERROR_TIMEOUT:
        return 0xE0004051;
    case LIBUSB_ERROR_NO_DEVICE:
        return 0xE00002C0;
    case LIBUSB_ERROR_ACCESS:
        return 0xE00002C1;
    case LIBUSB_ERROR_BUSY:
        return 0xE00002D5;
    case LIBUSB_ERROR_OVERFLOW:
        return 0xE00002E8;
    case LIBUSB_ERROR_INVALID_PARAM:
        return 0xE00002C2;
    case LIBUSB_ERROR_NO_MEM:
        return 0xE00002BD;
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return 0xE00002C7;
    case LIBUSB_ERROR_IO:
        return 0xE00002CA;
    case LIBUSB_ERROR_INTERRUPTED:
        return 0xE00002EB;
    // Codes without a case of their own, such as LIBUSB_ERROR_NOT_FOUND, share this value.
    default:
        return 0xE00002BC;
    }
}

} // namespace ZQ::HWA2::LibUSB
