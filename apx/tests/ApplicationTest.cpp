/*
 * Exercises the application object against the real GLib default main context: commands and the
 * quit query, delayed and cross-thread tasks, and the static window list. Nothing posted runs
 * until a test turns the main context itself, so each test can check the state before and after
 * delivery. TestApp and CommandWindow count what reaches them, which shows who was asked and in
 * which order.
 */
#include "zq/apx/Application.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/MainWindow.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using namespace ZQ::APX;

namespace {

constexpr int32_t kQuit = 0x71756974;  // 'quit'
constexpr int32_t kAbout = 0x61626F75; // 'abou'
constexpr int32_t kPrefs = 0x70726566; // 'pref'

class TestApp : public Application {
public:
    bool onEvent(unsigned code, EventData* data) override
    {
        if (code == eEventQuitQuery) {
            ++quitQueries;
            // The answer travels back in the event data, while the return value only says that the
            // query was handled.
            static_cast<QueryEventData*>(data)->allow = allowQuit;
            return true;
        }
        if (code == eEventCommand)
            ++commandsSeen;
        // Commands are counted and still passed on, since it is the base class that turns the quit
        // command into a quit query.
        return Application::onEvent(code, data);
    }
    bool allowQuit = true;
    int quitQueries = 0;
    int commandsSeen = 0;
};

class CommandWindow : public MainWindow {
public:
    bool onEvent(unsigned code, EventData* data) override
    {
        // Counted before the decision, so that declined events show up too. The base class is not
        // called, which keeps its handling out of the counts.
        ++offered;
        return code == eEventCommand && static_cast<CommandEventData*>(data)->command == handledCommand;
    }
    int32_t handledCommand = 0;
    int offered = 0;
};

// Runs every source that is due now.
void drainMainContext()
{
    // FALSE keeps the call from waiting: it returns false as soon as nothing is ready, which ends
    // the loop.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

bool sendCommand(Application& app, int32_t command)
{
    CommandEventData data;
    data.command = command;
    return app.sendEvent(eEventCommand, &data);
}

} // namespace

TEST(ApplicationTest, QuitCommandAsksTheQuitQueryAndCommandsReachTheMainWindowFirst)
{
    struct Case {
        const char* what;
        int32_t command;
        bool allow;
        // 0 matches none of the commands sent, so the window then declines them all.
        int32_t windowHandles;
        bool handled;
        bool quitting;
        int queries;
        int appSaw;
    };
    const Case cases[] = {
        {"quit allowed", kQuit, true, 0, true, true, 1, 1},
        {"quit refused still counts as handled", kQuit, false, 0, true, false, 1, 1},
        {"another command nobody handles", kAbout, true, 0, false, false, 0, 1},
        {"the main window takes its command", kPrefs, true, kPrefs, true, false, 0, 0},
    };
    // In the refused case the window declines, the application counts the command and the query
    // answers no: the command is still handled, with one query and no quitting. In the last case
    // the window takes the command, so the application sees nothing.
    for (const auto& c : cases) {
        TestApp app;
        CommandWindow window;
        window.handledCommand = c.windowHandles;
        app.setMainWindow(&window);
        app.allowQuit = c.allow;

        EXPECT_EQ(sendCommand(app, c.command), c.handled) << c.what;
        EXPECT_EQ(app.isQuitting(), c.quitting) << c.what;
        EXPECT_EQ(app.quitQueries, c.queries) << c.what;
        EXPECT_EQ(app.commandsSeen, c.appSaw) << c.what;
        EXPECT_EQ(window.offered, 1) << c.what;
        // A quit that goes through also drops the main window; a refused one leaves it set.
        EXPECT_EQ(app.getMainWindow(), c.quitting ? nullptr : &window) << c.what;
    }
    // The default context is shared by the whole process, so what the cases left due runs here and
    // not in a later test.
    drainMainContext();
}

TEST(ApplicationTest, OnlyCommandsAreOfferedToTheWindow)
{
    TestApp app;
    CommandWindow window;
    app.setMainWindow(&window);
    QueryEventData query;
    EXPECT_FALSE(app.sendEvent(eEventKeyDown, &query));
    EXPECT_EQ(window.offered, 0);
}

TEST(ApplicationTest, PostQuitSetsTheFlagSoTheQueryIsNotAskedAgain)
{
    TestApp app;
    app.postQuit();
    EXPECT_TRUE(app.isQuitting());
    EXPECT_EQ(app.quitQueries, 0);
    drainMainContext();
    // With the quit already posted, run() comes back with -1 and does not wait for events.
    EXPECT_EQ(app.run(), -1);
    EXPECT_STREQ(app.getHostName(), "Standalone");
    app.setMasterTimerTimeout(20);
    EXPECT_EQ(app.getMasterTimerTimeout(), 20u);
}

TEST(ApplicationTest, DelayedTasksRunOnTheMainLoopUnlessCancelled)
{
    TestApp app;
    std::vector<int> ran;
    const TimerHandle first = app.executeAfter(std::chrono::microseconds(0), [&] { ran.push_back(1); });
    const TimerHandle cancelled = app.executeAfter(std::chrono::microseconds(0), [&] { ran.push_back(2); });
    app.executeAfter(std::chrono::microseconds(0), [&] { ran.push_back(3); });
    EXPECT_NE(first, cancelled);
    // Even a delay of zero does not run the task inside executeAfter().
    EXPECT_TRUE(ran.empty()) << "nothing runs before the main loop does";

    app.cancelTimer(cancelled);
    // Cancelling the same handle twice must be harmless.
    app.cancelTimer(cancelled);
    drainMainContext();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));

    app.cancelTimer(first); // already run: ignored
    // Taken before the task is posted, so the measured time cannot come out shorter than the
    // delay.
    const auto start = std::chrono::steady_clock::now();
    bool late = false;
    app.executeAfter(std::chrono::milliseconds(30), [&] { late = true; });
    // TRUE lets the context sleep until a source is due, so the loop does not spin.
    while (!late)
        g_main_context_iteration(nullptr, TRUE);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(ApplicationTest, AnEmptyTaskIsRefusedWhereItIsPosted)
{
    TestApp app;
    drainMainContext();
    EXPECT_THROW(app.executeOnMainThread(nullptr), std::bad_function_call);
    EXPECT_THROW(app.executeAfter(std::chrono::microseconds(0), std::function<void()>()),
                 std::bad_function_call);
    // Had either been queued, running it now would end the process inside the main loop. (The
    // context itself need not be empty: the power watcher's bus connection answers on it.)
    drainMainContext();

    // An hour is far beyond the test's run, so these tasks serve only for their handles.
    const TimerHandle before = app.executeAfter(std::chrono::hours(1), [] {});
    EXPECT_THROW(app.executeAfter(std::chrono::hours(1), nullptr), std::bad_function_call);
    EXPECT_EQ(app.executeAfter(std::chrono::hours(1), [] {}), before + 1) << "a refused task takes no id";
}

