#include "zq/apx/Lib.h"

#include "zq/apx/HMenu.h"
#include "zq/apx/Keys.h"

#include <gtest/gtest.h>

using namespace ZQ::APX;

namespace {

TEST(LibTest, StartsWithoutADisplayAndStopLeavesEveryFlagClear)
{
    // The unit tests run without a display, as the road program does.
    ASSERT_TRUE(Lib::init());
    DETAIL::Keys::s_APXToVKey[eKeyReturn] = 36;
    EXPECT_TRUE(Lib::s_bInitialized);
    EXPECT_TRUE(Lib::s_bInit);
    EXPECT_TRUE(HMenu::s_bInit);
    Lib::deInit();
    EXPECT_FALSE(Lib::s_bInitialized);
    EXPECT_FALSE(Lib::s_bInit);
    EXPECT_FALSE(HMenu::s_bInit);
    EXPECT_TRUE(DETAIL::Keys::s_APXToVKey.empty());
}

} // namespace
