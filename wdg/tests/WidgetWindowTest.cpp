// The widget window's update cycle and window events over a recording platform window: creation,
// ticks, paint-free ticks, the order of window and pane handling, deactivation with a held button.

#include "SkinFolderToolkit.h"

#include "zq/apx/EventTimerManager.h"
#include "zq/apx/Window.h"
#include "zq/testing/RecordingWindowImpl.h"
#include "zq/wdg/Bar.h"
#include "zq/wdg/Button.h"
#include "zq/wdg/StyleSheet.h"
#include "zq/wdg/Widget.h"
#include "zq/wdg/Window.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ZQ::WDG {
namespace {

using FND::Point;
using Log = Testing::RecordingWindowImpl::Log;

// The framework window under the widget window: it logs the codes it sees and may claim some.
class LoggingWindow : public APX::Window {
public:
    // The window owns the new object through m_pImpl, so the returned reference lasts only until
    // that pointer is reset or the window goes. The rectangle is filled in beforehand because the
    // creation event takes the canvas size from it.
    Testing::RecordingWindowImpl& attachImpl(Log& log, Point size)
    {
        auto* impl = new Testing::RecordingWindowImpl(*this, log);
        impl->m_rect = {0, 0, size.x, size.y};
        m_pImpl.reset(impl);
        return *impl;
    }
    // Returning true marks the event as claimed by the framework window. With m_claims empty it
    // claims nothing and merely records the code.
    bool onEvent(unsigned code, APX::EventData*) override
    {
        m_seen.push_back(code);
        return std::find(m_claims.begin(), m_claims.end(), code) != m_claims.end();
    }
    std::vector<unsigned> m_seen;
    std::vector<unsigned> m_claims;
};

// Starts no system timer, so ticks arrive only when a test sends one or calls notifySubscribers,
// and the counts are exact.
struct NoBridge : APX::AbstractEventTimerManagerOsBridge {
    using AbstractEventTimerManagerOsBridge::AbstractEventTimerManagerOsBridge;
    void install(std::chrono::milliseconds) override {}
    void deinstall() override {}
};

constexpr uint32_t kPaper = 0xFFFFFFFF;
// Differs from the sheet's white and black, so a pixel holding it shows that nothing has painted
// there since.
constexpr uint32_t kMarker = 0xFF123456;

// Members are destroyed in reverse order, so the window goes before the log, style sheet, timer
// manager and toolkit it works with. Keep those declared ahead of it.
class WidgetWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_toolkit.started());
        // The manager container comes from the started toolkit, hence the assertion first.
        m_sheet = std::make_unique<StyleSheet>(*Lib::getManagerContainer());
        m_sheet->createDirect("* { background-color: #FFFFFF; background-border-color: rgba(0, 0, 0, 0); "
                              "foreground-color: #000000; }\n"
                              "Bar { x: 0; y: 0; width: 200; height: 100; }\n"
                              "Button { x: 10; y: 10; width: 60; height: 20; }\n");
        m_window.setStyleSheet(m_sheet.get());
        m_window.setRoot(m_root, "root");
        m_root->insertChildWidget(m_button, "ok");
        m_root->style(eAlignTopToBottom, nullptr);
        m_button->style("OK", nullptr);
        m_button->m_sigClicked.connect([this](const Button::tSignalData*) { ++m_clicks; });
        m_button->m_sigRepeat.connect([this] { ++m_repeats; });
    }
    // Detaches the tree while the window and the widgets are both still alive.
    void TearDown() override { m_window.setRoot(nullptr, ""); }
    // Stands in for platform window creation: the recording object is attached first, then the
    // creation event is sent by hand. Tests that need a canvas call this before sending other
    // events.
    void create(Point size = {200, 100})
    {
        m_impl = &m_window.attachImpl(m_log, size);
        m_window.onEvent(APX::eEventWindowCreated, nullptr);
    }
    bool send(unsigned code, APX::EventData* data = nullptr) { return m_window.onEvent(code, data); }
    // The default point (20, 20) lies inside the button, which covers x 10 to 70 and y 10 to 30 in
    // the sheet above.
    bool button(APX::eMouseButtonState state, Point at = {20, 20})
    {
        APX::MouseButtonEventData record;
        record.position = at;
        record.button = APX::eMouseButtonLeft;
        record.state = state;
        return send(APX::eEventMouseButton, &record);
    }
    uint32_t pixel(int x, int y) { return m_window.getCanvas().getPicture().getPixel(x, y); }

    TEST::SkinFolderToolkit m_toolkit;
    APX::EventTimerManager m_timers{[](APX::EventTimerManager& m) { return std::make_unique<NoBridge>(m); }};
    std::unique_ptr<StyleSheet> m_sheet;
    Log m_log;
    Window<LoggingWindow> m_window;
    Testing::RecordingWindowImpl* m_impl = nullptr;
    std::shared_ptr<Bar> m_root = std::make_shared<Bar>();
    std::shared_ptr<Button> m_button = std::make_shared<Button>();
    int m_clicks = 0;
    int m_repeats = 0;
};

