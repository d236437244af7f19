// Style sheets and the style sheet manager over a skin folder in a temporary current directory:
// the built-in default sheet, rule order, composite properties, loading and the property cache.

#include "StyleParseHelpers.h"
#include "SkinFolderToolkit.h"

#include "zq/apx/EventRecords.h"
#include "zq/apx/Font.h"
#include "zq/apx/Picture.h"
#include "zq/wdg/Bar.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/StyleBounds.h"
#include "zq/wdg/StyleSheetManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ZQ::WDG {
namespace {

using FND::TEST::FixtureTree;

// Checks how sheet text becomes ordered rules and ready-made fonts and pictures, and how the
// manager swaps its default sheet. The fixture starts a skin folder, then puts a Bar as root and a
// Label as its child into a pane; having two classes lets a rule fit one widget and not the other.
// Sheets come either from direct, which parses a text on its own, or from loadDefault, which reads
// files written into the skin folder. Most checks go through lookUp, which picks the deciding
// property for a widget in its present state.
class Label : public WidgetTemplate<Label> {
public:
    zq::symbol getClass() const override { return zq::symbol(std::string("Label")); }
};

// The first rule of the sheet that fits the widget with its attributes and states.
const Property* lookUp(const StyleSheet& sheet, const Widget& widget, const char* name)
{
    // The order of the list decides, so the first entry that passes both tests wins. An entry that
    // fits the widget but not its current states is skipped, as "Bar:over" is while the bar is
    // idle. The result points into the sheet's list and is no copy, so read it before the sheet is
    // reloaded.
    for (const StyleSheet::tRulePair& pair : sheet.getPropertyCache(widget, zq::symbol(std::string(name))))
        if (pair.first.doesWidgetApply(widget, true) && pair.first.m_stateSelector.doesApply(widget))
            return &pair.second;
    return nullptr;
}

// Gives 0 both when no rule fits and when the property holds no colour. The colours compared in
// these tests are opaque and start with 0xFF, so 0 cannot be mistaken for one of them.
uint32_t colourOf(const StyleSheet& sheet, const Widget& widget, const char* name)
{
    const Property* p = lookUp(sheet, widget, name);
    return p && p->get<uint32_t>() ? *p->get<uint32_t>() : 0;
}

// A 32-bit TGA of one colour, rows from the top.
std::string tgaFile(int width, int height)
{
    // Width and height are each written into a single low byte with a zero after it, so keep them
    // at 255 or below.
    std::string file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(width), 0, char(height), 0, 32, 0x28};
    // Four bytes per pixel: a 12 by 12 picture gets 576 of them.
    file.append(size_t(width) * height * 4, char(0x7F));
    return file;
}

class StyleSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_toolkit.started());
        m_manager = StyleSheetManager::get();
        ASSERT_NE(m_manager, nullptr);
        m_pane.setRoot(m_bar, "root");
        m_bar->insertChildWidget(m_label, "label");
    }
    // Takes the widgets out of the pane while the pane, the manager and the toolkit still exist.
    void TearDown() override
    {
        m_pane.setRoot(nullptr, "");
    }

    // The manager's live sheet, fetched anew for each check, so that after loadDefault the same
    // call shows the new rules.
    StyleSheet& sheet() { return m_manager->getDefaultSheet(); }
    // Builds a sheet apart from the manager's default one, so a test can try a text without
    // changing what the pane uses. Fonts are still had through the shared container.
    StyleSheet direct(const char* text)
    {
        StyleSheet s(*Lib::getManagerContainer());
        s.createDirect(text);
        return s;
    }

    // Has to stay the first member: m_tree is bound to the toolkit's tree right after it, and the
    // pane and widgets declared below are destroyed before it.
    TEST::SkinFolderToolkit m_toolkit;
    FixtureTree& m_tree = m_toolkit.tree();
    StyleSheetManager* m_manager = nullptr;
    Pane m_pane;
    std::shared_ptr<Bar> m_bar = std::make_shared<Bar>();
    std::shared_ptr<Label> m_label = std::make_shared<Label>();
};

