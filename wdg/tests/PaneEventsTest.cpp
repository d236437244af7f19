/*
 * Feeds raw pointer, wheel, key, text and timer input to a pane and checks which widget receives
 * what, in which order and in whose coordinates. The fixture's helpers build an event record and
 * pass it to the pane's onEvent; recording widgets store each mouse call for themselves and also
 * append a line to one shared log, which shows the order between widgets. Tests that change
 * z-order, enabled or active state, or add widgets run forceAlign before the next hit test, since
 * the pane's update is not called here. Pressed widget, hover, focus and input holder live in the
 * pane and carry over from one call to the next, so the order of the calls within a test matters.
 */
#include "zq/apx/EventCodes.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/Widget.h"
#include "zq/wdg/WidgetEventCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ZQ::WDG;
using namespace ZQ::APX;
using ZQ::FND::Point;

namespace {

// Codes of one button lie 6 apart from action to action, and the right button's code is the left
// one's plus 1: the left release is 100002 + 6 = 100008, the right release 100009.
const uint32_t kLeftPress = widgetMouseCode(eWidgetMousePressed, eMouseButtonLeft);        // 100002
const uint32_t kRightPress = widgetMouseCode(eWidgetMousePressed, eMouseButtonRight);      // 100003
const uint32_t kLeftRelease = widgetMouseCode(eWidgetMouseReleased, eMouseButtonLeft);     // 100008
const uint32_t kRightRelease = widgetMouseCode(eWidgetMouseReleased, eMouseButtonRight);   // 100009
const uint32_t kLeftClick = widgetMouseCode(eWidgetMouseClicked, eMouseButtonLeft);        // 100014
const uint32_t kLeftDouble = widgetMouseCode(eWidgetMouseDoubleClicked, eMouseButtonLeft); // 100020
const uint32_t kLeftDrag = widgetMouseCode(eWidgetMouseDragged, eMouseButtonLeft);         // 100026

// Tells onMouse whether the record may be cast to MouseButtonEventData. Presses, releases, clicks
// and double clicks pass; a drag (100026) and the plain pointer codes such as 1002 do not, because
// those are not treated as button records.
bool carriesButton(uint32_t code)
{
    return code >= eWidgetMousePressed && code < eWidgetMouseDragged;
}

// Test widget that keeps what it receives. The flags and the callback let a test choose its
// answers: filter, takesKeys and repeat are all off at first, so by default it takes part in hit
// tests and refuses keys.
struct Recorder : Widget {
    struct Call {
        uint32_t code;
        Point position;
        uint32_t button;
        uint32_t state;
    };

    Recorder(std::string widgetName, std::vector<std::string>* sharedLog)
        : name(std::move(widgetName)), log(sharedLog)
    {
    }
    zq::symbol getClass() const override { return zq::symbol(std::string("Recorder")); }
    bool filterMouseEvent(bool, uint32_t, MouseEventData*) override { return filter; }
    void onMouse(uint32_t code, MouseEventData* event) override
    {
        // Button and state stay 0 for codes without a button, so a 0 there says nothing about what
        // the event held.
        Call call{code, event->position, 0, 0};
        if (carriesButton(code)) {
            call.button = static_cast<MouseButtonEventData*>(event)->button;
            call.state = static_cast<MouseButtonEventData*>(event)->state;
        }
        calls.push_back(call);
        if (log)
            log->push_back(name + ":" + std::to_string(code));
        // Runs last, after the call is recorded: the callback may take this widget out of the
        // tree, and nothing here touches a member afterwards.
        if (onCode)
            onCode(code);
    }
    void onWheel(MouseWheelEventData* event) override
    {
        // The record is copied because the test looks at it after the event is over. The base call
        // below carries the wheel on to the parent; without it the root would record nothing.
        wheels.push_back(*event);
        Widget::onWheel(event);
    }
    bool onKey(uint32_t code, KeyEventData*) override
    {
        if (log)
            log->push_back(name + ":key" + std::to_string(code));
        // False lets the pane ask the next widget in line; true ends the search and becomes the
        // result of onEvent.
        return takesKeys;
    }
    void onTimer() override
    {
        ++timerCalls;
        // Re-arms from inside the callback, so the next firing comes one tick later and not within
        // the same tick.
        if (repeat)
            setTimer(1);
    }
    void set(eFlag flag) { setFlag(flag, true); }

