// Reading style properties through the widget and through its drawing cache: which rule decides,
// the word "no", colour roles and palettes, alignment words and the font fallbacks.

#include "StyledPaneFixture.h"

#include "zq/apx/Font.h"
#include "zq/wdg/DrawingCache.h"
#include "zq/wdg/ManagerContainer.h"
#include "zq/wdg/StyleLookup.h"
#include "zq/wdg/StyleSheetManager.h"

namespace ZQ::WDG {
namespace {

using TEST::Box;

// Reads style values from live widgets in two ways, through getStyleProperty and through the
// DrawingCache that the manager hands out for a widget, and checks that both settle on the same
// rule. SetUp puts a root and a child box "b" into the fixture's pane. A test then installs sheet
// text with setSheet, usually runs forceAlign, and reads. Hover is set on the pane and attributes
// on the box, and both change the winning rule between two reads without new sheet text. The cache
// reference taken after alignment stays in use across such changes.
class StyleLookupTest : public TEST::StyledPaneFixture {
protected:
    // The base fixture is set up before its pane gets a root. The box goes in last, beneath that
    // root, so lookups on it have both a pane and a parent chain for the selectors.
    void SetUp() override
    {
        StyledPaneFixture::SetUp();
        m_pane.setRoot(m_root, "root");
        m_box = addBox(*m_root, "b");
    }
    // Re-reads the sheet the way the alignment pass does.
    DrawingCache& cacheAfter(const char* text)
    {
        setSheet(text);
        // Has to run between setting the sheet and handing out the cache: callers read fonts,
        // alignment and animation numbers straight away, without a rebuild of their own.
        m_pane.forceAlign();
        return StyleSheetManager::get()->getDrawingCache(*m_box);
    }
    // The font expected wherever a lookup falls back. Tests compare it by pointer, so they rely on
    // the container giving the same font object for the same font data.
    const APX::Font* defaultFont() const
    {
        ManagerContainer& container = *Lib::getManagerContainer();
        return container.getFont(container.getDefaultFontData());
    }

