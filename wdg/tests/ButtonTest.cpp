// The button's signals: presses, clicks, repeats, hovering and key activation; and the signals'
// rules for handlers that connect or disconnect.

#include "StyledPaneFixture.h"

#include "zq/apx/EventCodes.h"
#include "zq/wdg/Button.h"
#include "zq/wdg/WidgetEventCodes.h"

#include <thread>

namespace ZQ::WDG {
namespace {

using FND::Point;

// A mouse code combines the action with the number of the mouse button; the tests use 1 for the
// primary button and 2 for the secondary one.
constexpr uint32_t kPressed = widgetMouseCode(eWidgetMousePressed, 1);
constexpr uint32_t kReleased = widgetMouseCode(eWidgetMouseReleased, 1);
constexpr uint32_t kClicked = widgetMouseCode(eWidgetMouseClicked, 1);
constexpr uint32_t kDoublePressed = widgetMouseCode(eWidgetMouseDoubleClicked, 1);
constexpr uint32_t kSecondaryClicked = widgetMouseCode(eWidgetMouseClicked, 2);

// Connects one recording handler to each signal listed in SetUp. The tests then feed events
// straight into the button and compare the names in m_events, which also fixes the order in which
// the signals fire.
class ButtonTest : public TEST::StyledPaneFixture {
protected:
    void SetUp() override
    {
        StyledPaneFixture::SetUp();
        m_pane.setRoot(m_root, "root");
        m_root->insertChildWidget(m_button, "action");
        m_button->style("RESCAN", nullptr);
        record(m_button->m_sigPressed, "pressed");
        record(m_button->m_sigClicked, "clicked");
        record(m_button->m_sigClickedAlternate, "alternate");
        record(m_button->m_sigEntered, "entered");
        record(m_button->m_sigSecondaryClicked, "secondary");
        record(m_button->m_sigRepeat, "repeat");
        record(m_button->m_sigHoverElapsed, "hover");
        record(m_button->m_sigLeft, "left");
        record(m_button->m_sigReleased, "released");
    }
    // One template serves signals with different argument lists: the overloads of describe decide
    // what is added to the name.
    template <typename... Args> void record(Signal<Args...>& signal, std::string name)
    {
        // The name is captured by value because the handler runs long after this call has
        // returned.
        signal.connect([this, name](Args... args) { m_events.push_back(name + describe(args...)); });
    }
    static std::string describe() { return ""; }
    // Writes the top byte of the modifiers, the source and the double mark, so 0x20000000 shows as
    // 32. The defaulted point lets the same overload serve signals with and without a position.
    static std::string describe(const Button::tSignalData* data, const Point& = Point())
    {
        return "(" + std::to_string(data->modifiers >> 24) + "," + std::to_string(int(data->source)) + "," +
               (data->isDouble ? "double" : "single") + ")";
    }
    static std::string describe(const APX::MouseEventData*) { return ""; }
    // Empties the record while returning it, so each expectation sees only what happened since the
    // previous take.
    std::vector<std::string> take() { return std::exchange(m_events, {}); }
    void mouse(uint32_t code, uint32_t modifiers = 0)
    {
        // The event data lives only for the duration of this call, which is enough because the
        // handlers turn it into text at once.
        APX::MouseEventData data;
        data.modifiers = modifiers;
        data.position = Point(3, 4);
        m_button->onMouse(code, &data);
    }
    // A tick is one run of the pane's timers, so the tests count runs and do not wait for real
    // time.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            m_pane.executeTimers();
    }