    std::vector<uint32_t> codes() const
    {
        std::vector<uint32_t> out;
        for (const auto& c : calls)
            out.push_back(c.code);
        return out;
    }

    std::string name;
    // Not owned and may be null; it has to outlive the widget.
    std::vector<std::string>* log;
    std::vector<Call> calls;
    std::vector<MouseWheelEventData> wheels;
    std::function<void(uint32_t)> onCode;
    bool filter = false;
    bool takesKeys = false;
    bool repeat = false;
    int timerCalls = 0;
};

// Replaces two hooks of the pane with plain records, so a test can see that a click asked for key
// focus or switched modal key input without the base versions running.
struct CountingPane : Pane {
    void setKeyFocus() override { ++keyFocusCalls; }
    void setModalKeyInput(bool on) override { modalKeyInput.push_back(on); }
    int keyFocusCalls = 0;
    std::vector<bool> modalKeyInput;
};

// A 100 × 100 root with two 30 × 30 children side by side: a at (10, 10), b at (50, 10).
class PaneEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        pane.setSize({100, 100});
        root = make("root");
        a = add(root, "a", {10, 10}, {30, 30});
        b = add(root, "b", {50, 10}, {30, 30});
        pane.setRoot(root, "root");
    }

    std::shared_ptr<Recorder> make(const std::string& name) { return std::make_shared<Recorder>(name, &log); }
    // Inserts first and places afterwards; the position is relative to the parent. After the first
    // setRoot a caller has to run forceAlign before it relies on the new widget in a hit test.
    std::shared_ptr<Recorder> add(const std::shared_ptr<Widget>& parent, const std::string& name, Point pos,
                                  Point size)
    {
        auto w = make(name);
        parent->insertChildWidget(w, name);
        w->setPos(pos);
        w->setSize(size);
        return w;
    }

    // Sends one button event in pane coordinates and returns whether the pane handled it. A double
    // click is the same event with another state, not a separate code.
    bool button(Point p, eMouseButtonState state, eMouseButton which = eMouseButtonLeft)
    {
        MouseButtonEventData e;
        e.position = p;
        e.button = which;
        e.state = state;
        return pane.onEvent(eEventMouseButton, &e);
    }
    bool press(Point p, eMouseButton which = eMouseButtonLeft)
    {
        return button(p, eMouseButtonPressed, which);
    }
    bool release(Point p, eMouseButton which = eMouseButtonLeft)
    {
        return button(p, eMouseButtonReleased, which);
    }
    bool pointer(uint32_t code, Point p)
    {
        MouseEventData e;
        e.position = p;
        return pane.onEvent(code, &e);
    }
    bool move(Point p) { return pointer(eEventMouseMove, p); }
    bool drag(Point p) { return pointer(eEventMouseDrag, p); }
    // Empties the three standing recorders and the shared log. Widgets a test adds itself keep
    // their calls, and wheel records stay as well.
    void clearCalls()
    {
        for (auto* w : {root.get(), a.get(), b.get()})
            w->calls.clear();
        log.clear();
    }

    // Declared before the pane and the widgets so that it is destroyed after them; the recorders
    // hold a bare pointer to it.
    std::vector<std::string> log;
    CountingPane pane;
    std::shared_ptr<Recorder> root, a, b;
};

using Codes = std::vector<uint32_t>;

} // namespace

