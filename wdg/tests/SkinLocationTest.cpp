// Where the skin is looked for, each case in a fresh probe process: the decision is made once per
// process, from the bundle the program runs in and the current directory.
#include "support/FixtureTree.h"
#include "support/RunProgram.h"
#include "zq/fnd/FileName.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>


#include <string>
#include <vector>

namespace ZQ::WDG::TEST {
namespace {

using FND::TEST::FixtureTree;

// Runs the probe in `folder` with the arguments and returns everything it printed.
std::string runProbe(const std::string& program, const std::string& folder,
                     const std::vector<std::string>& args)
{
    return FND::TEST::runProgram(program, folder, args);
}

// A bundle with a skin of its own, a "skin" folder that may sit beside it, and a working folder
// that may hold a "skin" too; each skin names itself in its button.png.
class SkinLocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tree.makeFolder("X.app/Contents/MacOS");
        boost::filesystem::copy_file(ZQ_RESOURCE_PROBE, m_tree.path("X.app/Contents/MacOS/probe"));
        m_tree.write("X.app/Contents/Resources/skin/pictures/button.png", "bundle");
        m_tree.write("X.app/Contents/Resources/skin/pictures/icons/ok.png", "bundle ok");
        m_tree.makeFolder("work");
        m_root = boost::filesystem::canonical(m_tree.root()).string();
    }

    void addSkin(const std::string& skin, const std::string& label) const
    {
        m_tree.write(skin + "/pictures/button.png", label);
        m_tree.write(skin + "/pictures/icons/ok.png", label + " ok");
    }

    std::string probe(const std::vector<std::string>& args) const
    {
        return runProbe(m_tree.path("X.app/Contents/MacOS/probe"), m_tree.path("work"), args);
    }

    // The colon-separated form of a path under the tree, as the messages give it.
    std::string colon(const std::string& relative) const
    {
        const std::string posix = m_root + "/" + relative;
        return FND::FileName::POSIX2HFSPath(reinterpret_cast<const unsigned char*>(posix.c_str()));
    }

    FixtureTree m_tree;
    std::string m_root;
};

TEST_F(SkinLocationTest, SearchOffUsesTheBundleEvenWithASkinBesideIt)
{
    addSkin("skin", "beside");
    EXPECT_EQ("button.png -> bundle\nicons/ok.png -> bundle ok\nlocation 1 -\n",
              probe({"off", "picture:button.png", "picture:icons/ok.png"}));
}

TEST_F(SkinLocationTest, SkinBesideTheBundleComesBeforeTheCurrentDirectory)
{
    addSkin("skin", "beside");
    addSkin("work/skin", "work");
    EXPECT_EQ("icons/ok.png -> beside ok\nWDG::ManagerContainer::getResourceStream - can't find resource: " +
                  colon("skin/pictures/icons/gone.png") + "\nicons/gone.png -> none\nlocation 2 " + m_root +
                  "/skin\n",
              probe({"on", "picture:icons/ok.png", "picture:icons/gone.png"}));
}

TEST_F(SkinLocationTest, SkinInTheCurrentDirectoryWhenNoneIsBesideTheBundle)
{
    addSkin("work/skin", "work");
    // Decided at the first lookup: turning the search off afterwards changes nothing.
    EXPECT_EQ("button.png -> work\nbutton.png -> work\nlocation 2 " + m_root + "/work/skin\n",
              probe({"on", "picture:button.png", "off", "picture:button.png"}));
}

TEST_F(SkinLocationTest, NoSkinFolderAnywhereFallsBackToTheBundle)
{
    m_tree.write("skin", "a file, not a folder");
    EXPECT_EQ("button.png -> bundle\nlocation 1 -\n", probe({"on", "picture:button.png"}));
}

TEST_F(SkinLocationTest, BundleMissesFallBackToCompiledInResourcesWithTheirMessages)
{
    EXPECT_EQ(
        "icons/ok.png -> bundle ok\n"
        "WDG::ManagerContainer::getResourceStream - warning: can't load resource linked.png from app bundle\n"
        "linked.png -> linked\n"
        "WDG::ManagerContainer::getResourceStream - warning: can't load resource icons:none.png from app "
        "bundle\n"
        "cannot resolve resource: PICTURE icons/none.png\n"
        "WDG::ManagerContainer::getResourceStream - can't load linked resource icons/none.png\n"
        "icons/none.png -> none\n"
        "location 1 -\n",
        probe({"off", "picture:icons/ok.png", "picture:linked.png", "picture:icons/none.png"}));
}

TEST_F(SkinLocationTest, NamesThatLeaveTheSkinAreNotOpened)
{
    addSkin("skin", "beside");
    m_tree.write("secret.png", "secret");
    m_tree.write("X.app/Contents/Resources/secret.png", "secret");
    const std::string prefix = "WDG::ManagerContainer::getResourceStream - can't find resource: ";
    EXPECT_EQ(prefix + colon("skin/pictures") + ":..:..:secret.png\n../../secret.png -> none\n" + prefix +
                  colon("skin/pictures") + ":icons::secret.png\nicons//secret.png -> none\nlocation 2 " +
                  m_root + "/skin\n",
              probe({"on", "picture:../../secret.png", "picture:icons//secret.png"}));
    EXPECT_EQ(
        "WDG::ManagerContainer::getResourceStream - warning: can't load resource ..:..:secret.png from app "
        "bundle\ncannot resolve resource: PICTURE ../../secret.png\n"
        "WDG::ManagerContainer::getResourceStream - can't load linked resource ../../secret.png\n"
        "../../secret.png -> none\nlocation 1 -\n",
        probe({"off", "picture:../../secret.png"}));
}

} // namespace
} // namespace ZQ::WDG::TEST
