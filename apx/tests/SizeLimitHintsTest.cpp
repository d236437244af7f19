// The size-limits answer as the window manager's hints: flags pick the hints, the menu bar adds
// to the heights, a maximum below the minimum wins and no limit is below one pixel.

#include "Linux/SizeLimitHints.h"

#include <gtest/gtest.h>

using namespace ZQ::APX;
using ZQ::APX::COCOA::sizeLimitHints;

// Runs each row through sizeLimitHints(). With 24 pixels above, heights 200 and 500 become 224 and
// 524 while the widths stay. A minimum of 800 x 100 against a maximum of 700 x 500 gives 700 x
// 100, so width and height are limited separately. A minimum of 0 x -5 is raised to 1 x 1.
TEST(SizeLimitHintsTest, TheAnswerBecomesMinimumAndMaximumHintsOfTheTopLevelWindow)
{
    constexpr uint32_t kMin = SizeLimitsEventData::eMinimumGiven;
    constexpr uint32_t kMax = SizeLimitsEventData::eMaximumGiven;
    // The cast is needed because combining two enumerators with | gives an integer in C++.
    const GdkWindowHints kBoth = GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE);
    const struct Case {
        uint32_t flags;
        ZQ::FND::Point minimum, maximum;
        int above;
        GdkWindowHints mask;
        int minWidth, minHeight, maxWidth, maxHeight;
    } cases[] = {
        {0, {300, 200}, {700, 500}, 0, GdkWindowHints(0), 0, 0, 0, 0},
        {kMin, {300, 200}, {700, 500}, 0, GDK_HINT_MIN_SIZE, 300, 200, 0, 0},
        {kMax, {300, 200}, {700, 500}, 24, GDK_HINT_MAX_SIZE, 0, 0, 700, 524},
        {kMin | kMax, {300, 200}, {700, 500}, 24, kBoth, 300, 224, 700, 524},
        {kMin | kMax, {800, 100}, {700, 500}, 0, kBoth, 700, 100, 700, 500},
        {kMin | kMax, {0, -5}, {0, 0}, 0, kBoth, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the checks below are the same for every row.
        SCOPED_TRACE(testing::Message()
                     << "flags " << c.flags << ", minimum " << c.minimum.x << " x " << c.minimum.y
                     << ", maximum " << c.maximum.x << " x " << c.maximum.y);
        SizeLimitsEventData answer;
        answer.flags = c.flags;
        answer.minimumSize = c.minimum;
        answer.maximumSize = c.maximum;
        const COCOA::SizeLimitHints hints = sizeLimitHints(answer, c.above);
        EXPECT_EQ(hints.mask, c.mask);
        // The sizes are compared even where the mask leaves them out, so a limit that was not
        // given must stay 0.
        EXPECT_EQ(hints.geometry.min_width, c.minWidth);
        EXPECT_EQ(hints.geometry.min_height, c.minHeight);
        EXPECT_EQ(hints.geometry.max_width, c.maxWidth);
        EXPECT_EQ(hints.geometry.max_height, c.maxHeight);
    }
}