TEST_F(PaneEvents, AClickNeedsTheReleaseOverThePressedWidget)
{
    // Both cases press at (15, 20) inside a. The first release is 5 pixels away but still inside a
    // and gives a click; the second is over b and gives none, though a still gets the release.
    struct Case {
        Point releaseAt;
        Codes expected;
    } cases[] = {
        {{20, 25}, {kLeftPress, kLeftRelease, kLeftClick}},
        {{60, 25}, {kLeftPress, kLeftRelease}},
    };
    for (const auto& c : cases) {
        clearCalls();
        EXPECT_TRUE(press({15, 20}));
        EXPECT_EQ(pane.getPressed(), a.get());
        EXPECT_TRUE(a->isDown());
        EXPECT_TRUE(release(c.releaseAt));
        EXPECT_EQ(a->codes(), c.expected);
        EXPECT_TRUE(b->calls.empty());
        EXPECT_EQ(pane.getPressed(), nullptr);
        EXPECT_FALSE(a->isDown());
        // The press in a's coordinates with the state received; the release at the pointer, state 2.
        ASSERT_GE(a->calls.size(), 2u);
        EXPECT_EQ(a->calls[0].position, Point(5, 10));
        EXPECT_EQ(a->calls[0].button, eMouseButtonLeft);
        EXPECT_EQ(a->calls[0].state, eMouseButtonPressed);
        // Subtracts a's origin (10, 10). The release at (60, 25) becomes (50, 15), outside a's 30
        // × 30: a captured release is not clamped to the widget.
        EXPECT_EQ(a->calls[1].position, Point(c.releaseAt.x - 10, c.releaseAt.y - 10));
        EXPECT_EQ(a->calls[1].state, eMouseButtonReleased);
    }
}

TEST_F(PaneEvents, ADoubleClickDeliversTheDoublePressAndNoClickOnItsRelease)
{
    press({20, 20});
    release({20, 20});
    // The second press of a double click arrives as its own state. The pane sends a the usual
    // press and then the double click, and remembers the state until the release, which is why no
    // second click follows.
    button({20, 20}, eMouseButtonDoubleClick);
    EXPECT_TRUE(pane.isDoubleClick());
    release({20, 20});
    EXPECT_FALSE(pane.isDoubleClick());
    EXPECT_EQ(a->codes(),
              Codes({kLeftPress, kLeftRelease, kLeftClick, kLeftPress, kLeftDouble, kLeftRelease}));
    // Index 3 is the second press; it carries the double-click state it came with, not the plain
    // pressed state.
    EXPECT_EQ(a->calls[3].state, eMouseButtonDoubleClick);
    // The next single press clicks again.
    a->calls.clear();
    press({20, 20});
    release({20, 20});
    EXPECT_EQ(a->codes(), Codes({kLeftPress, kLeftRelease, kLeftClick}));
}

TEST_F(PaneEvents, ThePressedWidgetCapturesTheSecondButtonAndEveryReleaseReleasesBoth)
{
    press({20, 20}, eMouseButtonLeft);
    // This press is over b, yet goes to a because a is already pressed. The hover is tracked apart
    // from that and moves to b.
    press({60, 20}, eMouseButtonRight);
    EXPECT_EQ(pane.getPressed(), a.get());
    EXPECT_EQ(pane.getHover(), b.get());
    // One release ends both buttons: a gets a left and then a right release. Neither becomes a
    // click, as the pointer is over b.
    release({60, 20}, eMouseButtonRight);
    EXPECT_EQ(a->codes(), Codes({kLeftPress, kRightPress, kLeftRelease, kRightRelease}));
    EXPECT_EQ(a->calls[3].button, eMouseButtonRight);
    EXPECT_TRUE(b->calls.empty());
    EXPECT_FALSE(pane.isButtonPressed(eMouseButtonLeft));
    EXPECT_FALSE(pane.isButtonPressed(eMouseButtonRight));
}