    std::shared_ptr<TEST::Box> m_root = std::make_shared<TEST::Box>();
    std::shared_ptr<Button> m_button = std::make_shared<Button>();
    std::vector<std::string> m_events;
};

using Events = std::vector<std::string>;

TEST_F(ButtonTest, StylingMakesItHoverableAndSetsTheText)
{
    EXPECT_TRUE(m_button->getFlags() & Widget::eFlagHoverable);
    EXPECT_EQ(m_button->getText(), "RESCAN");
    EXPECT_EQ(m_button->getClass(), zq::symbol(std::string("Button")));
}

TEST_F(ButtonTest, AHeldButtonRepeatsAfterTheDelayThenEveryInterval)
{
    mouse(kPressed, 0x20000000);
    EXPECT_EQ(take(), (Events{"pressed(32,1,single)"}));
    // The first repeat needs five ticks. Four stay silent, the fifth fires, and from then on one
    // repeat comes with each tick.
    ticks(4);
    EXPECT_TRUE(take().empty());
    ticks(1);
    EXPECT_EQ(take(), (Events{"repeat"}));
    ticks(2);
    EXPECT_EQ(take(), (Events{"repeat", "repeat"}));
    // Released outside the button: no click, and the repeats stop.
    mouse(kReleased);
    // Ten ticks are more than the initial delay of five, so a timer that was still armed would
    // show up here.
    ticks(10);
    EXPECT_EQ(take(), (Events{"released"}));
}

TEST_F(ButtonTest, AClickStopsTheRepeatsAndFiresClicked)
{
    mouse(kPressed);
    // No release event is sent in this test, so the click alone has to stop the repeats.
    mouse(kClicked, 0x10000000);
    ticks(10);
    EXPECT_EQ(take(), (Events{"pressed(0,1,single)", "clicked(16,1,single)"}));
    // The secondary click logs its bare name, since describe adds nothing for its arguments, and
    // it needs no press before it.
    mouse(kSecondaryClicked);
    EXPECT_EQ(take(), (Events{"secondary"}));
}

TEST_F(ButtonTest, ADoublePressClicksAtOnceAndMarksTheFollowingClick)
{
    // The press of a double click emits clicked without waiting for the click event. It also
    // leaves a mark that the next click uses up, so of the two clicks below the first is double
    // and the second single.
    mouse(kDoublePressed);
    EXPECT_EQ(take(), (Events{"pressed(0,1,double)", "clicked(0,1,double)"}));
    mouse(kClicked);
    mouse(kClicked);
    EXPECT_EQ(take(), (Events{"clicked(0,1,double)", "clicked(0,1,single)"}));

    // With this option the double press emits the alternate signal in place of clicked.
    m_button->setAlternateOnDouble(true);
    mouse(kDoublePressed);
    EXPECT_EQ(take(), (Events{"pressed(0,1,double)", "alternate(0,1,double)"}));
}

TEST_F(ButtonTest, HoveringArmsATimerOnlyWithADelay)
{
    // No hover delay is set yet, so entering emits its signal but must leave the pane without
    // timers.
    mouse(APX::eEventMouseEnter);
    mouse(APX::eEventMouseLeave);
    EXPECT_TRUE(m_pane.getTimers().empty());
    EXPECT_EQ(take(), (Events{"entered", "left"}));

    m_button->setHoverDelay(3);
    mouse(APX::eEventMouseEnter);
    ticks(3);
    EXPECT_EQ(take(), (Events{"entered", "hover"}));
    // Leaving before the delay stops the timer without the hover signal.
    mouse(APX::eEventMouseEnter);
    // One tick of three has passed when the mouse leaves. The five that follow would complete the
    // delay if the timer still ran.
    ticks(1);
    mouse(APX::eEventMouseLeave);
    ticks(5);
    EXPECT_EQ(take(), (Events{"entered", "left"}));
    // A press while the hover timer runs ends the hover first.
    mouse(APX::eEventMouseEnter);
    // No tick has run since the mouse entered, so the hover signal seen here comes from the press
    // and precedes pressed.
    mouse(kPressed);
    EXPECT_EQ(take(), (Events{"entered", "hover", "pressed(0,1,single)"}));
}

TEST_F(ButtonTest, ReturnActivatesByTheKeyActivationMode)
{
    // The top byte of the key carries the modifiers, so 0x10000005 is key 5 with 16 in the signal
    // data. Key 5 is consumed even in the mode that emits nothing, whereas key 6 is left for
    // others.
    struct {
        Button::eKeyActivation mode;
        uint32_t key;
        bool consumed;
        Events events;
    } const cases[] = {
        {Button::eKeyActivationNone, 5, true, {}},
        {Button::eKeyActivationClicked, 0x10000005, true, {"clicked(16,1,single)"}},
        {Button::eKeyActivationClickedAlternate, 5, true, {"alternate(0,1,single)"}},
        {Button::eKeyActivationClicked, 6, false, {}},
    };
    for (const auto& c : cases) {
        m_button->setKeyActivation(c.mode);
        APX::KeyEventData key;
        key.key = c.key;
        key.first = true;
        EXPECT_EQ(m_button->onKey(APX::eEventKeyDown, &key), c.consumed) << c.key;
        EXPECT_EQ(take(), c.events) << c.key;
    }
    APX::KeyEventData returnKey;
    returnKey.key = 5;
    // Only the key-down code activates the button; the same key under another event code is not
    // consumed.
    EXPECT_FALSE(m_button->onKey(APX::eEventKeyDown + 1, &returnKey));
}

TEST(Signal, AHandlerThatChangesTheListDoesNotChangeTheRunningEmission)
{
    Signal<int> signal;
    std::vector<std::string> calls;
    // The first handler refers to this variable before the second connection exists, so it is
    // filled in below, ahead of the first emission.
    Signal<int>::Connection second = 0;
    signal.connect([&](int v) {
        calls.push_back("first" + std::to_string(v));
        signal.disconnect(second);
        signal.connect([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    second = signal.connect([&](int v) { calls.push_back("second" + std::to_string(v)); });
    // The first handler disconnects the second and adds a late one while the emission runs. The
    // running emission keeps the list it started with, so second1 is still called and no late1
    // appears.
    signal.emit(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "second1"}));
    calls.clear();
    // The second handler is gone now and one late handler is in place. The one added during this
    // emission has to wait again, so late2 appears once.
    signal.emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first2", "late2"}));
}

TEST(Signal, ThreadsMayConnectAndDisconnectWhileItEmits)
{
    Signal<> signal;
    // The counter is atomic because the handlers that raise it are connected and removed by
    // another thread.
    std::atomic<int> calls{0};
    std::thread other([&] {
        for (int i = 0; i < 2000; ++i)
            signal.disconnect(signal.connect([&] { ++calls; }));
    });
    for (int i = 0; i < 2000; ++i)
        signal.emit();
    // How many calls happened during the race is unpredictable, so the thread is joined and the
    // counter reset before the exact count is checked.
    other.join();
    const auto connection = signal.connect([&] { ++calls; });
    calls = 0;
    signal.emit();
    signal.disconnect(connection);
    // The handler is disconnected by now, so this emission adds nothing and the count stays at
    // one.
    signal.emit();
    EXPECT_EQ(calls.load(), 1);
}

} // namespace
} // namespace ZQ::WDG
