/*
 * Runs the display manager on a fake platform whose screens, change notices and clock are in the
 * test's hands. A test sets the screens, reports a change, moves virtual time on and then reads
 * the manager's static lists and the display counts an application noted at each event. The
 * fixture installs the fake before a test and puts the previous platform back afterwards. Since
 * the manager's state is static, it has to be shut down between tests, while the fake is still in
 * place.
 */
#include "zq/apx/DisplayManager.h"

#include "Core/DisplayPlatform.h"
#include "zq/apx/AppModule.h"
#include "zq/apx/Application.h"
#include "zq/apx/EventCodes.h"

#include "TestModule.h"

#include <gtest/gtest.h>

#include <map>

using namespace ZQ::APX;
using ZQ::FND::Rect;
using Screen = DETAIL::DisplayPlatform::tScreen;

namespace {

// Screens the test sets, changes it triggers and timers that run in virtual time.
class FakeDisplayPlatform final : public DETAIL::DisplayPlatform {
public:
    std::vector<tScreen> screens() override { return m_screens; }
    void watch(std::function<void()> onChange) override { m_onChange = std::move(onChange); }
    void unwatch() override { m_onChange = nullptr; }
    uint64_t startTimer(std::chrono::milliseconds delay, std::function<void()> fn) override
    {
        // Stores the due time as an absolute point in virtual time. Counting up before use makes
        // the first identifier 1, so 0 is never handed out.
        m_timers[++m_lastTimer] = {m_now + delay, std::move(fn)};
        return m_lastTimer;
    }
    void cancelTimer(uint64_t timer) override { m_timers.erase(timer); }

    void change()
    {
        // There is no callback before watch and after unwatch; a change is then lost, as the
        // shutdown test needs.
        if (m_onChange)
            m_onChange();
    }
    // Moves virtual time on, running the timers that fall due, earliest first.
    void advance(std::chrono::milliseconds step)
    {
        // The clock moves the whole step before a callback runs, so a timer started inside a
        // callback counts from the end of the step.
        m_now += step;
        for (;;) {
            // Looks for the earliest due timer. The strict comparison leaves the first one found
            // in place when two are due together, and as the map is ordered by identifier, that is
            // the one started first.
            auto due = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
                if (it->second.due <= m_now && (due == m_timers.end() || it->second.due < due->second.due))
                    due = it;
            if (due == m_timers.end())
                return;
            // The function is moved out and its entry erased before the call, because the callback
            // may start or cancel timers and so change the map. The search then begins anew
            // instead of using an old iterator.
            std::function<void()> fn = std::move(due->second.fn);
            m_timers.erase(due);
            fn();
        }
    }
    size_t pendingTimers() const { return m_timers.size(); }

    std::vector<tScreen> m_screens;

private:
    struct tTimer {
        std::chrono::milliseconds due;
        std::function<void()> fn;
    };
    std::function<void()> m_onChange;
    std::map<uint64_t, tTimer> m_timers;
    uint64_t m_lastTimer = 0;
    std::chrono::milliseconds m_now{0};
};

class CountingApp : public Application {
public:
    bool onEvent(unsigned code, EventData* data) override
    {
        // Notes how many displays are listed at the moment of the event, which shows that the
        // rescan came before the notice.
        if (code == eEventDisplayChanged)
            changes.push_back(DisplayManager::s_collDisplays.size());
        return Application::onEvent(code, data);
    }
    std::vector<size_t> changes; // the number of displays each event saw
};

const Rect kMain(0, 0, 1440, 900);

class DisplayManagerTest : public ::testing::Test {
protected:
    DisplayManagerTest()
    {
        auto platform = std::make_unique<FakeDisplayPlatform>();
        // The raw pointer stays usable for the tests while the installed platform is owned
        // elsewhere; the install call hands back the platform it replaces.
        m_platform = platform.get();
        m_previous = DETAIL::installDisplayPlatform(std::move(platform));
    }
    ~DisplayManagerTest() override
    {
        // Has to come before the fake is replaced, so that the watch and the pending timers are
        // ended on the platform that holds them.
        DisplayManager::deInit();
        DETAIL::installDisplayPlatform(std::move(m_previous));
    }

    // One screen, the display manager started by the application's init.
    CountingApp& startWithApplication()
    {
        // The screens must be set before the application is attached, because attaching starts the
        // display manager.
        m_platform->m_screens = {{kMain, kMain, 1.0}};
        auto* app = new CountingApp;
        EXPECT_TRUE(m_module.attachApplication(app));
        EXPECT_TRUE(DisplayManager::s_bInited);
        return *app;
    }