TEST_F(PaneEvents, DisabledAndInactiveWidgetsAreSkippedByTheHitTestAndAPressOnNothingLeavesNoPressedWidget)
{
    a->setEnabled(false);
    b->setActive(false);
    pane.forceAlign();
    for (Point p : {Point(20, 20), Point(60, 20)}) {
        press(p);
        EXPECT_EQ(pane.getPressed(), root.get()); // the press falls through to the parent
        release(p);
    }
    EXPECT_TRUE(a->calls.empty());
    EXPECT_TRUE(b->calls.empty());

    // Now a, b and root are all out of the hit test, so nobody is pressed. The pane still reports
    // both events as handled, while the shared log stays empty.
    root->setEnabled(false);
    pane.forceAlign();
    clearCalls();
    EXPECT_TRUE(press({60, 20}));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pane.getPressed(), nullptr);
    EXPECT_TRUE(release({60, 20}));
    EXPECT_TRUE(log.empty());
}

TEST_F(PaneEvents, AFilteringWidgetGetsNothingFurtherAndTheEnteredWidgetHearsTheLeave)
{
    move({20, 20});
    EXPECT_EQ(a->codes(), Codes({eEventMouseEnter, eEventMouseMove}));
    // From here a filters. Unlike a disabled widget, it does not let the event fall through to its
    // parent: the pointer events below reach neither a nor root.
    a->filter = true;
    a->calls.clear();
    EXPECT_TRUE(move({22, 22}));
    // Since a had received an enter before, it gets the matching leave even though it filters; the
    // hover then becomes empty.
    EXPECT_EQ(a->codes(), Codes({eEventMouseLeave}));
    EXPECT_EQ(pane.getHover(), nullptr);
    a->calls.clear();
    press({22, 22});
    release({22, 22});
    EXPECT_TRUE(a->calls.empty());
    EXPECT_TRUE(root->calls.empty());
    EXPECT_EQ(pane.getPressed(), nullptr);
}

TEST_F(PaneEvents, PointerMovesSendEnterAndLeaveInEachReceiversCoordinates)
{
    move({20, 20});
    move({60, 30});
    move({90, 90});
    // The old hover's leave comes before the new one's enter, and the move follows the enter.
    // Codes are 1004 enter, 1002 move, 1005 leave. The root hears nothing while the pointer is
    // over its children and gets its enter once it is the target itself.
    EXPECT_EQ(log, std::vector<std::string>({"a:1004", "a:1002", "a:1005", "b:1004", "b:1002", "b:1005",
                                             "root:1004", "root:1002"}));
    // With b at (50, 10), the pointer (60, 30) becomes (10, 20). Index 2 is the leave, sent when
    // the pointer was already at (90, 90), hence (40, 80).
    EXPECT_EQ(b->calls[0].position, Point(10, 20));
    EXPECT_EQ(b->calls[2].position, Point(40, 80)); // the leave at the new pointer position
    EXPECT_EQ(root->calls[0].position, Point(90, 90));

    // Relative moves reach the hover widget with the record unchanged.
    MouseRelativeMoveEventData relative;
    relative.position = {90, 90};
    pane.onEvent(eEventMouseRelativeMove, &relative);
    EXPECT_EQ(root->calls.back().code, unsigned(eEventMouseRelativeMove));

    // The pointer leaving the view; entering sets the hover but delivers nothing.
    clearCalls();
    pointer(eEventMouseLeave, {150, 150});
    EXPECT_EQ(log, std::vector<std::string>({"root:1005"}));
    EXPECT_EQ(pane.getHover(), nullptr);
    pointer(eEventMouseEnter, {20, 20});
    EXPECT_EQ(pane.getHover(), a.get());
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(pane.getLastPointerPosition(), Point(20, 20));
}

