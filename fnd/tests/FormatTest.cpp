/*
 * Checks that the helpers feed their arguments to boost::format in order and let its exceptions
 * through.
 */
#include "zq/fnd/Format.h"

#include <gtest/gtest.h>

using namespace ZQ::FND::DETAIL;

TEST(Format, AppliesPrintfStyleArgumentsInOrder)
{
    EXPECT_EQ(FormatApply<char>::apply(boost::format("%d.%d.%d"), 1, 4, 5), "1.4.5");
    EXPECT_EQ(BasicFormat<char>("S%u", 7u), "S7");
}

TEST(Format, RepeatsAPositionalArgument)
{
    EXPECT_EQ(BasicFormat<char>("%1% and %1%", std::string("x")), "x and x");
    // The fourth place reuses the first argument, so three arguments fill four places.
    EXPECT_EQ(FormatApply<char>::apply(boost::format("%1% %2% %3% %1%"), std::string("a"), 3, std::string("b")),
              "a 3 b a");
}

TEST(Format, ReportsMismatchedArgumentsThroughBoostFormat)
{
    EXPECT_THROW(FormatApply<char>::apply(boost::format("%1% %2%"), 1), boost::io::too_few_args);
    EXPECT_THROW(FormatApply<char>::apply(boost::format("%1%"), 1, 2), boost::io::too_many_args);
    // The directive breaks off before it is complete, so parsing fails although the argument count
    // fits.
    EXPECT_THROW(BasicFormat<char>("%1", 1), boost::io::bad_format_string);
}
