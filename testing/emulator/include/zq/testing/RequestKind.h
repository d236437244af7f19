#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ZQ {
namespace Testing {

// The kinds of request the emulated device tells apart, for counting and for fault selection.
enum class RequestKind {
    GetDescriptor,
    StandardOther, // GET_STATUS, SET_CONFIGURATION and friends
    DfuDetach,
    DfuDnload,
    DfuClosingDnload, // DNLOAD with wLength 0
    DfuUpload,
    DfuGetStatus,
    DfuClrStatus,
    DfuGetState,
    DfuAbort,
    XmosResetIntoDfu, // 0xF2
    XmosResetFromDfu, // 0xF3
    SetInterface,     // the usbfs ioctl
    BusReset,         // the usbfs ioctl
    Unknown,
    Count_
};

constexpr int requestKindCount = static_cast<int>(RequestKind::Count_);

// Short names used by fault specifications ("dnload", "getstatus", ...).
char const* requestKindName(RequestKind kind);
std::optional<RequestKind> requestKindFromName(std::string const& name);

struct ControlSetup {
    std::uint8_t bmRequestType = 0;
    std::uint8_t bRequest = 0;
    std::uint16_t wValue = 0;
    std::uint16_t wIndex = 0;
    std::uint16_t wLength = 0;

    bool isIn() const { return (bmRequestType & 0x80) != 0; }
};

} // namespace Testing
} // namespace ZQ