TEST_F(PaneEvents, OnlyHoverableWidgetsAreRepaintedWhenTheHoverComesOrGoes)
{
    a->setCanOver(true);
    pane.forceAlign();
    // Takes out the aspects raised by the setup, so that a nonzero result below can come only from
    // the hover.
    for (auto* w : {root.get(), a.get(), b.get()})
        w->exchangeInvalidAspects();
    move({20, 20});
    EXPECT_NE(a->exchangeInvalidAspects(), 0u);
    move({60, 20});
    EXPECT_NE(a->exchangeInvalidAspects(), 0u); // the old hover
    // The hover is now b, but b was not made hoverable, so gaining it raises no repaint.
    EXPECT_EQ(b->exchangeInvalidAspects(), 0u);
    a->setEnabled(false);
    b->setEnabled(false);
    pane.forceAlign();
    a->exchangeInvalidAspects();
    // Set directly, because a hit test would skip the disabled widget and never reach this case.
    pane.setOver(a);
    EXPECT_EQ(a->exchangeInvalidAspects(), 0u); // hoverable but disabled
}

TEST_F(PaneEvents, OverlappingSiblingsGoByZIndexThenByInsertion)
{
    struct Case {
        int zFirst, zSecond;
        int winner; // 0 first, 1 second
    } cases[] = {{0, 0, 1}, {5, 0, 0}, {0, 5, 1}, {-1, -2, 0}};
    for (const auto& c : cases) {
        // The two cover x 0 to 40, y 50 to 90 and x 20 to 60, y 60 to 100; the probe at (30, 70)
        // lies in both. With equal z the later one wins, otherwise the higher z, also among
        // negatives: -1 beats -2.
        auto first = add(root, "first", {0, 50}, {40, 40});
        auto second = add(root, "second", {20, 60}, {40, 40});
        first->setZIndex(c.zFirst);
        second->setZIndex(c.zSecond);
        pane.forceAlign();
        MouseEventData e;
        e.position = {30, 70};
        const auto hit = pane.filterMouseEventAndLocateTarget(eEventMouseMove, &e);
        EXPECT_FALSE(hit.first);
        EXPECT_EQ(hit.second.get(), c.winner == 0 ? first.get() : second.get())
            << c.zFirst << " " << c.zSecond;
        // Removes both widgets of this case so the next starts with a and b alone. The end is read
        // again for the second removal because the first changed the list.
        root->eraseChild(root->getChildren().end() - 1);
        root->eraseChild(root->getChildren().end() - 1);
    }
}

TEST_F(PaneEvents, OverlaysAreHitBeforeTheTreeAndWithoutAnyHitTheResultIsEmpty)
{
    auto cover = add(root, "cover", {0, 0}, {100, 100});
    cover->setZIndex(10);
    // A child of a at pane position (10, 10) to (20, 20). The cover, with z 10 over the whole
    // root, would win at (15, 15) if the overlay list were not searched first; at (30, 30) the
    // overlay is missed and the cover wins.
    auto overlay = add(a, "overlay", {0, 0}, {10, 10});
    pane.forceAlign();
    pane.addOverlayWidget(overlay);
    MouseEventData e;
    e.position = {15, 15};
    EXPECT_EQ(pane.filterMouseEventAndLocateTarget(eEventMouseMove, &e).second, overlay);
    e.position = {30, 30};
    EXPECT_EQ(pane.filterMouseEventAndLocateTarget(eEventMouseMove, &e).second, cover);
    e.position = {150, 30};
    const auto miss = pane.filterMouseEventAndLocateTarget(eEventMouseMove, &e);
    EXPECT_FALSE(miss.first);
    EXPECT_EQ(miss.second, nullptr);
}