TEST_F(WidgetWindowTest, CreationSizesAndPaintsTheCanvasAndATickWithNothingInvalidDoesNothing)
{
    create();
    EXPECT_EQ(m_window.Pane::getSize().x, 200);
    EXPECT_EQ(m_window.getCanvas().getPicture().getWidth(), 200);
    EXPECT_EQ(pixel(100, 50), kPaper);
    EXPECT_EQ(m_log, (Log{"invalidate", "rect:0,0,200,100"}));

    m_log.clear();
    // Written straight to the canvas without invalidating anything, so the marker survives exactly
    // when the tick paints nothing.
    m_window.getCanvas().setPixel({100, 50}, kMarker);
    EXPECT_TRUE(send(APX::eEventTimerTick));
    EXPECT_TRUE(m_log.empty()) << "no platform invalidation";
    EXPECT_EQ(pixel(100, 50), kMarker) << "no painting";

    m_button->setInvalid(0);
    send(APX::eEventTimerTick);
    // The rectangle is logged as edges, not as a size: 10 + 60 gives the right edge 70 and 10 + 20
    // the bottom edge 30.
    EXPECT_EQ(m_log, (Log{"rect:10,10,70,30"}));
}

TEST_F(WidgetWindowTest, AWindowOfWidthZeroNeverPaints)
{
    create({0, 100});
    // Offers two occasions to paint, a tick with an invalid widget and the will-show event. The
    // canvas has to stay at width 0 through both.
    m_button->setInvalid(0);
    send(APX::eEventTimerTick);
    send(APX::eEventWindowWillShow);
    EXPECT_EQ(m_window.getCanvas().getPicture().getWidth(), 0);
}

TEST_F(WidgetWindowTest, EventsGoToTheWindowFirstAndThenAlwaysToThePane)
{
    create();
    // Claiming the move makes the window answer true, yet the pointer position checked below is
    // stored by the pane. A claim therefore decides the return value but does not stop delivery.
    m_window.m_claims = {APX::eEventMouseMove};
    APX::MouseEventData move;
    move.position = {33, 44};
    EXPECT_TRUE(send(APX::eEventMouseMove, &move));
    EXPECT_EQ(m_window.m_seen.back(), unsigned(APX::eEventMouseMove));
    EXPECT_EQ(m_window.getLastPointerPosition().x, 33) << "the pane saw it too";

    APX::KeyEventData key;
    key.key = 'Q';
    EXPECT_FALSE(send(APX::eEventKeyDown, &key)) << "nobody takes Q";
}

TEST_F(WidgetWindowTest, DeactivationWithAHeldButtonEndsThePressWithoutClickOrRepeat)
{
    create();
    button(APX::eMouseButtonPressed);
    ASSERT_EQ(m_window.getPressed(), m_button.get());
    EXPECT_TRUE(send(APX::eEventWindowDeactivated));
    EXPECT_EQ(m_window.getPressed(), nullptr);
    EXPECT_EQ(m_window.getHover(), nullptr);
    EXPECT_FALSE(m_window.isButtonPressed(APX::eMouseButtonLeft));
    // Gives a repeat timer left over from the press plenty of passes to fire. The release that
    // follows has no press to complete, so it must not count as a click.
    for (int i = 0; i < 50; ++i)
        m_window.executeTimers();
    button(APX::eMouseButtonReleased);
    EXPECT_EQ(m_repeats, 0);
    EXPECT_EQ(m_clicks, 0);

    button(APX::eMouseButtonPressed);
    button(APX::eMouseButtonReleased);
    EXPECT_EQ(m_clicks, 1) << "the next click works";
}

TEST_F(WidgetWindowTest, ABackingScaleChangeResizesTheCanvasButDoesNotRepaint)
{
    create();
    APX::BackingScaleEventData scale;
    scale.scaleFactor = 2.0f;
    send(APX::eEventWindowBackingScale, &scale);
    // The window's width of 200 times the scale of 2 gives 400 canvas pixels.
    EXPECT_EQ(m_window.getCanvas().getPicture().getWidth(), 400);
    // In the old 200 by 100 canvas the last pixel was (199, 99), so this one exists only since the
    // resize. It is not paper yet, and the tick below does not fill it either.
    EXPECT_NE(pixel(200, 100), kPaper);
    send(APX::eEventTimerTick);
    EXPECT_NE(pixel(200, 100), kPaper);
}

TEST_F(WidgetWindowTest, TheTickSubscriptionLastsFromCreationToDestruction)
{
    create();
    int ticks = 0;
    m_window.m_claims = {};
    // Goes through the timer manager instead of send, so the tick reaches the window only if
    // creation subscribed it.
    m_timers.notifySubscribers();
    ticks = int(std::count(m_window.m_seen.begin(), m_window.m_seen.end(), unsigned(APX::eEventTimerTick)));
    EXPECT_EQ(ticks, 1);
    send(APX::eEventWindowDestroyed);
    m_timers.notifySubscribers();
    // The count stays at 1: after the destruction event a further notification no longer reaches
    // the window.
    EXPECT_EQ(std::count(m_window.m_seen.begin(), m_window.m_seen.end(), unsigned(APX::eEventTimerTick)), 1);
}

} // namespace
} // namespace ZQ::WDG
