#pragma once
// A DFU device whose control transfers are answered by a small scripted model instead of USB, so
// block plans, polling and manifestation can be tested without a bus.

#include "zq/hwa2/DFUDevice.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace ZQ::HWA2::Testing {

class ScriptedDFUDevice : public DFUDevice {
public:
    static constexpr Status kStall = 0xE000404F;

    struct Call {
        uint8_t requestType;
        uint8_t request;
        uint16_t value;
        uint16_t index;
        uint16_t length;
        std::vector<unsigned char> data; // what a DNLOAD carried
    };

    explicit ScriptedDFUDevice(tDFUInfo const& info) { m_dfu = info; }

    // The model's knobs.
    unsigned busyRounds = 0;          // dfuDNBUSY replies after each block before dfuDNLOAD-IDLE
    bool endlessBusy = false;         // never leaves dfuDNBUSY
    uint32_t pollTimeout = 0;         // bwPollTimeout of every reply
    uint32_t statusLength = 6;        // bytes of a GETSTATUS reply
    uint8_t statusCode = 0;           // bStatus while downloading
    uint8_t downloadState = 0;        // bState after the busy rounds; 0 means dfuDNLOAD-IDLE
    uint8_t manifestationStatus = 0;  // bStatus of GETSTATUS after the closing block
    std::deque<uint8_t> states;       // GETSTATE replies; the last one repeats; none: the request stalls
    size_t stateReplies = SIZE_MAX;   // GETSTATE requests answered before it stalls
    std::map<uint8_t, Status> stalls; // bRequest -> status returned instead of an answer

    std::vector<Call> calls;

    std::vector<Call> callsOf(uint8_t request) const
    {
        std::vector<Call> found;
        for (Call const& call : calls)
            if (call.request == request)
                found.push_back(call);
        return found;
    }

    Status controlTransfer(Request& request) override
    {
        Call call{request.bmRequestType, request.bRequest, request.wValue,
                  request.wIndex,        request.wLength,  {}};
        if (request.bRequest == DFU::eRequestDnload && request.pData)
            call.data.assign(static_cast<unsigned char*>(request.pData),
                             static_cast<unsigned char*>(request.pData) + request.wLength);
        calls.push_back(std::move(call));
        auto const stall = stalls.find(request.bRequest);
        if (stall != stalls.end())
            return stall->second;
        switch (request.bRequest) {
        case DFU::eRequestDnload:
            m_manifesting = request.wLength == 0;
            m_busyLeft = busyRounds;
            request.wLenDone = request.wLength;
            return 0;
        case DFU::eRequestGetStatus: {
            DFU::GetStatus reply;
            reply.bStatus = m_manifesting ? manifestationStatus : statusCode;
            reply.bwPollTimeout[0] = uint8_t(pollTimeout);
            reply.bwPollTimeout[1] = uint8_t(pollTimeout >> 8);
            reply.bwPollTimeout[2] = uint8_t(pollTimeout >> 16);
            if (m_manifesting)
                reply.bState = DFU::eStateManifest;
            else if (endlessBusy || m_busyLeft > 0)
                reply.bState = DFU::eStateDnBusy;
            else
                reply.bState = downloadState ? downloadState : uint8_t(DFU::eStateDnloadIdle);
            if (m_busyLeft > 0)
                --m_busyLeft;
            std::memcpy(request.pData, &reply, statusLength);
            request.wLenDone = statusLength;
            return 0;
        }
        case DFU::eRequestGetState:
            if (states.empty() || stateReplies == 0)
                return kStall;
            --stateReplies;
            *static_cast<uint8_t*>(request.pData) = states.front();
            if (states.size() > 1)
                states.pop_front();
            request.wLenDone = 1;
            return 0;
        default:
            return 0;
        }
    }

private:
    bool m_manifesting = false;
    unsigned m_busyLeft = 0;
};

} // namespace ZQ::HWA2::Testing