TEST_F(PaneEvents, DragsGoToThePressedWidgetAndTheHoverFollowsOnlyWhenItAsks)
{
    press({20, 20});
    drag({60, 25});
    EXPECT_EQ(a->codes(), Codes({kLeftPress, kLeftDrag}));
    EXPECT_EQ(a->calls[1].position, Point(50, 15));
    // Without the flag the hover stays with the pressed widget, although the pointer is over b.
    EXPECT_EQ(pane.getHover(), a.get());
    release({60, 25});

    a->set(Widget::eFlagHoverFollowsPress);
    press({20, 20});
    drag({60, 25});
    // With the flag the hover moves to b, but b is told nothing of it: no enter arrives while a is
    // pressed.
    EXPECT_EQ(pane.getHover(), b.get());
    EXPECT_TRUE(b->calls.empty());
    // The pressed widget leaves the tree with the button still held: the drag goes to the target.
    root->eraseChild(root->getChildren().begin());
    EXPECT_EQ(pane.getPressed(), nullptr);
    drag({65, 25});
    EXPECT_EQ(b->codes(), Codes({kLeftDrag}));
    release({65, 25});
    // A release but no click, because the press was not made on b.
    EXPECT_EQ(b->codes(), Codes({kLeftDrag, kLeftRelease}));
}

TEST_F(PaneEvents, AStartedDragLetsGoOfTheWidgetAndKeepsThePressFromIt)
{
    int started = 0;
    a->setCanStart([](const Point&) { return true; });
    a->setDragStarted([&](MouseEventData*) { ++started; });
    // With a drag possible, a becomes the pressed widget but its press is held back, so that it
    // never sees half a click if the drag starts. One pixel of movement is too little to decide;
    // ten start the drag.
    press({20, 20});
    EXPECT_EQ(pane.getPressed(), a.get());
    drag({21, 21}); // still deciding
    drag({30, 30});
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(a->calls.empty());
    EXPECT_EQ(pane.getPressed(), nullptr);
    EXPECT_EQ(pane.getHover(), nullptr);
    // With no pressed widget left, the release goes to whatever is under the pointer, here b.
    release({60, 20});
    EXPECT_EQ(b->codes(), Codes({kLeftRelease}));
}

TEST_F(PaneEvents, AWidgetMayLeaveTheTreeFromItsOwnReleaseOrClick)
{
    for (uint32_t leaveOn : {kLeftRelease, kLeftClick}) {
        auto w = add(root, "w", {10, 50}, {30, 30});
        pane.forceAlign();
        Recorder* raw = w.get();
        // Captures the bare pointer: a shared pointer stored in the widget's own callback would
        // keep the widget alive for good.
        w->onCode = [this, raw, leaveOn](uint32_t code) {
            if (code != leaveOn)
                return;
            auto& siblings = root->getChildren();
            root->eraseChild(std::find_if(siblings.begin(), siblings.end(),
                                          [raw](const auto& c) { return c.get() == raw; }));
        };
        move({20, 60});
        press({20, 60});
        // Drops the test's own reference, so the callback removes the widget from the tree while
        // the pane is still delivering to it.
        w.reset();
        release({20, 60});
        EXPECT_EQ(pane.getPressed(), nullptr);
        EXPECT_EQ(pane.getHover(), nullptr);
        const std::string last = log.back();
        // When the widget leaves on its release, the release is also the last entry: no click is
        // sent to it afterwards.
        EXPECT_EQ(last, "w:" + std::to_string(leaveOn));
        move({20, 20});
        EXPECT_EQ(log.back(), "a:1002");
        log.clear();
    }
}

TEST_F(PaneEvents, TheWheelDeltaArrivesInvertedAndBubblesUp)
{
    MouseWheelEventData wheel;
    wheel.position = {20, 25};
    wheel.delta = 3;
    wheel.axis = 1;
    EXPECT_TRUE(pane.onEvent(eEventMouseWheel, &wheel));
    ASSERT_EQ(a->wheels.size(), 1u);
    // The sign turns on the way in, from 3 to -3, while the axis is kept and the position becomes
    // local: (20, 25) minus (10, 10).
    EXPECT_EQ(a->wheels[0].delta, -3);
    EXPECT_EQ(a->wheels[0].axis, 1);
    EXPECT_EQ(a->wheels[0].position, Point(10, 15));
    EXPECT_EQ(root->wheels.size(), 1u); // the base passes it to the parent

    // b is held down and the wheel is still over a. The event counts as handled, but a receives no
    // second record.
    press({60, 20});
    EXPECT_TRUE(pane.onEvent(eEventMouseWheel, &wheel));
    EXPECT_EQ(a->wheels.size(), 1u); // not while a widget is pressed
}