TEST_F(StyleSheetTest, TheBuiltInTextReadsAsFourRulesWithoutMessages)
{
    // Pins the exact length of the built-in text, so an edit to that text has to change this
    // number too.
    EXPECT_EQ(std::strlen(StyleSheetManager::s_defaultStyleSheet), 346u);
    StyleParser2 parser(nullptr);
    EXPECT_TRUE(parser.processString(std::string(StyleSheetManager::s_defaultStyleSheet)));
    EXPECT_EQ(parser.getRules().size(), 4u);
    EXPECT_TRUE(parser.getErrors().empty());
    EXPECT_EQ(m_manager->getDefaultSheetName(), "");
}

TEST_F(StyleSheetTest, TheDefaultSheetColoursABarIdlePressedAndHovered)
{
    // The bar has a background of its own, while the label gets the general C0C0C0. The bar's
    // border and text colours are not affected by that.
    EXPECT_EQ(colourOf(sheet(), *m_bar, "background-color"), 0xFF202020u);
    EXPECT_EQ(colourOf(sheet(), *m_label, "background-color"), 0xFFC0C0C0u);
    EXPECT_EQ(colourOf(sheet(), *m_label, "background-border-color"), 0xFF808080u);
    EXPECT_EQ(colourOf(sheet(), *m_bar, "foreground-color"), 0xFF000000u);
    m_pane.setHover(m_bar.get());
    EXPECT_EQ(colourOf(sheet(), *m_bar, "background-color"), 0xFFD0D0D0u);
    m_pane.setHover(nullptr);
    // Hover is cleared first, so its D0D0D0 cannot answer. The pressed state is then set up in two
    // steps, the pressed widget and the left button held down.
    m_pane.setPressed(m_bar.get());
    m_pane.setButtonPressed(APX::eMouseButtonLeft, true);
    EXPECT_EQ(colourOf(sheet(), *m_bar, "background-color"), 0xFFB0B0B0u);
}

TEST_F(StyleSheetTest, LookupOrderIsSpecificityThenTextOrder)
{
    // Among rules of equal specificity the earlier one wins, the reverse of CSS: of the two Bar
    // rules a is 1, not 2. "Bar:over" is more specific and gives 3 as soon as the bar is hovered.
    StyleSheet s = direct("Bar { a: 1; }\nBar { a: 2; b: 1; }\nBar:over { a: 3; }\nLabel, Bar.s { c: 1; }\n"
                          "Bar { c: 2; }");
    EXPECT_EQ(*lookUp(s, *m_bar, "a")->get<int32_t>(), 1);
    m_pane.setHover(m_bar.get());
    EXPECT_EQ(*lookUp(s, *m_bar, "a")->get<int32_t>(), 3);

    // "Label, Bar.s" files the property under both selectors, each by its own specificity.
    const auto& c = s.getRules().at(zq::symbol(std::string("c")));
    // Three entries from two declarations: "Bar.s" first as the most specific, then "Label" and
    // "Bar", which weigh the same and so follow their order in the text.
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].first.m_classSelector.m_style, "s");
    EXPECT_EQ(c[1].first.m_classSelector.m_class, "Label");
    EXPECT_EQ(c[2].first.m_line, 5);
    EXPECT_EQ(*lookUp(s, *m_label, "c")->get<int32_t>(), 1);
    EXPECT_EQ(*lookUp(s, *m_bar, "c")->get<int32_t>(), 2);
    m_bar->setStyle("s");
    // The bar's list was gathered before it had a style, so it is dropped by hand here. The next
    // lookup gathers it anew and finds "Bar.s" ahead of "Bar".
    s.removeFromPropertyCache(*m_bar);
    EXPECT_EQ(*lookUp(s, *m_bar, "c")->get<int32_t>(), 1);
}

