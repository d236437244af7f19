// The two pages of the Help menu: the host is the build's setting, the paths are fixed.

#include "zq/app/FirmwareUpdaterApp.h"

#include <gtest/gtest.h>

#include <string>

namespace ZQ {
namespace {

TEST(HelpAddressesTest, TheBuildsHostWithTheKnowledgeBaseAndHomePagePaths)
{
    EXPECT_EQ(FirmwareUpdaterApp::knowledgeBaseURL(), std::string(ZQ_EXPECTED_HELP_HOST) + "/knowledge/");
    EXPECT_EQ(FirmwareUpdaterApp::makerSiteURL(), std::string(ZQ_EXPECTED_HELP_HOST) + "/");
}

} // namespace
} // namespace ZQ