    std::shared_ptr<Box> m_root = std::make_shared<Box>();
    std::shared_ptr<Box> m_box;
};

TEST_F(StyleLookupTest, AWidgetWithoutPaneGetsEveryDefaultAndFoundFalse)
{
    // The rules would fit a Box by class, so the defaults below come from the missing pane and not
    // from a lack of matching declarations.
    setSheet("Box { n: 5; s: word; c: #102030; f: true; font-size: 20; }");
    Box loose;
    // Starts as true, so a lookup that leaves the flag untouched fails the check; it is set to
    // true again before the text lookup for the same reason.
    bool found = true;
    EXPECT_EQ(loose.getStyleProperty<int32_t>(sym("n"), 7, &found), 7);
    EXPECT_FALSE(found);
    found = true;
    EXPECT_EQ(loose.getStyleProperty("s", std::string("d"), &found), "d");
    EXPECT_FALSE(found);
    EXPECT_EQ(loose.getStyleProperty<uint32_t>(sym("c"), 9u), 9u);
    EXPECT_TRUE(loose.getStyleProperty<bool>(sym("missing"), true));
    EXPECT_EQ(loose.getFontProperty(), defaultFont());
    EXPECT_TRUE(Algorithm::collectPropertyRules(loose, sym("n")).empty());

    // This cache is made by hand instead of being taken from the manager, so rebuildCache is
    // called explicitly before the getters are read.
    DrawingCache cache(loose);
    cache.rebuildCache();
    EXPECT_EQ(cache.getColor(eRoleBackground, false, 0), 0u);
    EXPECT_EQ(cache.getFont(), defaultFont());
    EXPECT_EQ(cache.getHorizontalAlignment(), 0x1000);
    EXPECT_EQ(cache.getVerticalAlignment(), 0);
    EXPECT_EQ(cache.getPicture().resolve(1.0f), nullptr);
    EXPECT_EQ(cache.getTextDisplacement(), FND::Point(0, 0));
    EXPECT_FALSE(cache.getPictureIncludesMargin());
}

TEST_F(StyleLookupTest, APaneWithoutSheetUsesTheManagersDefaultSheet)
{
    Pane plain;
    auto root = std::make_shared<Box>();
    plain.setRoot(root, "r");
    EXPECT_EQ(Algorithm::getStyleSheetFor(*root), &StyleSheetManager::get()->getDefaultSheet());
    EXPECT_EQ(StyleSheetManager::get()->getDrawingCache(*root).getColor(eRoleBackground, false, 0),
              0xFFC0C0C0u);
    // Hovering moves the answer from C0C0C0 to D0D0D0, so the default sheet's state rules also
    // work for a pane that was never given a sheet.
    plain.setHover(root.get());
    EXPECT_EQ(root->getStyleProperty<uint32_t>(sym("background-color"), 0u), 0xFFD0D0D0u);
    plain.setRoot(nullptr, "");
}

TEST_F(StyleLookupTest, TheFirstRuleWhoseStatesApplyDecidesAlone)
{
    // The more specific "Box#b:over" stands ahead of "Box" but is passed over while the box is not
    // hovered, so n is 2 and the colour green. With hover it applies first and gives 1 and red.
    setSheet("Box#b:over { n: 1; background-color: #FF0000; }\n"
             "Box { n: 2; background-color: #00FF00; }\n"
             "Box#b { wrong: #FF0000; }\nBox { wrong: 3; }\n"
             "Box[kind=big] { k: 4; }\nBox { k: 5; }");
    m_pane.forceAlign();
    const DrawingCache& cache = StyleSheetManager::get()->getDrawingCache(*m_box);
    bool found = false;
    EXPECT_EQ(m_box->getStyleProperty<int32_t>(sym("n"), 0, &found), 2);
    EXPECT_TRUE(found);
    EXPECT_EQ(cache.getColor(eRoleBackground, false, 0), 0xFF00FF00u);
    m_pane.setHover(m_box.get());
    EXPECT_EQ(m_box->getStyleProperty<int32_t>(sym("n"), 0), 1);
    // The cache tests states at each call, without a rebuild.
    EXPECT_EQ(cache.getColor(eRoleBackground, false, 0), 0xFFFF0000u);
    m_pane.setHover(nullptr);

    // A colour where an int is asked: the default, though a less specific rule has an int.
    found = true;
    EXPECT_EQ(m_box->getStyleProperty<int32_t>(sym("wrong"), 7, &found), 7);
    EXPECT_FALSE(found);
    // The same declaration read as a colour succeeds. Six hex digits give an opaque colour:
    // #FF0000 becomes 0xFFFF0000.
    EXPECT_EQ(m_box->getStyleProperty<uint32_t>(sym("wrong"), 0u), 0xFFFF0000u);

    // Attributes take part in the lookup.
    EXPECT_EQ(m_box->getStyleProperty<int32_t>(sym("k"), 0), 5);
    // Setting the attribute makes "Box[kind=big]" fit, and it is more specific than "Box", so k
    // goes from 5 to 4 with no alignment pass in between.
    m_box->setAttribute("kind", "big");
    EXPECT_EQ(m_box->getStyleProperty<int32_t>(sym("k"), 0), 4);
}

TEST_F(StyleLookupTest, TheWordNoGivesTheEmptyValueOfEveryKind)
{
    // The plain Box rule holds real values for most of these names. They would show through if
    // "no" were treated as an absent declaration instead of a value that wins.
    DrawingCache& cache =
        cacheAfter("Box#b { background-color: no; n: no; t: no; on: no; font: no; image: no; }\n"
                   "Box { background-color: #00FF00; n: 5; t: 1; on: yes; }");
    bool found = false;
    // The result is 0 and not the default 9, and found is true: "no" counts as a declaration that
    // was found and read.
    EXPECT_EQ(m_box->getStyleProperty<uint32_t>(sym("background-color"), 9u, &found), 0u);
    EXPECT_TRUE(found);
    EXPECT_EQ(cache.getColor(eRoleBackground, false, 0), 0u);
    EXPECT_EQ(m_box->getStyleProperty<int32_t>(sym("n"), 9), 0);
    // For text a bare word is itself the value.
    EXPECT_EQ(m_box->getStyleProperty("t", std::string()), "no");
    // "no" is also a boolean word.
    found = false;
    EXPECT_FALSE(m_box->getStyleProperty<bool>(sym("on"), true, &found));
    EXPECT_TRUE(found);
    // The default font is passed in, yet null comes back, so null is here the value found and not
    // a fallback.
    EXPECT_EQ(m_box->getStyleProperty<const APX::Font*>(sym("font"), defaultFont()), nullptr);
    // Consumers of the font never see the null font.
    EXPECT_EQ(m_box->getFontProperty(), defaultFont());
    EXPECT_EQ(cache.getFont(), defaultFont());
    EXPECT_EQ(cache.getPicture().resolve(1.0f), nullptr);
}

TEST_F(StyleLookupTest, BooleansReadWordsAndUnitlessNumbers)
{
    // The default passed below is true. For d and e the true result is therefore only the default:
    // 2px carries a unit and "Yes" differs in case, so neither reads as a boolean.
    setSheet("Box { a: yes; b: 2; c: false; d: 2px; e: Yes; }");
    m_pane.forceAlign();
    struct {
        const char* name;
        bool expected;
        bool found;
    } const cases[] = {
        {"a", true, true}, {"b", true, true}, {"c", false, true}, {"d", true, false}, {"e", true, false}};
    for (const auto& c : cases) {
        // Preset to the opposite of what is expected, so a lookup that never writes the flag
        // fails.
        bool found = !c.found;
        EXPECT_EQ(m_box->getStyleProperty<bool>(sym(c.name), true, &found), c.expected) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
}

TEST_F(StyleLookupTest, BordersUseTheBorderRolesAndPalettesComeFromTheRoot)
{
    // In getColor the second argument asks for the border colour and the third is an index into
    // the palette. background-color-palette: 3 with index 0 leads to palette3-color0, which only
    // the root declares, so the box gets 0xFFABCDEF in place of its own 0xFF000055.
    DrawingCache& cache =
        cacheAfter("Box#b { background-border-color: #000011; foreground-border-color: #000022; "
                   "foreground-color: #000033; selection-foreground-color: #000044; "
                   "background-color: #000055; background-color-palette: 3; }\n"
                   "Box#root { palette3-color0: #ABCDEF; }");
    EXPECT_EQ(cache.getColor(eRoleBackground, true, 0), 0xFF000011u);
    // Selected text has no border colour of its own in this sheet; it shares
    // foreground-border-color with the plain foreground and does not use
    // selection-foreground-color.
    EXPECT_EQ(cache.getColor(eRoleSelectionForeground, true, 0), 0xFF000022u);
    EXPECT_EQ(cache.getColor(eRoleForeground, true, 0), 0xFF000022u);
    EXPECT_EQ(cache.getColor(eRoleForeground, false, 0), 0xFF000033u);
    EXPECT_EQ(cache.getColor(eRoleSelectionForeground, false, 0), 0xFF000044u);
    EXPECT_EQ(cache.getColor(eRoleBackground, false, 0), 0xFFABCDEFu);
    // No palette3-color1 on the root: the widget's own colour.
    EXPECT_EQ(cache.getColor(eRoleBackground, false, 1), 0xFF000055u);
    EXPECT_EQ(cache.getColor(eRoleDye, false, 0), 0u);
}

TEST_F(StyleLookupTest, AlignmentWordsGiveFontAlignmentBits)
{
    // Each word goes to both functions. A word of the other axis gives that axis's default: "top"
    // is 0x1000 horizontally, the same as "left", and "right" is 0 vertically, the same as
    // "middle". Matching is case-sensitive, so "Right" also falls back to 0x1000.
    struct {
        const char* word;
        int32_t horizontal;
        int32_t vertical;
    } const cases[] = {{"left", 0x1000, 0},      {"right", 0x1, 0}, {"top", 0x1000, 0x100},
                       {"bottom", 0x1000, 0x10}, {"center", 0, 0},  {"middle", 0x1000, 0},
                       {"Right", 0x1000, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(getHorizontalAlignment(c.word), c.horizontal) << c.word;
        EXPECT_EQ(getVerticalAlignment(c.word), c.vertical) << c.word;
    }
    DrawingCache& cache = cacheAfter("Box { horizontal-alignment: right; vertical-alignment: bottom; }");
    EXPECT_EQ(cache.getHorizontalAlignment(), 0x1);
    EXPECT_EQ(cache.getVerticalAlignment(), 0x10);
    // "middle" is no horizontal word and 3 is no word at all, so both sides return to their
    // defaults. The values right and bottom from the sheet before must not linger.
    DrawingCache& again = cacheAfter("Box { horizontal-alignment: middle; vertical-alignment: 3; }");
    EXPECT_EQ(again.getHorizontalAlignment(), 0x1000);
    EXPECT_EQ(again.getVerticalAlignment(), 0);
}

TEST_F(StyleLookupTest, TheCacheKeepsPicturesFontsAndDisplacementsOfTheirOwnKindOnly)
{
    // The braced list keeps the zero bytes of the header, at which a C string literal would end.
    // The pixels follow as 4 * 4 * 4 = 64 bytes.
    m_tree.write("skin/pictures/x.tga",
                 std::string{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 32, 0x28} +
                     std::string(4 * 4 * 4, char(0x7F)));
    DrawingCache& cache = cacheAfter(
        "Box#b:over { animation-index: 2; picture-includes-margin: true; }\n"
        "Box#b { font-size: 20; image: url('x.tga'); relative-left: 3; foreground-relative-top: 4; "
        "animation-index: 2px; dye-mask-animation-index: 1; }\n"
        "Box { picture-includes-margin: yes; }");
    ASSERT_NE(cache.getFont(), nullptr);
    EXPECT_EQ(cache.getFont()->getPixelSize(), 20);
    EXPECT_EQ(m_box->getFontProperty(), cache.getFont());
    ASSERT_NE(cache.getPicture().resolve(1.0f), nullptr);
    EXPECT_EQ(cache.getPicture().resolve(1.0f)->getWidth(), 4);
    // Only relative-left is declared; the missing vertical part counts as 0. The text displacement
    // below is the mirror case with only the vertical part given.
    EXPECT_EQ(cache.getPictureDisplacement(), FND::Point(3, 0));
    EXPECT_EQ(cache.getTextDisplacement(), FND::Point(0, 4));
    // "2px" is not a plain integer and the word "yes" not a boolean value.
    EXPECT_EQ(cache.getAnimationIndex(), 0);
    EXPECT_EQ(cache.getDyeMaskAnimationIndex(), 1);
    EXPECT_FALSE(cache.getPictureIncludesMargin());
    // With hover the ":over" rule comes first, so the same cache now answers 2 and true, although
    // its fonts and pictures were gathered before.
    m_pane.setHover(m_box.get());
    EXPECT_EQ(cache.getAnimationIndex(), 2);
    EXPECT_TRUE(cache.getPictureIncludesMargin());
}

TEST_F(StyleLookupTest, AMovedWidgetFindsTheRulesOfItsNewPlace)
{
    // None of the three rules fits at first: the child is under "left", nothing is called
    // "renamed" and the root is "root", not "main". Each move below makes one of them fit.
    setSheet("Box#right Box { n: 2; } Box#renamed { m: 3; } Box#main Box#left { n: 4; }");
    auto left = addBox(*m_root, "left");
    auto right = addBox(*m_root, "right");
    auto child = addBox(*left, "c");
    auto grandchild = addBox(*child, "g");
    const auto n = [](const Widget& w, const char* name = "n") {
        return w.getStyleProperty<int32_t>(sym(name), 0);
    };
    // A property that is not found counts as 0, so a zero sum covers four lookups at once. These
    // reads also come before the moves, so an answer remembered for the old place would show up
    // below.
    EXPECT_EQ(n(*child) + n(*child, "m") + n(*grandchild) + n(*left), 0) << "no rule fits yet";

    right->insertChildWidget(child, "c");
    EXPECT_EQ(n(*child), 2) << "a new parent";
    EXPECT_EQ(n(*grandchild), 2) << "the subtree moves along";
    // Inserting the child again under the parent it already has serves to change its id.
    right->insertChildWidget(child, "renamed");
    EXPECT_EQ(n(*child, "m"), 3) << "a new id";
    m_pane.setRoot(m_root, "main");
    EXPECT_EQ(n(*left), 4) << "the root's new id";
}

} // namespace
} // namespace ZQ::WDG