TEST_F(StyleSheetTest, PictureDeclarationsFoldIntoOnePicture)
{
    m_tree.write("skin/pictures/x.tga", tgaFile(12, 12));
    // image, fixed and animations are folded into a "picture" property and relative-top into
    // "picture-displacement". The single declarations stay available next to them, as the loop
    // below checks.
    StyleSheet s = direct("Bar { image: url('x.tga'); fixed: 4; animations: 3; relative-top: 2; }\n"
                          "Bar:over { image: no; }\nLabel { image: url('missing.tga'); }");
    for (const char* plain : {"image", "fixed", "animations", "relative-top"})
        EXPECT_NE(lookUp(s, *m_bar, plain), nullptr) << plain;
    const Property* picture = lookUp(s, *m_bar, "picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getUnit(), Property::ePicture);
    const APX::Picture* loaded = picture->get<LazyPicture>()->resolve(1.0f);
    ASSERT_NE(loaded, nullptr);
    // "fixed: 4" stands for the single edges, as the top and the right one show.
    EXPECT_EQ(loaded->getFixedTop(), 4);
    EXPECT_EQ(loaded->getFixedRight(), 4);
    EXPECT_TRUE(loaded->isVertResizable() && loaded->isHorzResizable());
    EXPECT_EQ(loaded->getNumAnimations(), 3u);
    const Property* displacement = lookUp(s, *m_bar, "picture-displacement");
    ASSERT_NE(displacement, nullptr);
    EXPECT_EQ(*displacement->get<FND::Point>(), FND::Point(0, 2));

    // "image: no" gives an empty picture that stands in front of the less specific one.
    m_pane.setHover(m_bar.get());
    picture = lookUp(s, *m_bar, "picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->get<LazyPicture>()->resolve(1.0f), nullptr);
    // A missing file is noticed only when the picture is drawn.
    ASSERT_NE(lookUp(s, *m_label, "picture"), nullptr);
    // The property exists although its file does not, so code that draws must expect null from
    // resolve and not only a missing property.
    EXPECT_EQ(lookUp(s, *m_label, "picture")->get<LazyPicture>()->resolve(1.0f), nullptr);
}

TEST_F(StyleSheetTest, FontDeclarationsFoldIntoOneFont)
{
    StyleSheet s = direct("Bar { font-size: 14; }\nLabel { font-family: Helvetica; }\n"
                          "Bar.plain { color: 1; }\nBar.float { font-size: 12.5; }\n"
                          "Bar.gone { font-name: url('missing.ttf'); font-size: 20; }\n"
                          "Bar.odd { font-size: -5; font-resid: 77; } Bar.huge { font-size: 100000; }");
    const Property* font = lookUp(s, *m_bar, "font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getUnit(), Property::eFont);
    ASSERT_NE(*font->get<const APX::Font*>(), nullptr);
    EXPECT_EQ((*font->get<const APX::Font*>())->getPixelSize(), 14);
    EXPECT_GT((*font->get<const APX::Font*>())->getStringWidth("Abc", 3), 0);

    const Property* family = lookUp(s, *m_label, "font");
    ASSERT_NE(family, nullptr);
    // A family is asked of the compiled-in fonts, which have none by name: a font that draws nothing.
    EXPECT_NE(*family->get<const APX::Font*>(), nullptr);

    // No font declaration, a font size of the wrong kind, or a font that cannot be had: no "font".
    const auto& fonts = s.getRules().at(zq::symbol(std::string("font")));
    // The four are Bar, Label, Bar.odd and Bar.huge; the last two count because -5 and 100000 are
    // held to the allowed range. Bar.plain has no font declaration, 12.5 is no integer, and the
    // missing file rules out Bar.gone despite its valid size.
    EXPECT_EQ(fonts.size(), 4u);
    // Measures a string with each font, so the smallest and largest sizes are really used and not
    // just created.
    for (const auto& pair : fonts)
        if (const APX::Font* f = *pair.second.get<const APX::Font*>())
            f->getStringWidth("Abc", 3);
}

TEST_F(StyleSheetTest, FoldingHoldsFontSizesAndLengthsToTheirRanges)
{
    // Lengths are held to the range from -kLength to kLength. A value inside it, such as 120,
    // passes unchanged, while 2147483647 and 70000 both end at kLength. Font sizes have a range of
    // their own, where 0 rises to the minimum.
    constexpr int32_t kLength = StyleBounds::kMaxLength;
    struct {
        const char* declaration;
        const char* name;
        int32_t held;
    } const cases[] = {
        {"width: 2147483647", "width", kLength},
        {"margin-left: -2147483648", "margin-left", -kLength},
        {"outer-margin: 70000", "outer-margin", kLength},
        {"spacing: 2147483647", "spacing", kLength},
        {"line-spacing: -70000px", "line-spacing", -kLength},
        {"y: 65537", "y", kLength},
        {"fixed-left: 2147483647", "fixed-left", kLength},
        {"max-height: 120", "max-height", 120},
        {"font-size: 20000", "font-size", StyleBounds::kMaxFontPixelSize},
        {"font-size: 0", "font-size", StyleBounds::kMinFontPixelSize},
        {"z-index: 2147483647", "z-index", 2147483647}, // an order, not a length
    };
    for (const auto& c : cases) {
        StyleSheet s = direct((std::string("Bar { ") + c.declaration + "; }").c_str());
        const Property* property = lookUp(s, *m_bar, c.name);
        ASSERT_NE(property, nullptr) << c.declaration;
        ASSERT_NE(property->get<int32_t>(), nullptr) << c.declaration;
        EXPECT_EQ(*property->get<int32_t>(), c.held) << c.declaration;
    }

    // The composites are folded from the held values.
    m_tree.write("skin/pictures/x.tga", tgaFile(12, 12));
    StyleSheet s = direct("Bar { font-size: 20000; image: url('x.tga'); fixed: 2147483647; "
                          "relative-left: -2147483648; foreground-relative-top: 99999; }\n"
                          "Label { font-size: -5; }");
    // Expects the widget to have a font; neither a missing property nor a null font is checked for
    // here.
    const auto pixelSize = [&](const Widget& w) {
        return (*lookUp(s, w, "font")->get<const APX::Font*>())->getPixelSize();
    };
    EXPECT_EQ(pixelSize(*m_bar), StyleBounds::kMaxFontPixelSize);
    EXPECT_EQ(pixelSize(*m_label), StyleBounds::kMinFontPixelSize);
    const APX::Picture* picture = lookUp(s, *m_bar, "picture")->get<LazyPicture>()->resolve(1.0f);
    ASSERT_NE(picture, nullptr);
    // The edge is held to the general length limit and not to the picture's own 12 pixels, so a
    // fixed edge can be larger than its picture.
    EXPECT_EQ(picture->getFixedTop(), kLength);
    EXPECT_EQ(*lookUp(s, *m_bar, "picture-displacement")->get<FND::Point>(), FND::Point(-kLength, 0));
    EXPECT_EQ(*lookUp(s, *m_bar, "text-displacement")->get<FND::Point>(), FND::Point(0, kLength));
}

TEST_F(StyleSheetTest, LoadDefaultReplacesTheBuiltInRulesOnceAndRemembersMissingNames)
{
    // Main.txt uses a constant that only the imported file defines, so a can get its colour only
    // if the import was found in the subfolder and read first.
    m_tree.write("skin/stylesheets/Main.txt", "@import url('sub/Colours.txt');\nBar { a: $c; }");
    m_tree.write("skin/stylesheets/sub/Colours.txt", "@define $c #123456;");

    // An empty name keeps the built-in rules.
    m_manager->loadDefault("");
    EXPECT_EQ(colourOf(sheet(), *m_bar, "background-color"), 0xFF202020u);

    // The resource manager's miss message, wherever it is routed.
    const auto messagesOf = [&](const char* name) {
        // The sink lives only for this one call and is removed when the lambda returns. Its lines
        // are added to the captured stderr text, so the message is seen on either route.
        testing::LogCapture log;
        ::testing::internal::CaptureStderr();
        m_manager->loadDefault(name);
        std::string all = ::testing::internal::GetCapturedStderr();
        for (const auto& line : log.lines)
            all += line;
        return all;
    };
    EXPECT_NE(messagesOf("Missing.txt").find("Missing.txt"), std::string::npos);
    // The second request for the same missing name is silent, because the name is remembered from
    // the first.
    EXPECT_EQ(messagesOf("Missing.txt"), "");
    // The name is taken over even though nothing was loaded, while the rules stay as they were.
    EXPECT_EQ(m_manager->getDefaultSheetName(), "Missing.txt");
    EXPECT_EQ(colourOf(sheet(), *m_bar, "background-color"), 0xFF202020u);

    m_manager->loadDefault("Main.txt");
    // The loaded sheet replaces the built-in rules and is not merged with them: Main.txt declares
    // no background, so none is found.
    EXPECT_EQ(colourOf(sheet(), *m_bar, "background-color"), 0u);
    EXPECT_EQ(colourOf(sheet(), *m_bar, "a"), 0xFF123456u);
    // Lists the imported file as its url names it; the main file itself is not in the set.
    EXPECT_EQ(sheet().getFiles(), std::set<std::string>{"sub/Colours.txt"});

    // Loading the name already in use does not read the file again, so the changed text on disk
    // has no effect and a keeps 123456.
    m_tree.write("skin/stylesheets/Main.txt", "Bar { a: #000001; }");
    m_manager->loadDefault("Main.txt");
    EXPECT_EQ(colourOf(sheet(), *m_bar, "a"), 0xFF123456u);
}

TEST_F(StyleSheetTest, AnUnreadableTextKeepsTheRulesAndATextWithErrorsReplacesThem)
{
    // FF FE marks UTF-16, which the parser refuses. No rules come out of it, so the sheet keeps
    // those it had.
    m_tree.write("skin/stylesheets/Wide.txt", std::string("\xFF\xFE\x42\x00", 4));
    // The fault lies within the first rule, and the Label rule after it is still read. Such a text
    // counts as loaded and takes the place of the old rules.
    m_tree.write("skin/stylesheets/Broken.txt", "Bar { a: 1 b }\nLabel { c: 2; }");
    m_manager->loadDefault("Wide.txt");
    EXPECT_EQ(colourOf(sheet(), *m_bar, "background-color"), 0xFF202020u);
    m_manager->loadDefault("Broken.txt");
    EXPECT_EQ(lookUp(sheet(), *m_bar, "background-color"), nullptr);
    EXPECT_NE(lookUp(sheet(), *m_label, "c"), nullptr);
}

TEST_F(StyleSheetTest, ReloadsAndDestroyedWidgetsLeaveNoStaleCacheEntries)
{
    m_tree.write("skin/stylesheets/A.txt", "Bar { a: 1; } Label { a: 2; }");
    m_tree.write("skin/stylesheets/B.txt", "Bar { a: 3; }");
    m_manager->loadDefault("A.txt");
    EXPECT_EQ(*lookUp(sheet(), *m_bar, "a")->get<int32_t>(), 1);
    // The lookup just before has filled the property cache for this bar. If that survived the
    // change of sheet, a would still read 1 here.
    m_manager->loadDefault("B.txt");
    EXPECT_EQ(*lookUp(sheet(), *m_bar, "a")->get<int32_t>(), 3);
    m_manager->loadDefault("A.txt");

    // A new label may be given the memory of the bar just destroyed. A cache entry left behind for
    // that address would then offer Bar rules to a Label; eight rounds make such reuse more
    // likely.
    for (int i = 0; i < 8; ++i) {
        auto bar = std::make_shared<Bar>();
        m_bar->insertChildWidget(bar, "b" + std::to_string(i));
        EXPECT_EQ(*lookUp(sheet(), *bar, "a")->get<int32_t>(), 1);
        m_bar->clearChildren();
        // Drops the last reference after the parent has let go of its own, so the bar is destroyed
        // before the label is created.
        bar.reset();
        auto label = std::make_shared<Label>();
        m_bar->insertChildWidget(label, "l" + std::to_string(i));
        EXPECT_EQ(*lookUp(sheet(), *label, "a")->get<int32_t>(), 2);
        m_bar->clearChildren();
    }
}

} // namespace
} // namespace ZQ::WDG
