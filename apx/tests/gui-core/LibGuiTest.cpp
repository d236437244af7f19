// The framework's start-up on the test display (DISPLAY).
#include "LibStartCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(LibGuiTest, StartsOnTheDisplayAndStopLeavesEveryFlagClear)
{
    ZQ::APX::TEST::expectStartAndStop(true);
}

} // namespace
