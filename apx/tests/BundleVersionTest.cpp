/*
 * Runs a probe program from inside bundles made for the test, and once outside any, and compares
 * the version text it prints.
 */
#include "support/FixtureTree.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <string>

namespace {

using ZQ::FND::TEST::FixtureTree;
using ZQ::FND::TEST::runProgram;

std::string infoPlist(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
           "</dict>\n</plist>\n";
}

TEST(BundleVersionTest, VersionComesFromTheBundleCutAtItsComma)
{
    // The short version wins over CFBundleVersion, and "1.5.2,219" is cut to "1.5.2". A leading
    // comma leaves an empty version that still counts as found; only when both keys are missing
    // does the probe print false.
    const std::pair<std::string, std::string> cases[] = {
        {"<key>CFBundleShortVersionString</key><string>1.5.2,219</string>"
         "<key>CFBundleVersion</key><string>9.9</string>",
         "true 1.5.2\n"},
        {"<key>CFBundleVersion</key><string>2.0 (R7)</string>", "true 2.0 (R7)\n"},
        {"<key>CFBundleShortVersionString</key><string>,build</string>", "true \n"},
        {"<key>CFBundleName</key><string>No Version</string>", "false before:?.??.???\n"},
    };
    for (const auto& [entries, expected] : cases) {
        // A new tree for each case, since copy_file fails when its target exists.
        FixtureTree tree;
        tree.write("X.app/Contents/Info.plist", infoPlist(entries));
        tree.makeFolder("X.app/Contents/MacOS");
        // Copied because the probe has to run from within the bundle.
        boost::filesystem::copy_file(ZQ_MODULE_PROBE, tree.path("X.app/Contents/MacOS/probe"));
        EXPECT_EQ(expected, runProgram(tree.path("X.app/Contents/MacOS/probe"), "/", {"version"})) << entries;
    }
    // Outside a bundle there is no version either.
    EXPECT_EQ("false before:?.??.???\n", runProgram(ZQ_MODULE_PROBE, "/", {"version"}));
}

} // namespace
