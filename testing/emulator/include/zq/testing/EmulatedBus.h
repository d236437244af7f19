#pragma once

#include "zq/testing/FaultPlan.h"
#include "zq/testing/T3DeviceModel.h"
#include "zq/testing/T3DeviceSettings.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ZQ {
namespace Testing {

class EmulatedBus;

// One emulated Oskara T3 on the bus, as a test drives it.
class EmulatedDevice {
public:
    T3DeviceModel& model() { return *m_model; }
    T3DeviceReport report() { return m_model->report(); }

    // Both take effect before they return.
    void unplug();
    void plug(DeviceMode mode = DeviceMode::Application);
    // Pull the cable and plug it in again, optionally holding the device in DFU mode.
    void powerCycle(DeviceMode mode) { plug(mode); }

    // Waits until the device is on the bus in the given mode; false on timeout.
    bool waitForMode(DeviceMode mode, std::chrono::milliseconds timeout);
    // Waits until the device has been off the bus or unplugged; false on timeout.
    bool waitUntilAbsent(std::chrono::milliseconds timeout);
    // Waits until the device has left the bus at least `departures` times since it was added and
    // is back in the given mode; unlike the two above it cannot miss a short absence.
    bool waitForReturn(DeviceMode mode, unsigned departures, std::chrono::milliseconds timeout);

    int port() const { return m_port; }

private:
    friend class EmulatedBus;
    EmulatedDevice(EmulatedBus& bus, int port, std::shared_ptr<T3DeviceModel> model);

    EmulatedBus& m_bus;
    int m_port;
    std::shared_ptr<T3DeviceModel> m_model; // shared with umockdev's thread while it serves a request
    std::string m_sysPath;                  // non-empty while the device is in sysfs
    bool m_present = false;
    unsigned m_departures = 0;
    DeviceMode m_mode = DeviceMode::Application;
};

// A USB bus made with umockdev: devices appear in the mocked sysfs, their /dev/bus/usb nodes answer
// the usbfs ioctls libusb sends, and re-enumeration sends remove and add uevents so hot-plug
// notices it. The process must run under umockdev-wrapper (uevents need its preload); its own
// libusb and that of its child processes, which inherit the preload, see the devices. Create the
// bus before the first libusb context.
class EmulatedBus {
public:
    EmulatedBus();
    ~EmulatedBus();
    EmulatedBus(EmulatedBus const&) = delete;
    EmulatedBus& operator=(EmulatedBus const&) = delete;

    // Adds a device on the next free port and returns once it is on the bus in its start mode.
    EmulatedDevice& addDevice(T3DeviceSettings settings = {}, FaultPlan faults = {});
    // Unplugs and forgets every device (their ports become free again).
    void removeAll();
    std::vector<EmulatedDevice*> devices();
    // Waits until no device has a re-enumeration under way; false on timeout.
    bool settle(std::chrono::milliseconds timeout);

    std::string rootDir() const;

    // One bus per process for test programs: created on first use, never destroyed.
    static EmulatedBus& shared();

private:
    friend class EmulatedDevice;
    struct Impl;
    void wake();
    void schedulerLoop();
    void applyDueActions();
    void leave(EmulatedDevice& device);
    void arrive(EmulatedDevice& device, DeviceMode mode);

    std::unique_ptr<Impl> m_impl;
    std::recursive_mutex m_mutex; // devices and their sysfs state
    std::vector<std::unique_ptr<EmulatedDevice>> m_devices;
    std::condition_variable m_changed; // with m_wakeMutex
    std::mutex m_wakeMutex;
    bool m_wakeRequested = false;
    bool m_stop = false;
    std::condition_variable_any m_applied; // with m_mutex: bus actions were applied
    std::thread m_scheduler;
};

} // namespace Testing
} // namespace ZQ
