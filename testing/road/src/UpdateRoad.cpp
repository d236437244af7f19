/*
 * Drives a real wizard widget from its first page to a final one and records what it showed. The
 * wizard asks its questions through callbacks that go to the update logic and print each answer. A
 * loop reads the wizard's state, notes page changes, then clicks the action button, ticks the pane
 * or returns an outcome. The wizard's state is the one thing that steers the loop. The toolkit has
 * to be up before the wizard is built, and the callbacks handed over before the loop starts.
 */
#include "zq/testing/UpdateRoad.h"

#include "zq/app/UpdateWizardMainWidget.h"
#include "zq/testing/HeadlessWizardPane.h"
#include "zq/wdg/Button.h"
#include "zq/wdg/Lib.h"

#include <atomic>
#include <memory>

namespace ZQ::Testing {

namespace {

using State = UpdateWizardMainWidget::eWizardState;

// The widget toolkit for the wizard's pane, started here unless the caller already did.
class ToolkitScope {
public:
    // The short circuit leaves a running toolkit alone, so m_started is true only when this
    // object's own init() succeeded.
    ToolkitScope() : m_started(!WDG::Lib::isInitialized() && WDG::Lib::init()) {}
    ~ToolkitScope()
    {
        // A toolkit the caller started stays up for the caller, and a failed init() is not undone.
        if (m_started)
            WDG::Lib::deInit();
    }
    ToolkitScope(const ToolkitScope&) = delete;
    ToolkitScope& operator=(const ToolkitScope&) = delete;

private:
    bool m_started;
};

// The update logic behind the wizard's five callbacks, each call printed as one line.
class LoggedLogic {
public:
    LoggedLogic(PX3UpdaterUpgradeLogic& logic, const std::function<void(std::string const&)>& print)
        : m_logic(logic), m_print(print)
    {
    }

    // The callbacks capture this, so the object must stay alive and in place for as long as the
    // wizard may call them.
    void run(UpdateWizardMainWidget& wizard)
    {
        // Set before the callbacks are handed over, because connectInNormalMode() reads the
        // wizard's state through it.
        m_wizard = &wizard;
        wizard.run([this] { return connectInNormalMode(); },
                   [this] { return report("resetIntoUpdateMode", m_logic.resetIntoUpdateMode(), "in update mode", "refused"); },
                   [this] { return report("connectInUpdateMode", m_logic.connectInUpdateMode(), "connected", "failed"); },
                   [this](std::atomic<int32_t>& result) {
                       return report("performUpdate", m_logic.performUpdate(result), "worker started", "refused");
                   },
                   [this](HWA2::USBDeviceInfo& info, std::string& installed, std::string& newest, bool& needed) {
                       m_logic.getDeviceInfo(info, installed, newest, needed);
                       print("getDeviceInfo: serial " + info.serialNumber + ", installed " + installed + ", newest " +
                             newest + (needed ? ", update needed" : ", up to date"));
                   });
    }
    // Lines printed until the next call carry "RETRY n: " in front.
    void setPrefix(std::string prefix) { m_prefix = std::move(prefix); }
    void print(std::string const& line) const
    {
        if (m_print)
            m_print(m_prefix + line);
    }

private:
    bool connectInNormalMode()
    {
        const bool connected = m_logic.connectInNormalMode();
        // After the write the wizard tries twice, 5 s apart.
        const bool verifying = m_wizard->getState() == State::eUpdating;
        // A first failed try while updating is not final, so it gets its own line. With two
        // failures in a row the lines are "not back yet, retrying in 5 s" and then "no device"; a
        // failure on another page goes straight to report().
        if (!connected && verifying && !m_waitedForReturn) {
            m_waitedForReturn = true;
            print("connectInNormalMode: not back yet, retrying in 5 s");
            return false;
        }
        return report("connectInNormalMode", connected, "connected", "no device");
    }
    // Passes ok through unchanged, so a callback can log and answer the wizard in one expression.
    bool report(const char* name, bool ok, const char* yes, const char* no) const
    {
        print(std::string(name) + ": " + (ok ? yes : no));
        return ok;
    }

