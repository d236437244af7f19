/*
 * Checks where a trace line ends up for a given report level, line level and category, and what
 * text arrives there. The fixture swaps the library's first two destination streams for a string
 * stream and its system log for a function that stores lines in a global vector. A test sets the
 * report level and allowed categories directly in the library's process-wide state, traces a line,
 * then reads both captures. Since that state outlives a test, the fixture puts it back after each
 * one.
 */
#include "zq/hwa2/Logging.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace ZQ::HWA2;
namespace L = ZQ::HWA2::Logging;

namespace {

struct SyslogLine {
    int priority;
    std::string text;
};
// Global because captureSyslog receives no context argument through which it could reach the
// fixture.
std::vector<SyslogLine> g_syslog;

void captureSyslog(int priority, const char* format, va_list arguments)
{
    char line[4096];
    // Formats at once, because the argument list is only usable during this call. Text beyond 4095
    // bytes would be cut here, well above the lengths these tests log.
    std::vsnprintf(line, sizeof line, format, arguments);
    g_syslog.push_back({priority, line});
}

// Sets up the process-wide state for one case and puts it back afterwards.
class LoggingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedLevel = L::detail::__reportLevelAsUInt;
        for (int i = 0; i < 4; ++i)
            m_savedStreams[i] = L::detail::destinationStream[i];
        // Standard error as the library sees it, captured.
        L::detail::destinationStream[0] = L::detail::destinationStream[1] = &m_stderr;
        g_syslog.clear();
        L::setSystemLogSink(&captureSyslog);
    }
    void TearDown() override
    {
        L::detail::__reportLevelAsUInt = m_savedLevel;
        // The streams must be put back before the fixture dies, or the library would keep pointers
        // to the destroyed m_stderr.
        for (int i = 0; i < 4; ++i)
            L::detail::destinationStream[i] = m_savedStreams[i];
        L::detail::allowedCategories.clear();
        L::setSystemLogSink(nullptr);
    }

    std::ostringstream m_stderr;
    std::uint32_t m_savedLevel = 2;
    std::ostream* m_savedStreams[4] = {};
};

} // namespace

// Sets no report level itself, so it relies on the process still having its initial one, which
// TearDown preserves whatever order the tests run in.
TEST_F(LoggingTest, InitialStateWritesOnlyLevelTwoToTheSystemLogAtErrorSeverity)
{
    ZQ_HWA2_TRACE(L::Level2, "DFUDevice", "%s: Unsupported wTransferSize (%d)\n", 9000);
    ZQ_HWA2_TRACE(L::Level1, "DFUDevice", "%s: DFU_ABORT failed with status 0x%x (%s)\n", 0xE000404Fu, "x");
    ASSERT_EQ(g_syslog.size(), 1u);
    EXPECT_EQ(g_syslog[0].priority, 3);
    EXPECT_EQ(g_syslog[0].text, "DFUDevice: Unsupported wTransferSize (9000)\n");
    EXPECT_EQ(m_stderr.str(), "");
}

// Report level x line level x category allowed -> where the line ends up.
TEST_F(LoggingTest, DestinationTable)
{
    enum Where { Nothing, Stderr, SyslogError, SyslogCritical };
    struct Case {
        std::uint32_t reportLevel;
        L::Level lineLevel;
        bool categoryAllowed;
        Where where;
    };
    // The rows show three rules. A line below the report level is dropped, even with its category
    // allowed. Only Level1 lines need an allowed category: at report level 1, Level1 without one
    // vanishes while Level2 gets through. Report levels 0 and 1 write to the stream, 2 and 3 to
    // the system log.
    const Case cases[] = {
        {0, L::Level0, false, Stderr},         {0, L::Level1, false, Nothing},
        {0, L::Level1, true, Stderr},          {0, L::Level3, false, Stderr},
        {1, L::Level0, true, Nothing},         {1, L::Level1, true, Stderr},
        {1, L::Level1, false, Nothing},        {1, L::Level2, false, Stderr},
        {2, L::Level1, true, Nothing},         {2, L::Level2, false, SyslogError},
        {2, L::Level3, false, SyslogCritical}, {3, L::Level2, true, Nothing},
        {3, L::Level3, false, SyslogCritical}, {3, L::Level1, true, Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "report " << c.reportLevel << " line " << c.lineLevel
                                        << " allowed " << c.categoryAllowed);
        L::detail::__reportLevelAsUInt = c.reportLevel;
        L::detail::allowedCategories.clear();
        if (c.categoryAllowed)
            L::detail::allowedCategories.insert("FX2Device");
        // All rows share one fixture, so both captures are emptied here or a row would see the
        // output of the row before.
        m_stderr.str("");
        g_syslog.clear();
        // The macro supplies the category as the first format argument, so "%s" becomes FX2Device
        // and 7 fills "%d".
        ZQ_HWA2_TRACE(c.lineLevel, "FX2Device", "%s: line %d\n", 7);
        EXPECT_EQ(m_stderr.str(), c.where == Stderr ? "FX2Device: line 7\n" : "");
        if (c.where == SyslogError || c.where == SyslogCritical) {
            // Stops the test before the element access below if nothing was logged.
            ASSERT_EQ(g_syslog.size(), 1u);
            EXPECT_EQ(g_syslog[0].priority, c.where == SyslogError ? 3 : 2);
            EXPECT_EQ(g_syslog[0].text, "FX2Device: line 7\n");
        } else {
            EXPECT_TRUE(g_syslog.empty());
        }
    }
}

TEST_F(LoggingTest, FailedAbortLineWithAllowedCategory)
{
    L::detail::__reportLevelAsUInt = 1;
    L::detail::allowedCategories.insert("DFUDevice");
    ZQ_HWA2_TRACE(L::Level1, "DFUDevice", "%s: DFU_ABORT failed with status 0x%x (%s)\n", 0xE000404Fu,
                  "Pipe has stalled");
    EXPECT_EQ(m_stderr.str(), "DFUDevice: DFU_ABORT failed with status 0xe000404f (Pipe has stalled)\n");
    EXPECT_FALSE(L::isAllowedCategory("FX2Device"));
    // A null category is refused even though the set is not empty.
    EXPECT_FALSE(L::isAllowedCategory(nullptr));
}

TEST_F(LoggingTest, LongLineIsCutAt1023Bytes)
{
    L::detail::__reportLevelAsUInt = 0;
    const std::string longText(3000, 'x');
    // Called without the macro, so no category is put in front. Of the 3000 characters the last
    // 1977 are dropped, with no mark or newline added.
    L::detail::__trace__msg(L::Level0, "%s", longText.c_str());
    EXPECT_EQ(m_stderr.str(), std::string(1023, 'x'));
}
