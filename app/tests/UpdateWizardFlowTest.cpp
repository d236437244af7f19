// The wizard's pages and state machine on scripted callbacks: every transition is checked against
// the page table, with the texts as the user reads them.

#include "support/WizardFixture.h"

#include "VirtualClock.h"

#include "zq/app/SpinningProgressWheel.h"
#include "zq/wdg/Button.h"
#include "zq/wdg/Label.h"
#include "zq/wdg/MultilineLabel.h"

#include <boost/function/function_base.hpp>

#include <functional>
#include <sstream>
#include <vector>

namespace ZQ {
namespace {

using State = UpdateWizardMainWidget::eWizardState;
using TEST::FakeUpdateCallbacks;

// What a page shows, one item per page-table column.
const char* const kPageLooks[] = {
    "action RESCAN on | quit QUIT on | state (none) | icon on | wheel off stopped | focus true false | "
    "background info | icon error",
    "action <disabled> off | quit QUIT on | state success | icon on | wheel off stopped | focus false true | "
    "background ok | icon ok",
    "action UPDATE on | quit QUIT on | state fail | icon on | wheel off stopped | focus true false | "
    "background info | icon error",
    "action <disabled> off | quit QUIT off | state neutral | icon off | wheel on running | focus true false | "
    "background info | icon error",
    "action RETRY on | quit QUIT on | state neutral | icon on | wheel off stopped | focus true false | "
    "background error | icon error",
    "action <disabled> off | quit FINISH on | state success | icon on | wheel off stopped | focus false true | "
    "background ok | icon ok",
    "action <disabled> off | quit QUIT on | state neutral | icon on | wheel off stopped | focus false true | "
    "background error | icon error",
};

// Builds the label text that expectPage compares word for word. The error number only enters the
// text of eUpdateFailed: -2 reads "(error -2)", and on the other pages the argument has no effect.
std::string pageText(State page, int32_t error)
{
    switch (page) {
    case State::eNoDeviceConnected:
        return "Please connect your Oskara T3 and click RESCAN.";
    case State::eNoUpdateAvailable:
        return "Currently there is no newer firmware for your Oskara T3.";
    case State::eUpdateAvailable:
        return "A firmware update is available for your Oskara T3. To update the firmware now, close all internet "
               "browser software and click UPDATE. To update the firmware later, click QUIT.";
    case State::eUpdating:
        return "Please stand by while your Oskara T3 is being updated and do not disconnect it from USB.";
    case State::eNoUpdateMode:
        return "Your Oskara T3 failed to boot into firmware update mode and could not be properly updated. To boot "
               "your Oskara T3 into firmware update mode, please power-cycle it and click RETRY.";
    case State::eUpdateSuccessful:
        return "The firmware of your Oskara T3 was successfully updated.";
    case State::eUpdateFailed:
        return "An error occurred while updating your Oskara T3 (error " + std::to_string(error) +
               "). Please disconnect the Oskara T3, unpower it and quit the Oskara T3 Updater. Then reconnect the "
               "Oskara T3, restart Oskara T3 Updater and try performing the update again. Alternatively contact "
               "the ZQ Technical Support.";
    }
    // Reached only for a value outside the cases above. The switch has no default, so a compiler
    // that checks enum switches can point out a new page that has no text here.
    return {};
}

// One step of a scenario. play() runs `before`, then does what `what` says, and expectPage checks
// the page in `expected`. The table fills the fields by position, so a step that sets only the
// last flag passes {} for `before`, and reordering the fields would change the meaning of the
// rows.
struct tStep {
    enum eWhat { Start, Click, Tick, Worker } what;
    int32_t value; // Worker: the outcome it stores
    State expected;
    // Changes the fake's answers from this step on, before the click or tick that meets them. Left
    // empty, it is skipped.
    std::function<void(FakeUpdateCallbacks&)> before = {};
    // The click finds nothing new: no widget is repainted.
    bool repaintsNothing = false;
};

// One row of the table, played from a fresh wizard and a fresh fake. `setup` is called without a
// check, so a row must supply one: an empty std::function would throw.
struct tScenario {
    const char* name;
    std::function<void(FakeUpdateCallbacks&)> setup;
    // Each row begins with a Start step, because the clicks and ticks after it need the wizard to
    // be on screen.
    std::vector<tStep> steps;
    // Error number of page 6; revisions shown at the end (installed, serial).
    int32_t error = 0;
    // Null skips the closing check of both the installed revision and the serial number.
    const char* installedShown = nullptr;
    // How many times the main thread waited 5 s before reconnecting.
    size_t reconnectWaits = 0;
};

// 1.4.5 equals the newest revision that expectPage looks for, so the start ends on
// eNoUpdateAvailable. deviceOutdated is one revision behind, which makes the same start offer the
// update.
void deviceUpToDate(FakeUpdateCallbacks& fake)
{
    fake.connectNormal = {true};
    fake.installed = {"1.4.5"};
}
void deviceOutdated(FakeUpdateCallbacks& fake)
{
    fake.connectNormal = {true};
    fake.installed = {"1.4.4"};
}

// Shared by the rows whose setup calls deviceOutdated; with any other device the expected page
// would be wrong.
const tStep kStartOutdated{tStep::Start, 0, State::eUpdateAvailable};
const tStep kUpdate{tStep::Click, 0, State::eUpdating};
// A tick with no outcome stored: the wizard has to stay on the updating page.
const tStep kStillWriting{tStep::Tick, 0, State::eUpdating};

const tScenario kScenarios[] = {
    {"no device, RESCAN without and then with the device", [](FakeUpdateCallbacks& f) { f.connectNormal = {false}; },
     {{tStep::Start, 0, State::eNoDeviceConnected},
      {tStep::Click, 0, State::eNoDeviceConnected, {}, true},
      {tStep::Click, 0, State::eUpdateAvailable, deviceOutdated}},
     0, "1.4.4"},
    {"up to date at start", deviceUpToDate, {{tStep::Start, 0, State::eNoUpdateAvailable}}, 0, "1.4.5"},
    {"reset refused, RETRY finds no device, then one in update mode",
     [](FakeUpdateCallbacks& f) {
         deviceOutdated(f);
         // Set after deviceOutdated so that the device is found first and only the reset fails.
         // UPDATE then leads to eNoUpdateMode instead of the updating page.
         f.reset = {false};
     },
     {kStartOutdated,
      {tStep::Click, 0, State::eNoUpdateMode},
      {tStep::Click, 0, State::eNoUpdateMode,
       [](FakeUpdateCallbacks& f) {
           // Both ways of connecting have to fail for RETRY to find nothing and repaint nothing.
           // The next step turns on update mode alone, so the move to eUpdating there cannot come
           // from a device in normal mode.
           f.connectUpdate = {false};
           f.connectNormal = {false};
       },
       true},
      {tStep::Click, 0, State::eUpdating, [](FakeUpdateCallbacks& f) { f.connectUpdate = {true}; }}}},
    {"RETRY with the device back in normal mode resets it",
     [](FakeUpdateCallbacks& f) {
         deviceOutdated(f);
         // Two answers for two clicks: UPDATE meets the refusal, RETRY the reset that works.
         f.reset = {false, true};
     },
     {kStartOutdated, {tStep::Click, 0, State::eNoUpdateMode}, {tStep::Click, 0, State::eUpdating}}},
    {"RETRY whose reset is refused again stays",
     [](FakeUpdateCallbacks& f) {
         deviceOutdated(f);
         f.reset = {false};
     },
     {kStartOutdated, {tStep::Click, 0, State::eNoUpdateMode}, {tStep::Click, 0, State::eNoUpdateMode, {}, true}}},
    {"the worker cannot start",
     [](FakeUpdateCallbacks& f) {
         deviceOutdated(f);
         // The failure shows within the click itself: the wizard goes from the offer to
         // eUpdateFailed with error -1, and no tick is needed.
         f.performStarts = false;
     },
     {kStartOutdated, {tStep::Click, 0, State::eUpdateFailed}},
     -1},
    {"the download fails",
     deviceOutdated,
     {kStartOutdated, kUpdate, kStillWriting, kStillWriting, {tStep::Worker, -2, State::eUpdateFailed}},
     -2},
    {"written and back with the new revision",
     deviceOutdated,
     {kStartOutdated, kUpdate, kStillWriting,
      {tStep::Worker, 1, State::eUpdateSuccessful, [](FakeUpdateCallbacks& f) { f.installed = {"1.4.5"}; }}},
     0, "1.4.5"},
    {"written but back with the old revision",
     deviceOutdated,
     {kStartOutdated, kUpdate, {tStep::Worker, 1, State::eUpdateFailed}},
     1, "1.4.4"},
    {"written and back only after the second try",
     deviceOutdated,
     {kStartOutdated, kUpdate,
      {tStep::Worker, 1, State::eUpdateSuccessful,
       [](FakeUpdateCallbacks& f) {
           // The first reconnect fails and the second succeeds, with one 5 s wait between them,
           // hence the 1 at the end of the row.
           f.connectNormal = {false, true};
           f.installed = {"1.4.5"};
       }}},
     0, "1.4.5", 1},
    {"written but never back",
     deviceOutdated,
     {kStartOutdated, kUpdate,
      {tStep::Worker, 1, State::eUpdateFailed, [](FakeUpdateCallbacks& f) { f.connectNormal = {false}; }}},
     1, "1.4.4", 1},
    // A second unit on the bus, already at the new revision: only the updated one passes the check.
    {"written, another unit answers first and the updated one on the second try",
     deviceOutdated,
     {kStartOutdated, kUpdate,
      {tStep::Worker, 1, State::eUpdateSuccessful,
       [](FakeUpdateCallbacks& f) {
           // The first unit already reports 1.4.5, yet it counts as a miss because its serial
           // number differs. After one wait T3-000417 answers and the update passes.
           f.serials = {"T3-000999", "T3-000417"};
           f.installed = {"1.4.5"};
       }}},
     0, "1.4.5", 1},
    {"written, but only another unit answers (the updated one gone or still in update mode)",
     deviceOutdated,
     {kStartOutdated, kUpdate,
      {tStep::Worker, 1, State::eUpdateFailed,
       [](FakeUpdateCallbacks& f) {
           // With only the other serial number answering, both tries miss. The page ends on error
           // 1 and still shows 1.4.4 and T3-000417, not the values of the other unit.
           f.serials = {"T3-000999"};
           f.installed = {"1.4.5"};
       }}},
     1, "1.4.4", 1},
};

class UpdateWizardFlowTest : public TEST::WizardFixture {
protected:
    WDG::Label& valueLabel(const char* styleName)
    {
        // The cast gives null both when no widget has the style and when it is not a label. The
        // throw then fails the test with the style's name instead of dereferencing null.
        auto* label = dynamic_cast<WDG::Label*>(m_pane->findByStyle(styleName));
        if (!label)
            throw std::runtime_error(styleName);
        return *label;
    }
    std::string attribute(const WDG::Widget& widget, const char* name)
    {
        // An attribute that was never set comes back as "(none)", which keeps it apart from one
        // set to an empty string.
        const std::string* value = widget.getAttributes().find(zq::symbol(std::string(name)));
        return value ? *value : "(none)";
    }
    // The page as the table describes it.
    std::string look()
    {
        // Unlike in valueLabel, these casts are unchecked: the names must belong to two buttons
        // and the wheel.
        auto& action = static_cast<WDG::Button&>(widget("FirmwareUpdaterButtonAction"));
        auto& quit = static_cast<WDG::Button&>(widget("FirmwareUpdaterButtonQuit"));
        auto& wheel = static_cast<SpinningProgressWheel&>(widget("FirmwareUpdaterSpinningProgressWheel"));
        auto onOff = [](bool on) { return on ? "on" : "off"; };
        std::ostringstream out;
        // The wording, order and separators must match kPageLooks character for character, so a
        // new column has to be added in both places.
        out << "action " << action.getText() << ' ' << onOff(action.isActive()) << " | quit " << quit.getText() << ' '
            << onOff(quit.isActive()) << " | state "
            << attribute(valueLabel("FirmwareUpdaterInstalledFirmwareRevisionValue"), "state") << " | icon "
            << onOff(widget("FirmwareUpdaterInfoPanelIcon").isActive()) << " | wheel " << onOff(wheel.isActive())
            << (wheel.isRunning() ? " running" : " stopped") << " | focus " << attribute(action, "hasFocus") << ' '
            << attribute(quit, "hasFocus") << " | background " << attribute(widget("FirmwareUpdaterInfoPanel"), "background")
            << " | icon " << attribute(widget("FirmwareUpdaterInfoPanelIcon"), "icon");
        return out.str();
    }
    void expectPage(State page, int32_t error, bool overlayHidden, const std::string& context)
    {
        EXPECT_EQ(m_wizard->getState(), page) << context;
        // The page number is the index into the table, so the rows have to stay in the order of
        // the enum: eUpdating is 3 and reads the row with the running wheel.
        EXPECT_EQ(look(), kPageLooks[page]) << context;
        EXPECT_EQ(static_cast<WDG::MultilineLabel&>(widget("FirmwareUpdaterInfoPanelLabel")).getText(),
                  pageText(page, error))
            << context;
        EXPECT_EQ(widget("FirmwareUpdaterFirmwarePanelDeviceImageOverlay").isActive(), !overlayHidden) << context;
        EXPECT_EQ(valueLabel("FirmwareUpdaterNewestFirmwareRevisionValue").getText(), "1.4.5") << context;
    }
    // The area repainted after the step.
    int64_t play(const tStep& step)
    {
        // Runs ahead of the action so that the click or tick already meets the changed answers.
        if (step.before)
            step.before(m_fake);
        switch (step.what) {
        case tStep::Start:
            start();
            break;
        case tStep::Click:
            // Goes through the button's signal rather than calling onAction, so the connection
            // between the two is tested as well.
            static_cast<WDG::Button&>(widget("FirmwareUpdaterButtonAction")).m_sigClicked.emit(nullptr);
            break;
        case tStep::Worker:
            // Storing the outcome changes no page by itself; the wizard picks it up on the next
            // tick, hence the fall through.
            m_fake.finishWorker(step.value);
            [[fallthrough]];
        case tStep::Tick:
            return Testing::HeadlessWizardPane::area(m_pane->tick());
        }
        // Start and Click end here. An area of 0 means that the step left nothing to paint.
        return Testing::HeadlessWizardPane::area(m_pane->repaint());
    }

