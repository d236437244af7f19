// The road program's start in its own process: a wrong option gets the usage and the usage
// status, and the notice of the stand-in image comes exactly when the program carries it.
#include "zq/testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using ZQ::Testing::ChildEnd;
using ZQ::Testing::ChildProcess;

TEST(RoadProgramStart, AWrongOptionGetsTheUsageAndTheNoticeOnlyWithTheStandIn)
{
    ChildProcess run({ZQ_ROAD_PROGRAM, "--no-such-option"});
    ASSERT_TRUE(run.endsAs(ChildEnd::exited(64), 30s));
    const std::vector<std::string> lines = run.lines();
    const auto says = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(says("usage: oskara-t3-update")) << ::testing::PrintToString(lines);
    EXPECT_EQ(says("stand-in firmware image"), bool(ZQ_FW_STAND_IN)) << ::testing::PrintToString(lines);
}

} // namespace