TEST(ApplicationTest, DestroyingTheApplicationCancelsPendingTasks)
{
    // Declared outside the block because the task holds a reference to it and the check comes
    // after the application is gone.
    bool ran = false;
    {
        TestApp app;
        app.executeAfter(std::chrono::microseconds(0), [&] { ran = true; });
    }
    drainMainContext();
    EXPECT_FALSE(ran);
}

TEST(ApplicationTest, WorkFromOtherThreadsRunsOnTheMainThread)
{
    TestApp app;
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        app.executeOnMainThread([&] { ranOn.push_back(std::this_thread::get_id()); });
        // Would add an empty thread id if it ran, which the comparison at the end would catch.
        const TimerHandle t = app.executeAfter(std::chrono::hours(1), [&] { ranOn.push_back({}); });
        app.cancelTimer(t);
        app.executeAfter(std::chrono::microseconds(0), [&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    // Joining first means that all posts are queued before any runs. The vector is then filled on
    // the main thread alone and needs no lock.
    worker.join();
    drainMainContext();
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>{mainThread, mainThread}));
}

TEST(ApplicationTest, WindowListKeepsOrderAndListsEachWindowOnce)
{
    int a = 0, b = 0;
    // Only two distinct addresses are needed. No Window exists behind them, so this works only
    // while the list functions do not look inside.
    auto* windowA = reinterpret_cast<Window*>(&a);
    auto* windowB = reinterpret_cast<Window*>(&b);
    Application::addWindow(windowA);
    Application::addWindow(windowB);
    // Adding a listed window again neither duplicates it nor moves it to the end.
    Application::addWindow(windowA);
    EXPECT_EQ(Application::getWindows(), (std::list<Window*>{windowA, windowB}));
    Application::removeWindow(windowA);
    EXPECT_EQ(Application::getWindows(), (std::list<Window*>{windowB}));
    // The list is static and outlives the test, so both entries have to be taken out again.
    Application::removeWindow(windowB);
    EXPECT_TRUE(Application::getWindows().empty());
}
