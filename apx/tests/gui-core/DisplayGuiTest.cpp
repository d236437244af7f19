// The display manager on the test display's real monitors.
#include "zq/apx/DisplayManager.h"

#include "TestModule.h"
#include "zq/apx/Application.h"
#include "zq/apx/EventCodes.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>

using namespace ZQ::APX;

namespace {

class DisplayGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs DISPLAY"; }
    // Runs after each test body, also when a failed ASSERT left it early, so no test has to call
    // deInit() itself.
    ~DisplayGuiTest() override { DisplayManager::deInit(); }

    GdkMonitor* firstMonitor() const { return gdk_display_get_monitor(gdk_display_get_default(), 0); }
};

TEST_F(DisplayGuiTest, ListsTheMonitorOfTheTestDisplay)
{
    GdkRectangle geometry;
    gdk_monitor_get_geometry(firstMonitor(), &geometry);
    // init() has to come before the static members are read, and the size check below stops the
    // test before index 0 could be out of range.
    ASSERT_TRUE(DisplayManager::init());
    ASSERT_EQ(1u, DisplayManager::s_collDisplays.size());
    const Display& display = DisplayManager::s_collDisplays[0];
    EXPECT_EQ(ZQ::FND::Rect(0, 0, geometry.width, geometry.height), display.frame);
    EXPECT_TRUE(display.frame.contains(display.visibleFrame));
    EXPECT_FALSE(display.highResolution);
    EXPECT_EQ(display.frame, DisplayManager::s_rectDisplayBounds);
    EXPECT_FALSE(DisplayManager::s_bVerticalDisplays);
}

class ChangeCountingApp : public Application {
public:
    bool onEvent(unsigned code, EventData* data) override
    {
        // The comparison adds 1 for a display change and 0 for other codes; the event then goes on
        // to the base class.
        changes += code == eEventDisplayChanged;
        return Application::onEvent(code, data);
    }
    int changes = 0;
};

// The one test of the real one-second timers; the virtual-time tests cover the rest.
TEST_F(DisplayGuiTest, MonitorChangesReachTheApplicationAfterTheirRescans)
{
    TEST::TestModule module;
    auto* app = new ChangeCountingApp;
    ASSERT_TRUE(module.attachApplication(app));
    // Emits the notify signals by hand, so no monitor really changes. Three properties are
    // notified, hence the three changes expected below.
    for (const char* property : {"geometry", "workarea", "scale-factor"})
        g_object_notify(G_OBJECT(firstMonitor()), property);
    // The time limit turns a lost event into a failed count instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (app->changes < 3 && std::chrono::steady_clock::now() < deadline)
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
    EXPECT_EQ(3, app->changes);
}

} // namespace