    PX3UpdaterUpgradeLogic& m_logic;
    // Refers to the caller's function, which must outlive this object; an empty one silences the
    // lines.
    const std::function<void(std::string const&)>& m_print;
    UpdateWizardMainWidget* m_wizard = nullptr;
    std::string m_prefix;
    bool m_waitedForReturn = false;
};

// The cast is unchecked: the name must belong to a button on the current page.
void click(HeadlessWizardPane& pane)
{
    static_cast<WDG::Button*>(pane.find("FirmwareUpdaterButtonAction"))->m_sigClicked.emit(nullptr);
    pane.repaint();
}

} // namespace

std::string UpdateRoadOutcome::text() const
{
    switch (kind) {
    case Kind::Success:
        return "success";
    case Kind::NoDevice:
        return "no device";
    case Kind::NoNewerFirmware:
        return "no newer firmware";
    case Kind::NotInUpdateMode:
        return "not in update mode";
    case Kind::Error:
        break;
    }
    return "error " + std::to_string(error);
}

UpdateRoadOutcome runUpdateRoad(PX3UpdaterUpgradeLogic& logic, UpdateRoadOptions const& options)
{
    ToolkitScope toolkit;
    auto wizard = std::make_shared<UpdateWizardMainWidget>("Oskara T3", "PX3", "PX3", "Oskara T3 Updater",
                                                           "OSKARA T3 UPDATER", "", "", "", "", "", "", "");
    LoggedLogic logged(logic, options.print);
    logged.run(*wizard);
    HeadlessWizardPane pane(wizard);

    UpdateRoadOutcome outcome;
    // Seeding the list keeps back() valid on the first pass and stops the starting page from being
    // listed twice.
    outcome.pages = {State::eNoDeviceConnected};
    auto installed = [&] { return pane.valueText("FirmwareUpdaterInstalledFirmwareRevisionValue"); };
    auto serial = [&] { return pane.valueText("FirmwareUpdaterSerialNumberValue"); };
    unsigned retries = 0;
    for (;;) {
        const State state = wizard->getState();
        if (state != outcome.pages.back()) {
            outcome.pages.push_back(state);
            if (state == State::eNoUpdateAvailable || state == State::eUpdateAvailable) {
                // Read before the click below, while the page still shows the device as it was
                // found.
                outcome.installedBefore = installed();
                outcome.serial = serial();
            }
        }
        switch (state) {
        case State::eNoDeviceConnected:
            // The kind is still its default, NoDevice.
            return outcome;
        case State::eNoUpdateAvailable:
            outcome.kind = UpdateRoadOutcome::Kind::NoNewerFirmware;
            return outcome;
        case State::eUpdateAvailable:
            click(pane);
            break;
        case State::eNoUpdateMode:
            // With retries = 1, the first visit clicks RETRY and a second visit ends here; with 0
            // the first visit ends the road. A retry that stays on this page adds no new entry to
            // pages.
            if (retries == options.retries) {
                outcome.kind = UpdateRoadOutcome::Kind::NotInUpdateMode;
                return outcome;
            }
            ++retries;
            if (options.beforeRetry)
                options.beforeRetry(retries);
            // Covers just the lines printed during the click; later ones, such as those from
            // ticks, carry no prefix.
            logged.setPrefix("RETRY " + std::to_string(retries) + ": ");
            click(pane);
            logged.setPrefix({});
            break;
        case State::eUpdating:
            HWA2::Clock::current().sleepFor(options.pollInterval);
            pane.tick();
            // The local state predates the tick, so the wizard is asked again. The result is
            // printed once, on the pass that leaves eUpdating.
            if (wizard->getState() != State::eUpdating)
                logged.print("worker result: " + std::to_string(wizard->getUpdateResult()));
            break;
        case State::eUpdateSuccessful:
        case State::eUpdateFailed:
            outcome.kind = state == State::eUpdateSuccessful ? UpdateRoadOutcome::Kind::Success
                                                             : UpdateRoadOutcome::Kind::Error;
            outcome.error = state == State::eUpdateFailed ? wizard->getUpdateResult() : 0;
            outcome.installedAfter = installed();
            outcome.serialAfter = serial();
            return outcome;
        }
    }
}

} // namespace ZQ::Testing
