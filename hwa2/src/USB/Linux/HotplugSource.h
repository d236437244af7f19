#pragma once
// libusb's hot-plug events delivered on a GLib main context. The libusb callback, which may run
// on any thread that handles libusb events, only queues the event; a GSource on the context of
// the creating thread polls libusb's descriptors, lets libusb handle its events and drains the
// queue, so the handler always runs on that context.

#include "zq/hwa2/USBDeviceOSHandle.h"

#include <functional>
#include <memory>

namespace ZQ::HWA2 {

class HotplugSource {
public:
    using Handler = std::function<void(const USBDeviceOSHandle& handle, bool arrived)>;

    // Registers for arrivals (present devices included) and removals; null on failure.
    static std::unique_ptr<HotplugSource> create(Handler handler);
    ~HotplugSource();
    HotplugSource(const HotplugSource&) = delete;
    HotplugSource& operator=(const HotplugSource&) = delete;

    struct State;

private:
    explicit HotplugSource(State* state) : m_state(state) {}
    State* m_state;
};

} // namespace ZQ::HWA2
