// The resource manager inside the test process: a "skin" folder in a temporary current directory.
#include "zq/wdg/ManagerContainer.h"
#include "SkinFolderToolkit.h"
#include "zq/apx/FontEngine.h"
#include "zq/apx/Picture.h"
#include "zq/fnd/Message.h"
#include "zq/fnd/Stream.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/StyleSheetErrorsLogSource.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ZQ::WDG::TEST {
namespace {

using APX::Font;
using APX::Picture;
using APX::PictureProperties;
using FND::TEST::FixtureTree;

// An uncompressed 32-bit TGA file of one colour, rows from the top.
std::string tgaFile(int width, int height, uint32_t colour)
{
    // These 12 bytes start the header; the size, the pixel depth and one more byte follow before
    // the pixels.
    std::string file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Each side is stored in two bytes, low byte first, so a width of 4 becomes 4, 0.
    for (int side : {width, height}) {
        file += char(side & 0xFF);
        file += char(side >> 8);
    }
    file += char(32);
    file += char(0x28);
    // Each pixel is written from its lowest byte up, so 0xFF102030 is stored as 30 20 10 FF in
    // hexadecimal.
    for (int i = 0; i < width * height; ++i)
        for (int shift : {0, 8, 16, 24})
            file += char(colour >> shift);
    return file;
}

// Reads blocks of up to 256 bytes until the stream returns none. Appending with the count keeps
// zero bytes that a C string would end at.
std::string readAll(FND::Stream& stream)
{
    std::string text;
    char buffer[256];
    for (size_t n; (n = stream.readRaw(buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    return text;
}

// Runs each test against a real container whose skin folder lies in the toolkit's temporary tree.
// Tests write the files they need first and then ask the container for them.
class ManagerContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running without a container.
        ASSERT_TRUE(m_toolkit.started());
        // The canonical path has links resolved, so that the expected messages name the folder the
        // same way the container does.
        m_skin = boost::filesystem::canonical(m_tree.root()).string() + "/skin";
        m_container = Lib::getManagerContainer();
    }
    // The messages logged while f runs, each ending with a line feed.
    template <typename F> std::string logOf(F&& f)
    {
        std::string log;
        // The sink refers to the local string, so it must be removed before this function returns.
        // Clearing the list also drops sinks that were registered elsewhere.
        StyleSheetErrorsLogSource::m_logSinks.push_back(
            [&log](std::string message) { log += message + "\n"; });
        f();
        StyleSheetErrorsLogSource::m_logSinks.clear();
        return log;
    }

    // The message for a miss at the colon-separated path below the skin folder.
    std::string notFound(const std::string& below) const
    {
        // The message gives the location in HFS notation, with colons between the folders. The
        // caller therefore passes the lower part in that form too, for example
        // pictures:button.tga.
        return "WDG::ManagerContainer::getResourceStream - can't find resource: " +
               FND::FileName::POSIX2HFSPath(reinterpret_cast<const unsigned char*>(m_skin.c_str())) + ":" +
               below + "\n";
    }

    // The toolkit has to be declared before m_tree, because the reference is initialised from it
    // and members are built in the order of their declaration.
    SkinFolderToolkit m_toolkit;
    FixtureTree& m_tree = m_toolkit.tree();
    std::string m_skin;
    // Belongs to the library, not to the fixture; SetUp can fetch it only after the toolkit has
    // started.
    ManagerContainer* m_container = nullptr;
};

TEST_F(ManagerContainerTest, EachKindHasItsSkinFolderAndSlashesNameSubfolders)
{
    m_tree.write("skin/pictures/icons/ok.png", "picture");
    m_tree.write("skin/stylesheets/Main.txt", "sheet");
    m_tree.write("skin/fonts/a/b/Face.ttf", "font");
    const struct {
        const char* name;
        ManagerContainer::eResourceType type;
        const char* contents;
    } cases[] = {
        {"icons/ok.png", ManagerContainer::eResourcePicture, "picture"},
        {"Main.txt", ManagerContainer::eResourceStyleSheet, "sheet"},
        {"a/b/Face.ttf", ManagerContainer::eResourceFont, "font"},
    };
    for (const auto& c : cases) {
        const auto stream = m_container->getResourceStream(c.name, c.type, true);
        ASSERT_TRUE(stream) << c.name;
        EXPECT_EQ(c.contents, readAll(*stream)) << c.name;
    }
    EXPECT_EQ(ManagerContainer::eLocationSkinFolder, m_container->getResourceLocation());
    // Main.txt exists only under stylesheets, so asking for it as a picture finds nothing: the
    // type alone chooses the folder.
    EXPECT_FALSE(m_container->getResourceStream("Main.txt", ManagerContainer::eResourcePicture, false));
}

TEST_F(ManagerContainerTest, NamesWithParentOrEmptyComponentsAreRefused)
{
    // This file lies beside the skin folder, exactly where ../../secret.png leads from
    // skin/pictures. The request therefore fails because the name is refused, not because the file
    // is absent.
    m_tree.write("secret.png", "secret");
    m_tree.write("skin/pictures/ok.png", "ok");
    // Several of these names would lead to an existing file if they were resolved. The last one
    // uses colons as separators, to show that parent components are refused in that notation as
    // well.
    for (const char* name : {"../../secret.png", "../pictures/ok.png", "/ok.png", "icons//ok.png", "ok.png/",
                             "..", "", "a:..:..:..:secret.png"}) {
        std::string fileName = name;
        // The message shows the name with colons, so the slashes are replaced before comparing; an
        // empty name leaves just the folder prefix.
        std::replace(fileName.begin(), fileName.end(), '/', ':');
        std::shared_ptr<FND::Stream> stream;
        const std::string log = logOf(
            [&] { stream = m_container->getResourceStream(name, ManagerContainer::eResourcePicture, true); });
        EXPECT_FALSE(stream) << name;
        EXPECT_EQ(notFound("pictures:" + fileName), log) << name;
    }
}

TEST_F(ManagerContainerTest, APictureIsDecodedOncePerNameAndProperties)
{
    m_tree.write("skin/pictures/button.tga", tgaFile(4, 3, 0xFF102030));
    PictureProperties fixed;
    fixed.setFixedTop(1);
    fixed.setVertResizable(true);
    // Differs from fixed in the alpha setting alone, to find out whether that setting takes part
    // in the cache key.
    PictureProperties fixedWithAlpha = fixed;
    fixedWithAlpha.setAlphaChannel(true);

    // The raw pointer stays usable after this statement because the container keeps the decoded
    // picture, and the later checks compare against it.
    const Picture* first = m_container->getImage("button.tga", fixed).resolve(1.0f);
    ASSERT_TRUE(first);
    EXPECT_EQ(4, first->getWidth());
    EXPECT_EQ(3, first->getHeight());
    EXPECT_EQ(1, first->getFixedTop());
    EXPECT_TRUE(first->isVertResizable());
    EXPECT_EQ(0xFF102030u, first->getPixel(0, 0));

    // From here on the file is gone: only the cache can answer.
    boost::filesystem::remove(m_tree.path("skin/pictures/button.tga"));
    // The same address proves that the picture came from the cache and was not decoded again.
    EXPECT_EQ(first, m_container->getImage("button.tga", fixed).resolve(1.0f));
    EXPECT_EQ(first, m_container->getImage("button.tga", fixedWithAlpha).resolve(1.0f))
        << "alpha is no part of the key";
    // Default properties lack the fixed top and the resizing, so they form a new key. That leads
    // to the removed file, a null picture and a logged miss.
    std::string log = logOf([&] { EXPECT_FALSE(m_container->getImage("button.tga", {}).resolve(1.0f)); });
    EXPECT_EQ(notFound("pictures:button.tga"), log) << "other properties are another picture";

    // A miss is not cached: the next request reads the file once it exists.
    m_tree.write("skin/pictures/button.tga", tgaFile(2, 2, 0xFF000000));
    const Picture* plain = m_container->getImage("button.tga", {}).resolve(1.0f);
    ASSERT_TRUE(plain);
    // The new file is 2 wide and the old one was 4, so this width shows which of them was read.
    EXPECT_EQ(2, plain->getWidth());
}

TEST_F(ManagerContainerTest, HighResolutionFilesGetScaledMarginsAndMissingOnesAreQuiet)
{
    m_tree.write("skin/pictures/knob.tga", tgaFile(5, 5, 0xFF00FF00));
    m_tree.write("skin/pictures/knob@2x.tga", tgaFile(10, 10, 0xFFFF0000));
    m_tree.write("skin/pictures/plain.tga", tgaFile(3, 2, 0xFF0000FF));
    // The margins are given in units of the 1.0 picture. For the file at twice the resolution they
    // double: 3 becomes 6, 1 becomes 2, 2 becomes 4, and the unset bottom stays 0.
    PictureProperties margins;
    margins.setFixedTop(3);
    margins.setFixedLeft(1);
    margins.setFixedRight(2);
    margins.setHorzResizable(true);

    const Picture* knob = m_container->getImage("knob.tga", margins).resolve(2.0f);
    ASSERT_TRUE(knob);
    EXPECT_EQ(10, knob->getWidth());
    // A width of 10 would also result from enlarging the 5 by 5 file, so it is the colour that
    // proves the @2x file was used.
    EXPECT_EQ(0xFFFF0000u, knob->getPixel(0, 0));
    EXPECT_EQ(6, knob->getFixedTop());
    EXPECT_EQ(2, knob->getFixedLeft());
    EXPECT_EQ(4, knob->getFixedRight());
    EXPECT_EQ(0, knob->getFixedBottom());
    EXPECT_TRUE(knob->isHorzResizable());

    // The scaled copy belongs to the lazy picture.
    const LazyPicture lazyPlain = m_container->getImage("plain.tga", {});
    const Picture* plain = nullptr;
    // There is no @2x file for this picture, and a missing variant must not log anything as long
    // as the 1.0 picture can be enlarged.
    const std::string log = logOf([&] { plain = lazyPlain.resolve(2.0f); });
    EXPECT_EQ("", log);
    ASSERT_TRUE(plain) << "the 1.0 picture scaled up";
    EXPECT_EQ(6, plain->getWidth());
}

TEST_F(ManagerContainerTest, FontsComeFromTheCompiledInDefaultOrFromSkinFiles)
{
    const Font::CreateData& defaults = m_container->getDefaultFontData();
    EXPECT_EQ("", defaults.name);
    EXPECT_EQ(1u, defaults.resourceId);
    EXPECT_EQ(12, defaults.pixelSize);
    EXPECT_EQ(0u, defaults.styleFlags);
    EXPECT_EQ(APX::getSystemFontEngine().handle(), defaults.fontEngine);

    Font* font = m_container->getFont(defaults);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->hasCaches()) << "the compiled-in DejaVu Sans";
    EXPECT_GT(font->getStringWidth("Hello", 5), 0);
    // Equal font data returns the same font object, so callers share it.
    EXPECT_EQ(font, m_container->getFont(defaults));

    // The compiled-in flag makes a named font go by its resource id. Without the flag, as in
    // fromSkin below, the name is looked up as a file in the skin's fonts folder.
    Font::CreateData family{"Helvetica", 0, 12, Font::eStyleCompiledIn, defaults.fontEngine};
    Font* familyFont = m_container->getFont(family);
    ASSERT_TRUE(familyFont) << "compiled-in id 0: a font that draws nothing";
    EXPECT_FALSE(familyFont->hasCaches());

    const Font::CreateData fromSkin{"Face.ttf", 0, 14, 0, defaults.fontEngine};
    const std::string log = logOf([&] { EXPECT_FALSE(m_container->getFont(fromSkin)); });
    EXPECT_EQ(notFound("fonts:Face.ttf"), log);
    // The folder has to exist first, since copy_file creates no parent directories.
    boost::filesystem::create_directories(m_tree.path("skin/fonts"));
    boost::filesystem::copy_file(ZQ_DEFAULT_FONT_FILE, m_tree.path("skin/fonts/Face.ttf"));
    // The same data failed a moment ago, so this success also shows that a missing font is not
    // remembered.
    Font* skinFont = m_container->getFont(fromSkin);
    ASSERT_TRUE(skinFont);
    EXPECT_TRUE(skinFont->hasCaches());
    EXPECT_EQ(14, skinFont->getPixelSize());
}

TEST_F(ManagerContainerTest, LibKeepsOneContainerAndASecondInitFailsItsAssertion)
{
    EXPECT_TRUE(Lib::isInitialized());
    ASSERT_TRUE(m_container);
    // In this style the child process runs the test again from its start up to the checked
    // statement, instead of continuing from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Replaces the message box with a line on the error stream, the only output EXPECT_EXIT can
    // match, and answers OK so that nothing waits for a user.
    FND::Message::s_showMessageFunctor = [](const FND::CharSequence<char>& text, FND::Message::eType,
                                            FND::Message::eButton, FND::Message::eIcon, const char*) {
        std::fprintf(stderr, "[shown %s]\n", text.str().c_str());
        return FND::Message::eButtonOK;
    };
    // Init runs in the child process, which must end with code 1, so the parent's container is
    // untouched. The brackets are escaped because the text is a regular expression.
    EXPECT_EXIT(Lib::init(), ::testing::ExitedWithCode(1), "\\[shown Error wdg/Core/src/Init_WDG:27\\]");
    // The functor is static and would otherwise stay in place for the tests that follow.
    FND::Message::s_showMessageFunctor = nullptr;
    EXPECT_EQ(m_container, Lib::getManagerContainer());
}

} // namespace
} // namespace ZQ::WDG::TEST
