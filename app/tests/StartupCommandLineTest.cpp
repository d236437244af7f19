// The start-up's command line on the test display: the framework's copy against GTK's option
// parsing. GTK parses a command line once per process, so this is the only test of its program.

#include "StartupCommandLine.h"

#include "zq/apx/AppModule.h"
#include "zq/testing/MissingTestNeed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(StartupCommandLineTest, TheFrameworkKeepsTheArgumentsAsGivenAndGtkTakesItsOwn)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr)
        ZQ_MISSING_TEST_NEED() << "needs DISPLAY";
    std::vector<std::string> given = {"OskaraT3Updater", "--display", display, "--name=probe", "firmware.bin"};
    std::vector<char*> pointers;
    for (std::string& argument : given)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int argc = int(given.size());
    char** argv = pointers.data();

    ASSERT_TRUE(ZQ::DETAIL::keepCommandLineAndOpenDisplay(argc, argv));
    EXPECT_EQ(argc, 2) << "GTK takes --display and --name out";
    ASSERT_EQ(ZQ::APX::CLI::s_argc, int(given.size()));
    for (size_t i = 0; i < given.size(); ++i) {
        EXPECT_EQ(ZQ::APX::CLI::s_argv[i], given[i]);
        EXPECT_NE(ZQ::APX::CLI::s_argv[i], given[i].data()) << "a copy of its own";
    }
}

} // namespace
