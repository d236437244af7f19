/*
 * Checks how a message call is answered when no real box appears. An installed functor takes the
 * call over, an unknown type gives back the default button, and a call off the main thread or
 * without a display writes its texts to standard error. In each case the returned button is
 * compared, since callers act on it.
 */
#include "zq/fnd/Message.h"

#include "zq/fnd/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

using namespace ZQ::FND;

TEST(MessageTest, FunctorReplacesTheBoxAndGetsTheArguments)
{
    struct Call {
        std::string text;
        int type = -1, button = -1, icon = -1;
        // Starts as non-null, so the null found later must have come through the call.
        const char* title = "unset";
    } call;
    // The functor holds a reference to a local variable, so it has to be removed before the test
    // ends.
    Message::s_showMessageFunctor = [&call](const CharSequence<char>& text, Message::eType type,
                                            Message::eButton button, Message::eIcon icon, const char* title) {
        call = {text.str(), type, button, icon, title};
        // Retry does not belong to a yes/no box, which shows that the functor's answer is returned
        // unchanged.
        return Message::eButtonRetry;
    };
    EXPECT_EQ(
        Message::show("Really?", Message::eTypeYesNo, Message::eButtonNo, Message::eIconWarning, nullptr),
        Message::eButtonRetry);
    Message::s_showMessageFunctor = nullptr;
    EXPECT_EQ(call.text, "Really?");
    EXPECT_EQ(call.type, 2);
    EXPECT_EQ(call.button, 3);
    EXPECT_EQ(call.icon, 2);
    EXPECT_EQ(call.title, nullptr);
}

TEST(MessageTest, UnknownTypeShowsNothingAndReturnsTheDefault)
{
    // The negative value matters because a check against an upper bound alone would let it
    // through.
    for (int type : {-1, 6, 9})
        EXPECT_EQ(Message::show("x", static_cast<Message::eType>(type), Message::eButtonIgnore,
                                Message::eIconNone, "t"),
                  Message::eButtonIgnore);
}

// Off the main thread the box is not shown: the texts go to standard error and the default
// button (the first one when none or an absent one is named) is the answer.
TEST(MessageTest, OffTheMainThreadWritesToStandardError)
{
    const struct {
        Message::eType type;
        Message::eButton defaultButton;
        Message::eButton expected;
    } cases[] = {
        {Message::eTypeYesNo, Message::eButtonNo, Message::eButtonNo},
        {Message::eTypeYesNo, Message::eButtonNone, Message::eButtonYes},
        {Message::eTypeYesNo, Message::eButtonCancel, Message::eButtonYes},
        {Message::eTypeAbortRetryIgnore, Message::eButtonIgnore, Message::eButtonIgnore},
        {Message::eTypeOK, Message::eButtonNone, Message::eButtonOK},
    };
    for (const auto& c : cases) {
        Message::eButton pressed = Message::eButtonNone;
        ::testing::internal::CaptureStderr();
        // Joined at once, so that both the button and the captured output are complete before they
        // are compared.
        std::thread([&] {
            // The byte 0xFF is never valid in UTF-8. It is dropped from the output, which leaves
            // the two spaces around it.
            pressed = Message::show("Body \xff text", c.type, c.defaultButton, Message::eIconNone, "Title");
        }).join();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Title\nBody  text\n");
        EXPECT_EQ(pressed, c.expected);
    }
}

TEST(MessageTest, WithoutADisplayWritesToStandardError)
{
    // This style starts the test program anew for the child instead of just forking, which matters
    // because other tests here use threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process keeps the changed environment and name away from other tests, and its exit
    // code carries the button. With a null title the application name is printed in its place.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            Application::setName("OSKARA T3 UPDATER");
            std::exit(Message::show("Quit?", Message::eTypeYesNoCancel, Message::eButtonCancel,
                                    Message::eIconCritical, nullptr));
        },
        ::testing::ExitedWithCode(Message::eButtonCancel), "OSKARA T3 UPDATER\nQuit\\?\n");
}
