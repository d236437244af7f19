#pragma once
// DFU 1.1 records and numbers shared by the DFU device and its tests.

#include <cstdint>

namespace ZQ::HWA2 {

namespace DFU {

// The GETSTATUS reply, 6 bytes on the wire.
struct GetStatus {
    uint8_t bStatus = 0;
    uint8_t bwPollTimeout[3] = {0, 0, 0}; // 24 bits, low byte first
    uint8_t bState = 0;
    uint8_t iString = 0;

    uint32_t pollTimeout() const
    {
        return uint32_t(bwPollTimeout[0]) | uint32_t(bwPollTimeout[1]) << 8 |
               uint32_t(bwPollTimeout[2]) << 16;
    }
};
static_assert(sizeof(GetStatus) == 6, "GETSTATUS is six bytes on the wire");

// bStatus values the DFU device uses for its own failures.
enum eStatus : uint8_t {
    eStatusOK = 0x00,
    eStatusErrTarget = 0x01, // no image
    eStatusErrWrite = 0x03,  // not in DFU mode
    eStatusErrUnknown = 0x0E,
};

enum eState : uint8_t {
    eStateAppIdle = 0,
    eStateAppDetach = 1,
    eStateDfuIdle = 2,
    eStateDnloadSync = 3,
    eStateDnBusy = 4,
    eStateDnloadIdle = 5,
    eStateManifestSync = 6,
    eStateManifest = 7,
    eStateManifestWaitReset = 8,
    eStateUploadIdle = 9,
    eStateError = 10,
};

// Class requests and the XMOS extensions (bRequest).
enum eRequest : uint8_t {
    eRequestDetach = 0,
    eRequestDnload = 1,
    eRequestGetStatus = 3,
    eRequestGetState = 5,
    eRequestAbort = 6,
    eRequestXmosResetIntoDFU = 0xF2,
    eRequestXmosResetFromDFU = 0xF3,
};

// bmAttributes bits of the functional descriptor.
enum eAttribute : uint8_t {
    eAttributeManifestationTolerant = 1 << 2,
    eAttributeWillDetach = 1 << 3,
};

} // namespace DFU

namespace DFUClient {

// One download block.
struct Payload {
    static constexpr unsigned kCapacity = 8192;

    uint16_t blockNumber = 0;
    uint16_t length = 0;
    unsigned char data[kCapacity];
};

} // namespace DFUClient

} // namespace ZQ::HWA2