    HWA2::Testing::VirtualClock m_clock;
};

TEST_F(UpdateWizardFlowTest, ScenariosFollowThePageTable)
{
    for (const tScenario& scenario : kScenarios) {
        m_pane.reset();
        m_wizard = TEST::makeWizard();
        // Setups assign only the answers they care about, so the fake must be back at its defaults
        // before each one. The clock is not replaced, which is why its earlier sleeps are counted
        // below.
        m_fake = {};
        scenario.setup(m_fake);
        const size_t sleepsBefore = m_clock.sleeps().size();
        bool overlayHidden = false;
        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            const tStep& step = scenario.steps[i];
            const std::string context = std::string(scenario.name) + ", step " + std::to_string(i);
            const int64_t repainted = play(step);
            if (step.repaintsNothing) {
                EXPECT_EQ(repainted, 0) << context;
            }
            // Once a page with a found device has been expected, the overlay stays hidden for the
            // rest of the scenario, even if the device is lost later. In the first row the flag
            // runs false, false, true.
            overlayHidden = overlayHidden || step.expected == State::eNoUpdateAvailable ||
                            step.expected == State::eUpdateAvailable;
            expectPage(step.expected, scenario.error, overlayHidden, context);
        }
        std::vector<HWA2::Clock::Duration> waits = m_clock.sleeps();
        waits.erase(waits.begin(), waits.begin() + long(sleepsBefore));
        // Compares the whole list: with reconnectWaits at 0 it must be empty, so an unexpected
        // wait fails too, as does one of another length.
        EXPECT_EQ(waits, std::vector<HWA2::Clock::Duration>(scenario.reconnectWaits, std::chrono::seconds(5)))
            << scenario.name;
        if (scenario.installedShown) {
            EXPECT_EQ(valueLabel("FirmwareUpdaterInstalledFirmwareRevisionValue").getText(), scenario.installedShown)
                << scenario.name;
            EXPECT_EQ(valueLabel("FirmwareUpdaterSerialNumberValue").getText(), "T3-000417") << scenario.name;
        }
    }
}

TEST_F(UpdateWizardFlowTest, WithoutADeviceOnlyTheOfferedRevisionShows)
{
    start();
    EXPECT_EQ(valueLabel("FirmwareUpdaterInstalledFirmwareRevisionValue").getText(), "-");
    EXPECT_EQ(valueLabel("FirmwareUpdaterSerialNumberValue").getText(), "-");
    EXPECT_EQ(valueLabel("FirmwareUpdaterNewestFirmwareRevisionValue").getText(), "1.4.5");
}

// The button is pressed on the offer page and counts one quit. On the updating page QUIT is
// inactive, so onQuit is called directly to show that the wizard itself refuses, and the count
// stays at 1.
TEST_F(UpdateWizardFlowTest, QuitAsksTheApplicationExceptWhileUpdating)
{
    deviceOutdated(m_fake);
    int quits = 0;
    m_wizard->setQuitFunction([&] { ++quits; });
    start();
    auto& quit = static_cast<WDG::Button&>(widget("FirmwareUpdaterButtonQuit"));
    quit.m_sigClicked.emit(nullptr);
    EXPECT_EQ(quits, 1);
    m_wizard->onAction();
    // Stops the test here if the update did not start, since the last check would then prove
    // nothing.
    ASSERT_EQ(m_wizard->getState(), State::eUpdating);
    m_wizard->onQuit();
    EXPECT_EQ(quits, 1);
}

// The wheel steps on every second tick: the first leaves the attribute unset, the second sets S1.
// The third tick finds the outcome -2 and ends the run.
TEST_F(UpdateWizardFlowTest, TheWheelTurnsOnTheTicksWhileTheWorkerRuns)
{
    deviceOutdated(m_fake);
    start();
    m_wizard->onAction();
    auto& wheel = widget("FirmwareUpdaterSpinningProgressWheel");
    m_pane->tick();
    EXPECT_EQ(attribute(wheel, "step"), "(none)");
    m_pane->tick();
    EXPECT_EQ(attribute(wheel, "step"), "S1");
    // The timer is re-armed on every tick until the result arrives, and then no more.
    m_fake.finishWorker(-2);
    m_pane->tick();
    EXPECT_EQ(m_wizard->getState(), State::eUpdateFailed);
    EXPECT_TRUE(m_pane->pane().getTimers().empty());
}

TEST_F(UpdateWizardFlowTest, AnEmptyCallbackRaisesTheWrappersError)
{
    // The five callbacks are empty boost functions, and calling one throws
    // boost::bad_function_call. The wizard has to let that exception through to the caller.
    EXPECT_THROW(m_wizard->run({}, {}, {}, {}, {}), boost::bad_function_call);
}

} // namespace
} // namespace ZQ