TEST_F(PaneEvents, KeysTakeTheInputChainBeforeTheFocusChain)
{
    KeyEventData key;
    EXPECT_FALSE(pane.onEvent(eEventKeyDown, &key)); // neither chain

    a->set(Widget::eFlagFocusable);
    auto field = add(a, "field", {0, 0}, {10, 10});
    field->set(Widget::eFlagInputHolder);
    pane.forceAlign();
    // Hits field, which lies at (10, 10) to (20, 20). The one click sets both chains: input goes
    // to field itself, focus to its focusable parent a.
    press({12, 12});
    release({12, 12});
    EXPECT_EQ(pane.getFocus(), a.get());
    EXPECT_EQ(pane.getInput(), field.get());
    EXPECT_GE(pane.keyFocusCalls, 1);
    EXPECT_EQ(pane.modalKeyInput, std::vector<bool>({true}));

    log.clear();
    // Both refuse, so the key is unhandled. The input holder is asked before the focus widget, and
    // the root, which has neither flag, is not asked at all.
    EXPECT_FALSE(pane.onEvent(eEventKeyDown, &key));
    EXPECT_EQ(log, std::vector<std::string>({"field:key1100", "a:key1100"}));

    // Text codes take the same route with their own record.
    log.clear();
    field->takesKeys = true;
    TextInsertedEventData text;
    // Since field takes the text, a is not asked.
    EXPECT_TRUE(pane.onEvent(eEventTextInserted, &text));
    EXPECT_EQ(log, std::vector<std::string>({"field:key1102"}));

    // A disabled input holder is passed over.
    log.clear();
    field->setEnabled(false);
    a->takesKeys = true;
    EXPECT_TRUE(pane.onEvent(eEventKeyUp, &key));
    EXPECT_EQ(log, std::vector<std::string>({"a:key1101"}));

    CommandEventData command;
    EXPECT_FALSE(pane.onEvent(eEventCommand, &command)); // not the pane's
}

TEST_F(PaneEvents, TimersFireOnTheLastTickPauseWhileInactiveAndMayRepeat)
{
    // A timer of 3 fires on the third tick. Setting 0 after the first tick cancels b's timer.
    a->setTimer(3);
    b->setTimer(3);
    pane.executeTimers();
    b->setTimer(0);
    pane.executeTimers();
    EXPECT_EQ(a->timerCalls, 0);
    pane.executeTimers();
    EXPECT_EQ(a->timerCalls, 1);
    EXPECT_EQ(b->timerCalls, 0);

    a->setTimer(1);
    // An inactive widget's timer stands still: the tick below does not use it up, and it fires on
    // the first tick after reactivation.
    a->setActive(false);
    pane.executeTimers();
    EXPECT_EQ(a->timerCalls, 1);
    a->setActive(true);
    pane.executeTimers();
    EXPECT_EQ(a->timerCalls, 2);

    b->repeat = true;
    b->setTimer(1);
    // Re-arming with 1 from onTimer gives one call a tick, so three ticks make three calls.
    for (int i = 0; i < 3; ++i)
        pane.executeTimers();
    EXPECT_EQ(b->timerCalls, 3);
}

// With no root there is nothing to hit and the move is reported as unhandled, unlike a miss in a
// pane that has one. The two intervals are the values a new pane starts with.
TEST(PaneWithoutRoot, LeavesPointerEventsUnhandled)
{
    Pane pane;
    MouseEventData e;
    EXPECT_FALSE(pane.onEvent(eEventMouseMove, &e));
    EXPECT_EQ(pane.getCommonTimeInterval(eTimeIntervalRepeatDelay), 5);
    EXPECT_EQ(pane.getCommonTimeInterval(eTimeIntervalRepeatInterval), 1);
}
