/*
 * Checks that name constants with the same text compare equal as symbols, across groups and across
 * two spellings of one constant, and that several symbols hold the exact text expected.
 */
#include "zq/wdg/PropertyNames.h"

#include <gtest/gtest.h>

using namespace ZQ::WDG;

TEST(PropertyNames, TextsSharedBetweenGroupsAreOneSymbol)
{
    EXPECT_EQ(properties::pictureIncludeMargin, properties::pictureIncludesMargin);
    EXPECT_EQ(properties::pictureIncludesMargin, zq::symbol(std::string("picture-includes-margin")));
    EXPECT_EQ(properties::row, properties::values::row);
    EXPECT_EQ(properties::drawForeground.string(), "draw_foreground");
    EXPECT_EQ(properties::hasFocus.string(), "HasFocus");
    EXPECT_EQ(properties::values::auto_.string(), "auto");
    EXPECT_EQ(Algorithm::s_marginPropertyNames[5].string(), "outer-margin");
}
