/*
 * Checks which trace groups are let through and how a line is written. The decision depends on the
 * static mode and the static set of groups, and the output goes to the global s_fErr. The fixture
 * points s_fErr at a temporary file for each printed line and resets the static state after each
 * test, so no test sees another's settings.
 */
#include "zq/fnd/DebugTrace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace ZQ::FND;

namespace {

class DebugTraceTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        DebugTrace::s_theMode = 0;
        DebugTrace::clearGroupFilter();
        ZQ::FND::fcloseall();
    }

    // What printLine writes for group and text.
    static std::string printed(const char* group, const CharSequence<char>& text)
    {
        s_fErr = std::tmpfile();
        DebugTrace::printLine(group, text);
        std::string out(256, '\0');
        // A stream that was just written must be repositioned before it is read, and rewind does
        // that. The text is then sized by the count read rather than by a terminator, so embedded
        // zero bytes survive. Output beyond 256 bytes would be cut.
        std::rewind(s_fErr);
        out.resize(std::fread(out.data(), 1, out.size(), s_fErr));
        ZQ::FND::fcloseall();
        return out;
    }
};

} // namespace

TEST_F(DebugTraceTest, GroupFilter)
{
    // Null, empty and "+" groups pass in every mode tested. Mode 0 passes nothing else, mode 1
    // adds listed groups, and mode 2 passes everything except "-" groups that aren't listed. A
    // listed name also covers names below it at a dot: "USB" covers "USB.DFU" but not "USBX". One
    // sign is stripped, so "--USB" finds no match, and the empty entry in the set doesn't let "-"
    // through.
    DebugTrace::s_setDebugTraceGroups = {"USB", "Net.Http", ""};
    const struct {
        const char* group;
        bool mode0, mode1, mode2;
    } cases[] = {
        {nullptr, true, true, true},         {"", true, true, true},         {"+Net", true, true, true},
        {"Net", false, false, true},         {"USB", false, true, true},     {"USB.DFU", false, true, true},
        {"USBX", false, false, true},        {"US", false, false, true},     {"-USB", false, true, true},
        {"-USB.DFU", false, true, true},     {"-USBX", false, false, false}, {"-Net", false, false, false},
        {"Net.Http.Get", false, true, true}, {"-", false, false, false},     {"--USB", false, false, false},
    };
    for (const auto& c : cases) {
        const char* name = c.group ? c.group : "(null)";
        DebugTrace::s_theMode = 0;
        EXPECT_EQ(DebugTrace::isGroupEnabled(c.group), c.mode0) << name << " mode 0";
        DebugTrace::s_theMode = 1;
        EXPECT_EQ(DebugTrace::isGroupEnabled(c.group), c.mode1) << name << " mode 1";
        DebugTrace::s_theMode = 2;
        EXPECT_EQ(DebugTrace::isGroupEnabled(c.group), c.mode2) << name << " mode 2";
        // A mode outside 0 to 2 behaves like mode 0.
        DebugTrace::s_theMode = 7;
        EXPECT_EQ(DebugTrace::isGroupEnabled(c.group), c.mode0) << name << " mode 7";
    }
    DebugTrace::clearGroupFilter();
    DebugTrace::s_theMode = 1;
    EXPECT_FALSE(DebugTrace::isGroupEnabled("USB"));
}

TEST_F(DebugTraceTest, PrintLineFormats)
{
    // A bare "-" is enabled in no mode, so it never reaches the output.
    EXPECT_EQ(printed("-", "never"), "");
    EXPECT_EQ(printed(nullptr, "no group"), "no group\n");
    EXPECT_EQ(printed("", "empty group"), "empty group\n");
    EXPECT_EQ(printed("+Net", "up"), "Net: up\n");
    EXPECT_EQ(printed("Net", "filtered out"), "");
    // A lone "+" leaves no group name, so no prefix is written. The explicit length 3 also limits
    // the text to "abc".
    EXPECT_EQ(printed("+", CharSequence<char>("abcdef", 3)), "abc\n");
    EXPECT_EQ(printed("+", CharSequence<char>("a\0b", 3)), std::string("a\0b\n", 4));
    EXPECT_EQ(printed("+", CharSequence<char>()), "\n");
    DebugTrace::s_theMode = 2;
    EXPECT_EQ(printed("-USB", "dropped"), "");
    DebugTrace::s_setDebugTraceGroups = {"USB"};
    EXPECT_EQ(printed("-USB.DFU", "sign skipped"), "USB.DFU: sign skipped\n");
    EXPECT_EQ(printed("USB", "kept"), "USB: kept\n");
}

TEST_F(DebugTraceTest, FcloseallClosesOnlyTheDiagnosticsFile)
{
    ZQ::FND::fcloseall(); // nothing set: nothing happens
    s_fErr = std::tmpfile();
    ASSERT_NE(s_fErr, nullptr);
    ZQ::FND::fcloseall();
    EXPECT_EQ(s_fErr, nullptr);
    // The standard streams must still accept output after the diagnostics file is closed.
    EXPECT_GE(std::fputs("", stderr), 0);
    EXPECT_GE(std::fflush(stdout), 0);
}
