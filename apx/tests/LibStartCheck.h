#pragma once
// The framework started and stopped again, with the state each step must leave; shared by the
// start-up tests without and with a display.

#include "zq/apx/HMenu.h"
#include "zq/apx/Keys.h"
#include "zq/apx/Lib.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

namespace ZQ::APX::TEST {

inline void expectStartAndStop(bool onADisplay)
{
    ASSERT_TRUE(Lib::init());
    DETAIL::Keys::s_APXToVKey[eKeyReturn] = 36;
    EXPECT_TRUE(Lib::s_bInitialized);
    EXPECT_TRUE(Lib::s_bInit);
    EXPECT_TRUE(HMenu::s_bInit);
    EXPECT_EQ(onADisplay, gdk_display_get_default() != nullptr) << "whether the toolkit opened a display";
    Lib::deInit();
    EXPECT_FALSE(Lib::s_bInitialized);
    EXPECT_FALSE(Lib::s_bInit);
    EXPECT_FALSE(HMenu::s_bInit);
    EXPECT_TRUE(DETAIL::Keys::s_APXToVKey.empty());
}

} // namespace ZQ::APX::TEST
