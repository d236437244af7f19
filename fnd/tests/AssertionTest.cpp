/*
 * Tests what Assertion::DoFail does with a failure: show a message and end the process, or throw.
 * The fixture swaps the message box for a function that prints its arguments to stderr, where
 * death tests match them by regex. TearDown resets the static hooks so that no test inherits them
 * from another.
 */
#include "zq/fnd/Assertion.h"
#include "zq/fnd/DebugTrace.h"
#include "zq/fnd/Message.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

using namespace ZQ::FND;

namespace {

// Replaces the message box: writes what it was asked to show, newlines as '|', on stderr.
Message::eButton reportMessage(const CharSequence<char>& text, Message::eType type, Message::eButton button,
                               Message::eIcon icon, const char* title)
{
    std::string shown = text.str();
    for (char& c : shown)
        if (c == '\n')
            c = '|';
    std::fprintf(stderr, "[shown type=%d default=%d icon=%d title=%s:%s]\n", type, button, icon,
                 title ? title : "none", shown.c_str());
    return Message::eButtonOK;
}

class AssertionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In this style the child process runs the test again from its start, so hooks set before
        // EXPECT_EXIT are in place there too.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        Message::s_showMessageFunctor = reportMessage;
    }
    void TearDown() override
    {
        Message::s_showMessageFunctor = nullptr;
        Assertion::s_bThrowException = false;
        Assertion::s_PreAssertionHandler = nullptr;
        Assertion::s_TerminationHandler = nullptr;
    }
};

const std::string kLong(1024, 'f');
const std::string kLongest(1023, 'f');

} // namespace

TEST_F(AssertionTest, DoFailShowsTheMessageAndExitsWithOne)
{
    // The 1023-byte file expects 1017 letters because "Error " takes 6 and the whole message stops
    // at 1023, which cuts off the line number. The non-ASCII literal is split because "\x9f" would
    // otherwise take the following 'e' as another hex digit.
    const struct {
        const char* name;
        const char* file;
        const char* text;
        const char* shown; // regex of the message after "default=7 icon=0 title=none:"
    } cases[] = {
        {"file and text", "src/Lib.cpp", "second init", "Error src/Lib\\.cpp:59\\|\\|second init"},
        {"no text: first line only", "src/Lib.cpp", nullptr, "Error src/Lib\\.cpp:59\\]"},
        {"non-ASCII text left out", "src/Lib.cpp",
         "gr\xc3\xb6\xc3\x9f"
         "e",
         "Error src/Lib\\.cpp:59\\]"},
        {"1024-byte file left out", kLong.c_str(), "boom", "Error \\(null\\):59\\|\\|boom"},
        {"1023-byte file kept", kLongest.c_str(), nullptr, "Error f{1017}\\]"},
        {"absent file", nullptr, nullptr, "Error \\(null\\):59\\]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(Assertion::DoFail(c.file, 59, c.text), ::testing::ExitedWithCode(1),
                    std::string("\\[shown type=0 default=7 icon=0 title=none:") + c.shown);
    }
}

TEST_F(AssertionTest, HandlersRunAroundTheMessage)
{
    Assertion::s_PreAssertionHandler = [] { std::fputs("[pre]", stderr); };
    Assertion::s_TerminationHandler = [] { std::fputs("[terminate]", stderr); };
    // One regex spans all three outputs, so a wrong order fails as well.
    EXPECT_EXIT(Assertion::DoFail("a.cpp", 3, "x"), ::testing::ExitedWithCode(1),
                "\\[pre\\]\\[shown [^]]*\\]\n\\[terminate\\]");
}

TEST_F(AssertionTest, FailureWhileHandlingOneTraps)
{
    // The handler itself fails, so treating that failure like the first would call the handler
    // again without end. The empty regex accepts any output; only the signal counts.
    Assertion::s_PreAssertionHandler = [] { Assertion::DoFail("nested.cpp", 2, "again"); };
    EXPECT_EXIT(Assertion::DoFail("a.cpp", 1, "first"), ::testing::KilledBySignal(SIGTRAP), "");
}

TEST_F(AssertionTest, ThrowModeKeepsEachMessageInItsInstance)
{
    Assertion::s_bThrowException = true;
    Assertion::s_PreAssertionHandler = [] { FAIL() << "throw mode must not handle the failure"; };
    // Returns a copy, which outlives the catch block.
    auto failure = [](const char* file, int line, const char* text) {
        try {
            Assertion::DoFail(file, line, text);
        } catch (const Assertion::exception& e) {
            return e;
        }
        ADD_FAILURE() << "no exception";
        return Assertion::exception(nullptr, 0, nullptr);
    };
    // All three are thrown before the first is checked, so a message buffer shared between
    // instances would show up as wrong text in the earlier ones.
    const Assertion::exception first = failure("one.cpp", 10, "boom");
    const Assertion::exception second = failure("two.cpp", 20, nullptr);
    // The non-ASCII file and the 1024-byte text are both left out, hence "(null)" and the null
    // accessors below.
    const Assertion::exception third = failure("\xc3\xa9.cpp", 30, kLong.c_str());
    EXPECT_STREQ(first.what(), "Assertion in one.cpp:10 boom");
    EXPECT_STREQ(second.what(), "Assertion in two.cpp:20");
    EXPECT_STREQ(third.what(), "Assertion in (null):30");
    EXPECT_EQ(third.file(), nullptr);
    EXPECT_EQ(third.text(), nullptr);
    EXPECT_EQ(first.line(), 10);
    EXPECT_STREQ(first.text(), "boom");
}
