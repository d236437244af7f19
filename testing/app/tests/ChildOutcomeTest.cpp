// The one check of how a test's child ended: only the expected exit status passes; a signal, a
// status of a sanitizer, a sanitizer's or the C++ runtime's report, or no end fail it.
#include "zq/testing/ChildProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>

namespace ZQ::Testing {
namespace {

using namespace std::chrono_literals;

ChildProcess shell(const std::string& script, const std::vector<std::string>& environment = {})
{
    return ChildProcess({"/bin/sh", "-c", script}, environment);
}

TEST(ChildOutcome, OnlyTheExpectedEndWithoutAReportPasses)
{
    const struct {
        const char* script;
        ChildEnd expected;
        bool passes;
    } cases[] = {
        {"exit 0", ChildEnd::exited(0), true},
        {"exit 1", ChildEnd::exited(1), true},
        {"echo ordinary words >&2; exit 3", ChildEnd::exited(3), true},
        {"exit 1", ChildEnd::exited(0), false},
        {"exit 0", ChildEnd::exited(1), false},
        {"kill -SEGV $$", ChildEnd::exited(0), false},
        {"kill -SEGV $$", ChildEnd::exited(128 + SIGSEGV), false},
        {"kill -SEGV $$", ChildEnd::killedBy(SIGSEGV), true},
        {"kill -ABRT $$", ChildEnd::exited(1), false},
        {"exit 86", ChildEnd::exited(1), false},
        {"echo '==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020' >&2; exit 1",
         ChildEnd::exited(1), false},
        {"echo 'Widget.cpp:12:9: runtime error: signed integer overflow' >&2; exit 0", ChildEnd::exited(0), false},
        {"echo '==7==ERROR: LeakSanitizer: detected memory leaks' >&2; exit 1", ChildEnd::exited(1), false},
        {"echo \"terminate called after throwing an instance of 'std::bad_alloc'\" >&2; exit 0",
         ChildEnd::exited(0), false},
        {"sleep 10", ChildEnd::exited(0), false},
    };
    for (const auto& c : cases) {
        ChildProcess child = shell(c.script);
        const ::testing::AssertionResult result = child.endsAs(c.expected, 2s);
        EXPECT_EQ(bool(result), c.passes) << c.script << " against " << c.expected.describe() << ": "
                                          << result.message();
    }
}

TEST(ChildOutcome, TheFailureSaysHowTheChildEndedAndWhatItReported)
{
    ChildProcess crashed = shell("echo '==7==ERROR: AddressSanitizer: SEGV on unknown address' >&2; kill -SEGV $$");
    const std::string message = crashed.endsAs(ChildEnd::exited(1), 5s).message();
    EXPECT_NE(message.find("signal 11 (Segmentation fault), not exit status 1"), std::string::npos) << message;
    EXPECT_NE(message.find("report: ==7==ERROR: AddressSanitizer: SEGV"), std::string::npos) << message;
    EXPECT_NE(std::string(shell("exit 86").endsAs(ChildEnd::exited(0), 5s).message()).find("a sanitizer's"),
              std::string::npos);
}

TEST(ChildOutcome, AChildWhoseEndNoOneCheckedStillFailsOnAReport)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ChildProcess child({"/bin/sh", "-c", "echo 'x.cpp:1:1: runtime error: load of null pointer' >&2"});
            child.waitForEnd(5s);
        },
        "runtime error: load of null pointer");
}

TEST(ChildOutcome, ChildrensSanitizersGetTheirOwnExitStatusAndKeepTheirOptions)
{
    ChildProcess child = shell("echo \"$ASAN_OPTIONS\" >&2; echo \"$UBSAN_OPTIONS\" >&2",
                               {"ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0"});
    ASSERT_TRUE(child.endsAs(ChildEnd::exited(0), 5s));
    const std::vector<std::string> lines = child.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "detect_leaks=1:verify_asan_link_order=0:exitcode=86");
    const std::string ubsan = "exitcode=86";
    EXPECT_EQ(lines[1].substr(lines[1].size() - std::min(lines[1].size(), ubsan.size())), ubsan) << lines[1];
    EXPECT_EQ(withSanitizerExitStatus({"PATH=/bin"}),
              (std::vector<std::string>{"PATH=/bin", "ASAN_OPTIONS=exitcode=86", "UBSAN_OPTIONS=exitcode=86"}));
}

#if ZQ_SANITIZED
// A real report of each sanitizer ends the child with their own status, never a test's 1.
TEST(ChildOutcome, ASanitizersFindingFailsEvenWhereAFailingStatusIsExpected)
{
    for (const char* fault : {"heap-overflow", "signed-overflow", "leak"}) {
        ChildProcess child({ZQ_FAULTY_CHILD, fault});
        const ::testing::AssertionResult result = child.endsAs(ChildEnd::exited(1), 30s);
        EXPECT_FALSE(result) << fault;
        EXPECT_EQ(child.waitForEnd(0s), std::optional<ChildEnd>(ChildEnd::exited(kSanitizerExitStatus))) << fault;
        EXPECT_NE(std::string(result.message()).find("report: "), std::string::npos) << fault << ": " << result.message();
    }
}
#endif

} // namespace
} // namespace ZQ::Testing
