// The display manager on the test display's real monitors.
#include "zq/apx/DisplayManager.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

using namespace ZQ::APX;

namespace {

TEST(DisplayGuiTest, ListsTheMonitorOfTheTestDisplay)
{
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs DISPLAY";
    GdkRectangle geometry;
    gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &geometry);
    ASSERT_TRUE(DisplayManager::init());
    ASSERT_EQ(1u, DisplayManager::s_collDisplays.size());
    const Display& display = DisplayManager::s_collDisplays[0];
    EXPECT_EQ(ZQ::FND::Rect(0, 0, geometry.width, geometry.height), display.frame);
    EXPECT_TRUE(display.frame.contains(display.visibleFrame));
    EXPECT_FALSE(display.highResolution);
    EXPECT_EQ(display.frame, DisplayManager::s_rectDisplayBounds);
    EXPECT_FALSE(DisplayManager::s_bVerticalDisplays);
    DisplayManager::deInit();
}

} // namespace
