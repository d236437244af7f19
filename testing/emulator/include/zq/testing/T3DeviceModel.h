#pragma once

#include "zq/testing/FaultPlan.h"
#include "zq/testing/RequestKind.h"
#include "zq/testing/T3Descriptors.h"
#include "zq/testing/T3DeviceReport.h"
#include "zq/testing/T3DeviceSettings.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace ZQ {
namespace Testing {

// DFU 1.1 states.
enum DfuState : std::uint8_t {
    appIDLE = 0,
    appDETACH = 1,
    dfuIDLE = 2,
    dfuDNLOAD_SYNC = 3,
    dfuDNBUSY = 4,
    dfuDNLOAD_IDLE = 5,
    dfuMANIFEST_SYNC = 6,
    dfuMANIFEST = 7,
    dfuMANIFEST_WAIT_RESET = 8,
    dfuUPLOAD_IDLE = 9,
    dfuERROR = 10,
};

// The Oskara T3 as its host sees it: descriptors of both modes, the DFU run-time and DFU-mode
// state machines, the XMOS mode switches, re-enumeration and the injected faults. It knows nothing
// of umockdev: the bus feeds it requests with the current time and applies the bus actions it asks
// for (leave, arrive in a mode) when they fall due. Thread-safe.
class T3DeviceModel {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    struct Reply {
        enum class Kind { Data, Stall, NoReply, Gone };
        Kind kind = Kind::Data;
        std::vector<unsigned char> data; // IN: what the device sends

        static Reply stall() { return Reply{Kind::Stall, {}}; }
    };

    struct BusAction {
        enum class Kind { Leave, Arrive };
        Kind kind = Kind::Leave;
        DeviceMode mode = DeviceMode::Application;
    };

    T3DeviceModel(T3DeviceSettings settings, FaultPlan faults, TimePoint now);

    // Host side. attachment identifies the enumeration the host talks to; requests to an earlier
    // one, or while the device is off the bus, are Gone.
    Reply control(unsigned attachment, ControlSetup const& setup, unsigned char const* out,
                  std::size_t outLength, TimePoint now);
    // Both return 0 or the errno the kernel would give (ENODEV once the device has left).
    int setInterface(unsigned attachment, unsigned interfaceNumber, unsigned alternate, TimePoint now);
    int busReset(unsigned attachment, TimePoint now);
    bool isAttached(unsigned attachment, TimePoint now);

    // Bus side.
    std::optional<TimePoint> nextDeadline();
    std::vector<BusAction> takeDueActions(TimePoint now);
    bool busActionsPending();
    unsigned attachment();                // the enumeration an Arrive just started
    T3DescriptorSet currentDescriptors(); // of the current (or arriving) enumeration

    // What a person does: pull the cable; plug it in (optionally holding the device in DFU mode).
    void unplug(TimePoint now);
    void plug(DeviceMode mode, TimePoint now);
    // Changes settings or faults of a live device (they apply from its next request or enumeration).
    template <typename Change> void reconfigure(Change&& change)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        change(m_settings, m_faults);
    }

    T3DeviceReport report();
    T3DeviceSettings const& settings() const { return m_settings; }

private:
    Reply handleControl(RequestKind kind, ControlSetup const& setup, unsigned char const* out,
                        std::size_t outLength, TimePoint now);
    Reply standardRequest(RequestKind kind, ControlSetup const& setup);
    Reply applicationRequest(RequestKind kind, ControlSetup const& setup, TimePoint now);
    Reply dfuRequest(RequestKind kind, ControlSetup const& setup, unsigned char const* out,
                     std::size_t outLength, TimePoint now);
    Reply dfuError(std::uint8_t status);
    Reply statusReply(std::uint32_t pollTimeout) const;
    void download(ControlSetup const& setup, unsigned char const* out, std::size_t outLength);
    void finishManifestation(TimePoint now);
    void reenumerate(DeviceMode mode, unsigned offBus, TimePoint now, unsigned leaveMs);
    void advance(TimePoint now);
    bool gone(unsigned attachment, TimePoint now) const;
    RequestKind classify(ControlSetup const& setup) const;
    T3DescriptorSet descriptorsLocked() const;
    DfuFunctional dfuFunctional() const; // with the transfer-size fault applied
    unsigned offBusMs(unsigned configured) const;

    struct Pending {
        TimePoint due;
        BusAction action;
    };

    std::mutex m_mutex;
    T3DeviceSettings m_settings;
    FaultPlan m_faults;

    DeviceMode m_mode;
    std::uint8_t m_state = appIDLE;
    std::uint8_t m_status = 0;
    bool m_present = false;
    bool m_unplugged = false;
    unsigned m_attachment = 0;
    unsigned m_enumerations = 0;
    std::uint16_t m_revision;      // of the installed firmware
    std::uint16_t m_shownRevision; // bcdDevice of the current enumeration
    std::deque<Pending> m_pending;
    std::optional<TimePoint> m_detachDeadline;
    std::optional<TimePoint> m_manifestDone;
    std::optional<TimePoint> m_selfReset;
    bool m_manifestComplete = false;

    std::vector<unsigned char> m_received;
    std::uint16_t m_nextBlock = 0;
    bool m_contiguous = true;
    unsigned m_blocks = 0;
    unsigned m_busyLeft = 0;
    TimePoint m_busyUntil{}; // a host should not poll again before this
    unsigned m_earlyPolls = 0;
    std::size_t m_uploadOffset = 0;
    std::vector<unsigned char> m_installed;

    std::array<unsigned, requestKindCount> m_counts{};
    bool m_committed = false;
    std::string m_committedSha;
    std::string m_lastDownloadSha;
    std::size_t m_lastDownloadBytes = 0;
    unsigned m_lastDownloadBlocks = 0;
    bool m_lastDownloadContiguous = false;
    bool m_lastDownloadMatched = false;
    unsigned m_manifestations = 0;
};

} // namespace Testing
} // namespace ZQ
