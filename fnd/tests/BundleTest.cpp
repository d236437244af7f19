/*
 * Checks how an application bundle folder is opened, read and located from the path of a running
 * program. The first tests build folder trees with FixtureTree, open them through Bundle::create
 * and compare plist strings, language folders and resource paths. One test feeds bare path texts
 * to bundlePathForExecutable. The BundleProbeTest fixture goes further: it copies a separate probe
 * program into several folder layouts, runs it and compares what it prints with the expected
 * report.
 */
#include "zq/fnd/Bundle.h"

#include "support/FixtureTree.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>


#include <optional>

namespace ZQ::FND::TEST {
namespace {

// Each entry covers one parsing case: an escaped ampersand that must come back as a plain one, a
// key present only in a nested dictionary, a boolean, a value containing a comma and a self-closed
// empty string.
const char* const kInfoPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>CFBundleName</key>
    <string>Probe &amp; Co</string>
    <key>CFBundleIdentifier</key>
    <string>com.example.probe</string>
    <key>Nested</key>
    <dict>
        <key>CFBundleVersion</key>
        <string>inner</string>
    </dict>
    <key>LSRequiresNativeExecution</key>
    <true/>
    <key>CFBundleShortVersionString</key>
    <string>2.0.1,beta</string>
    <key>Empty</key>
    <string/>
</dict>
</plist>
)";

TEST(BundleTest, ReadsTheTopLevelStringsOfInfoPlist)
{
    FixtureTree tree;
    tree.write("X.app/Contents/Info.plist", kInfoPlist);
    const std::unique_ptr<Bundle> bundle = Bundle::create(tree.path("X.app"));
    ASSERT_TRUE(bundle);

    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"CFBundleName", "Probe & Co"},
        {"CFBundleShortVersionString", "2.0.1,beta"},
        {"Empty", ""},
        {"CFBundleVersion", std::nullopt},           // only inside a nested dictionary
        {"LSRequiresNativeExecution", std::nullopt}, // not a string
        {"Nested", std::nullopt},
        {"Missing", std::nullopt},
    };
    for (const auto& [key, expected] : cases) {
        // The preset text tells a miss from an empty value. For "Empty" the call returns true and
        // the value becomes "", while for "Missing" it returns false and "unchanged" has to
        // survive.
        std::string value = "unchanged";
        EXPECT_EQ(expected.has_value(), bundle->getInfoString(key, value)) << key;
        EXPECT_EQ(expected.value_or("unchanged"), value) << key;
    }
    EXPECT_EQ("com.example.probe", bundle->getIdentifier());
}

TEST(BundleTest, BrokenOrMissingInfoPlistGivesABundleWithoutKeys)
{
    FixtureTree tree;
    // The text breaks off inside the string, after a complete CFBundleName key. The value "cut"
    // must not be returned: a plist that doesn't parse counts like an absent one, and the bundle
    // itself still opens.
    tree.write("Broken.app/Contents/Info.plist", "<plist><dict><key>CFBundleName</key><string>cut");
    tree.makeFolder("Bare.app/Contents");
    for (const char* name : {"Broken.app", "Bare.app"}) {
        const std::unique_ptr<Bundle> bundle = Bundle::create(tree.path(name));
        ASSERT_TRUE(bundle) << name;
        std::string value;
        EXPECT_FALSE(bundle->getInfoString("CFBundleName", value)) << name;
        EXPECT_EQ("", bundle->getIdentifier()) << name;
    }
    EXPECT_FALSE(Bundle::create(tree.path("Absent.app")));
    EXPECT_FALSE(Bundle::create(""));
}

TEST(BundleTest, ListsLanguageFoldersAndFindsResources)
{
    FixtureTree tree;
    tree.makeFolder("X.app/Contents/Resources/ENG.lproj");
    tree.makeFolder("X.app/Contents/Resources/DEU.lproj");
    tree.write("X.app/Contents/Resources/fake.lproj", "a file, not a language folder");
    tree.write("X.app/Contents/Resources/skin/pictures/logo.png", "png");
    tree.write("X.app/Contents/Resources/DEU.lproj/lib.mo", "de");
    tree.write("X.app/Contents/Resources/ENG.lproj/lib.mo", "en");
    tree.write("X.app/Contents/Resources/ENG.lproj/only.txt", "en");
    const std::unique_ptr<Bundle> bundle = Bundle::create(tree.path("X.app"));
    ASSERT_TRUE(bundle);
    const std::string resources = bundle->getPath() + "/Contents/Resources";
    EXPECT_EQ(resources, bundle->getResourcesPath());
    // The folders are created as ENG, then DEU, but expected in alphabetical order, so the result
    // can't depend on creation order. The plain file fake.lproj must not be listed.
    EXPECT_EQ((std::vector<std::string>{"DEU", "ENG"}), bundle->getLocalizations());

    EXPECT_EQ(resources + "/skin/pictures/logo.png", bundle->findResource("logo", "png", "skin/pictures"));
    EXPECT_EQ(resources + "/skin", bundle->findResource("skin", ""));
    EXPECT_EQ(resources + "/ENG.lproj/lib.mo", bundle->findResource("lib", "mo", "", "ENG"));
    // No lib.mo lies directly in Resources, so the language folders are tried and DEU wins over
    // ENG. The next line shows the search going on to ENG when DEU lacks the file. Once a language
    // is named, as in the "DEU" lookup of only.txt, no other language is tried.
    EXPECT_EQ(resources + "/DEU.lproj/lib.mo", bundle->findResource("lib", "mo"));
    EXPECT_EQ(resources + "/ENG.lproj/only.txt", bundle->findResource("only", "txt"));
    EXPECT_EQ("", bundle->findResource("only", "txt", "", "DEU"));
    EXPECT_EQ("", bundle->findResource("missing", "png"));
}