    TEST::TestModule m_module;
    FakeDisplayPlatform* m_platform;
    std::unique_ptr<DETAIL::DisplayPlatform> m_previous;
};

TEST_F(DisplayManagerTest, ScanListsSortsAndBoundsTheScreens)
{
    const Rect left(-1920, 0, 0, 1080);
    const Rect above(200, -1080, 2120, 0);
    const Rect right(1440, 100, 2464, 868);
    // Side by side, the screens are listed from left to right. The screen above is listed first
    // although its left edge, 200, lies right of the main screen's 0, and it sets the vertical
    // flag. The bounds are the union: the left screen and the main one give -1920 to 1440 across
    // and 0 to 1080 down. Without a screen the list still holds one display with an empty frame,
    // marked valid.
    struct {
        const char* name;
        std::vector<Screen> screens;
        std::vector<Rect> frames;
        Rect bounds;
        bool vertical;
    } const cases[] = {
        {"one screen", {{kMain, {0, 25, 1440, 900}, 1.0}}, {kMain}, kMain, false},
        {"second screen on the left", {{kMain, kMain, 1.0}, {left, left, 1.0}}, {left, kMain},
         {-1920, 0, 1440, 1080}, false},
        {"second screen above", {{kMain, kMain, 1.0}, {above, above, 1.0}}, {above, kMain},
         {0, -1080, 2120, 900}, true},
        {"third screen right, none above", {{kMain, kMain, 1.0}, {right, right, 1.0}, {left, left, 1.0}},
         {left, kMain, right}, {-1920, 0, 2464, 1080}, false},
        {"no screen", {}, {Rect()}, Rect(), false},
    };
    for (const auto& c : cases) {
        m_platform->m_screens = c.screens;
        // Called directly, this scans at once, with no start of the manager and no delay.
        DisplayManager::onDisplayChange();
        std::vector<Rect> frames;
        for (const Display& display : DisplayManager::s_collDisplays) {
            frames.push_back(display.frame);
            EXPECT_TRUE(display.valid) << c.name;
        }
        EXPECT_EQ(c.frames, frames) << c.name;
        EXPECT_EQ(c.bounds, DisplayManager::s_rectDisplayBounds) << c.name;
        EXPECT_EQ(c.vertical, DisplayManager::s_bVerticalDisplays) << c.name;
    }
}

TEST_F(DisplayManagerTest, ScreensScaledAwayFromOneAreHighResolution)
{
    // A scale of 1.0005 still counts as 1, so the comparison needs a tolerance; 2.0 is high
    // resolution.
    m_platform->m_screens = {{kMain, kMain, 1.0}, {{1440, 0, 2880, 900}, {}, 2.0}, {{2880, 0, 4320, 900}, {}, 1.0005}};
    ASSERT_TRUE(DisplayManager::init());
    ASSERT_EQ(3u, DisplayManager::s_collDisplays.size());
    EXPECT_FALSE(DisplayManager::s_collDisplays[0].highResolution);
    EXPECT_TRUE(DisplayManager::s_collDisplays[1].highResolution);
    EXPECT_FALSE(DisplayManager::s_collDisplays[2].highResolution);
    EXPECT_EQ(kMain, DisplayManager::s_collDisplays[0].visibleFrame);
}

TEST_F(DisplayManagerTest, EachChangeRescansOneSecondLaterAndTellsTheApplication)
{
    CountingApp& app = startWithApplication();

    // This change at time 0 falls due at 1000 ms, the two made at 400 ms fall due at 1400 ms. Time
    // stands at 999 after the step of 599, so nothing has happened yet. The first event already
    // sees two displays, because the screens are read when the timer fires, not when the change is
    // reported. Changes are not merged: three of them give three events.
    m_platform->change();
    m_platform->advance(std::chrono::milliseconds(400));
    m_platform->m_screens.push_back({{1440, 0, 2880, 900}, {}, 1.0});
    m_platform->change();
    m_platform->change();
    m_platform->advance(std::chrono::milliseconds(599));
    EXPECT_EQ(std::vector<size_t>{}, app.changes);
    m_platform->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(std::vector<size_t>{2}, app.changes);
    m_platform->advance(std::chrono::milliseconds(400));
    EXPECT_EQ((std::vector<size_t>{2, 2, 2}), app.changes);
    EXPECT_EQ(0u, m_platform->pendingTimers());
}

TEST_F(DisplayManagerTest, DeInitCancelsPendingRescansAndStopsWatching)
{
    CountingApp& app = startWithApplication();
    m_platform->change();
    m_platform->change();
    DisplayManager::deInit();
    EXPECT_TRUE(DisplayManager::s_collDisplays.empty());
    EXPECT_EQ(0u, m_platform->pendingTimers());
    // Neither this change nor the five seconds after it may reach the application: the two earlier
    // rescans are cancelled and the callback is gone.
    m_platform->change();
    m_platform->advance(std::chrono::seconds(5));
    EXPECT_EQ(std::vector<size_t>{}, app.changes);

    // A later start watches again.
    ASSERT_TRUE(DisplayManager::init());
    m_platform->change();
    m_platform->advance(std::chrono::seconds(1));
    EXPECT_EQ(std::vector<size_t>{1}, app.changes);
}

} // namespace