TEST(BundleTest, ExecutableIsInABundleOnlyUnderContentsMacOS)
{
    // The test creates none of these paths, so the answer has to come from the text alone. For a
    // match, the program name, MacOS and Contents are cut off the end:
    // "/opt/X.app/Contents/MacOS/exe" leaves "/opt/X.app". Both folder names must match whole, in
    // this order and in this letter case.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/X.app/Contents/MacOS/exe", "/opt/X.app"},
        {"/X.app/Contents/MacOS/exe", "/X.app"},
        {"/opt/X.app/Contents/MacOS/tools/exe", ""},
        {"/opt/X.app/MacOS/Contents/exe", ""},
        {"/opt/X.app/xContents/MacOS/exe", ""},
        {"/opt/X.app/Contents/macos/exe", ""},
        {"/opt/bin/exe", ""},
        {"", ""},
    };
    for (const auto& [executable, expected] : cases)
        EXPECT_EQ(expected, DETAIL::bundlePathForExecutable(executable)) << executable;
}

// Runs a program in `folder` with PATH set to `path` and returns what it prints.
std::string runProbe(const std::string& program, const std::string& folder, const std::string& path)
{
    return runProgram(program, folder, {}, path);
}

class BundleProbeTest : public ::testing::Test {
protected:
    // X.app has the full layout. Loose.app lacks the Contents level and Tools.app has Contents but
    // no MacOS folder, so the probes in those two must report no bundle.
    void SetUp() override
    {
        m_tree.write("X.app/Contents/Info.plist", kInfoPlist);
        m_tree.makeFolder("X.app/Contents/Resources/ENG.lproj");
        m_tree.makeFolder("X.app/Contents/Resources/FRA.lproj");
        m_tree.write("X.app/Contents/Resources/notes.txt", "notes");
        install("X.app/Contents/MacOS");
        install("Loose.app/MacOS");
        install("Tools.app/Contents/Tools");
    }

    void install(const std::string& folder)
    {
        // The folder has to exist first, because copy_file doesn't create parent folders. It
        // throws when the copy fails, which fails the test during set-up.
        m_tree.makeFolder(folder);
        boost::filesystem::copy_file(ZQ_BUNDLE_PROBE, m_tree.path(folder + "/probe"));
    }

    std::string bundleReport() const
    {
        // Symbolic links are resolved here so that the text matches the probe's output even when
        // the temporary folder is reached through a link.
        const std::string bundle = boost::filesystem::canonical(m_tree.path("X.app")).string();
        return "bundle: " + bundle + "\nname: Probe & Co\nidentifier: com.example.probe\n" +
               "localizations: ENG FRA\nresource: " + bundle + "/Contents/Resources/notes.txt\n";
    }

    FixtureTree m_tree;
};

TEST_F(BundleProbeTest, FindsItsBundleThroughPathAndFromARelativeFolder)
{
    // Here the bare name can be found only through PATH, as the working folder is the root. The
    // two runs below turn this round: PATH names a folder that doesn't exist, so only the relative
    // program path can lead to the bundle.
    EXPECT_EQ(bundleReport(), runProbe("probe", "/", m_tree.path("X.app/Contents/MacOS")));
    EXPECT_EQ(bundleReport(), runProbe("./X.app/Contents/MacOS/probe", m_tree.path(""), "/nonexistent"));
    EXPECT_EQ(bundleReport(),
              runProbe("../MacOS/probe", m_tree.path("X.app/Contents/Resources"), "/nonexistent"));
}

TEST_F(BundleProbeTest, FindsNoBundleOutsideContentsMacOS)
{
    EXPECT_EQ("no bundle\n", runProbe("probe", "/", m_tree.path("Loose.app/MacOS")));
    EXPECT_EQ("no bundle\n", runProbe("./Tools.app/Contents/Tools/probe", m_tree.path(""), "/nonexistent"));
    EXPECT_EQ("no bundle\n", runProbe(ZQ_BUNDLE_PROBE, "/", "/nonexistent"));
}

} // namespace
} // namespace ZQ::FND::TEST
