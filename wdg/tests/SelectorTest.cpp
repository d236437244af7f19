/*
 * Builds selectors by hand, without the stylesheet parser, and checks their weight and what they
 * match. classSelector fills the class part, and the tests add attribute, state or ancestor parts
 * before asking for a specificity or a match. Other tests drive a single part through doesApply,
 * so a failure there points at that part. Named and under build the small widget trees that the
 * ancestor tests walk.
 */
#include "zq/wdg/Selector.h"
#include "zq/wdg/Bar.h"
#include "zq/wdg/Pane.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ZQ::WDG;

namespace {

zq::symbol sym(const char* text)
{
    return zq::symbol(std::string(text));
}

struct Label : Widget {
    zq::symbol getClass() const override { return sym("Label"); }
};

// Takes its class name at run time, so a test can build a tree of differing classes without a type
// for each.
struct Named : Widget {
    explicit Named(const char* name) : name(sym(name)) {}
    zq::symbol getClass() const override { return name; }
    zq::symbol name;
};

std::shared_ptr<Named> named(const char* name)
{
    return std::make_shared<Named>(name);
}

// Hands the child back so that a chain can be built one level per statement, with each result
// serving as the next parent.
std::shared_ptr<Widget> under(const std::shared_ptr<Widget>& parent, std::shared_ptr<Widget> child)
{
    parent->insertChildWidget(child, "");
    return child;
}

Selector classSelector(const char* className, const char* style = "", const char* id = "")
{
    Selector s(1, "test.txt");
    s.m_classSelector.set(className, style, id);
    return s;
}

} // namespace

TEST(Selector, SpecificityTable)
{
    auto star = classSelector("");
    auto starDown = classSelector("");
    starDown.m_stateSelector.setState(sym("down"), true);
    auto bar = classSelector("Bar");
    auto barPanel = classSelector("Bar", "Panel");
    auto barX = classSelector("Bar", "", "x");
    auto barAttr = classSelector("Bar");
    barAttr.m_attributeSelector.setAttribute(sym("a"), AttibuteSelector::eEquals, "b");
    auto barTwoTests = barAttr;
    // Same name as the test already copied from barAttr but another operator, so both stay; the
    // weight still counts the name once, 17 and not 33.
    barTwoTests.m_attributeSelector.setAttribute(sym("a"), AttibuteSelector::eStartsWith, "c");
    auto barLabel = classSelector("Label");
    barLabel.m_parents.emplace_back("Bar", "", "", false);
    auto directOverNotDown = classSelector("Label");
    directOverNotDown.m_parents.emplace_back("Bar", "", "", true);
    directOverNotDown.m_stateSelector.setState(sym("over"), true);
    directOverNotDown.m_stateSelector.setState(sym("down"), false);
    auto unknownState = classSelector("");
    unknownState.m_stateSelector.setState(sym("hovering"), true);

    // The weight is a sum: 1 for a class, 16 for an attribute name, 0x100 for a state, 0x10000 for
    // a style and 0x1000000 for an id. Ancestors add theirs too: directOverNotDown has two classes
    // and two states, 2 + 0x200 = 0x202. A direct relation adds nothing, a negated state weighs as
    // much as a plain one, and the unknown state "hovering" weighs 0.
    const struct {
        const Selector& selector;
        uint32_t specificity;
    } table[] = {
        {star, 0},     {starDown, 0x100}, {bar, 1},      {barPanel, 0x10001},        {barX, 0x1000001},
        {barAttr, 17}, {barTwoTests, 17}, {barLabel, 2}, {directOverNotDown, 0x202}, {unknownState, 0}};
    for (size_t i = 0; i < std::size(table); ++i)
        EXPECT_EQ(table[i].selector.getSpecificity(), table[i].specificity) << "row " << i;
    // The order puts the heavier selector first: 0x1000001 is less than 1. Equal weights, as here
    // with Bar and Label, do not count as less.
    EXPECT_TRUE(barX < bar);
    EXPECT_FALSE(bar < classSelector("Label"));
}

TEST(Selector, ClassWithTypeArgument)
{
    const struct {
        const char* selectorClass;
        const char* widgetClass;
        bool matches;
    } table[] = {
        {"Bar", "Bar", true},         {"Bar", "Bar<Label>", true}, {"Bar<Label>", "Bar<Label>", true},
        {"Bar<Label>", "Bar", false}, {"Ba", "Bar", false},        {"Ba", "Bar<Label>", false},
        {"", "Anything", true}};
    // A selector without a type argument accepts a widget class with one, but not the reverse. The
    // name before the bracket must match in full, which is why "Ba" fails against both "Bar" and
    // "Bar<Label>".
    for (const auto& row : table) {
        ClassSelector s;
        s.set(row.selectorClass, "", "");
        EXPECT_EQ(s.doesClassIDapply(sym(row.widgetClass)), row.matches)
            << row.selectorClass << " / " << row.widgetClass;
    }
}

TEST(Selector, AttributeOperators)
{
    auto w = std::make_shared<Label>();
    w->setAttribute("state", "fail");
    w->setAttribute("flag", "");
    const struct {
        const char* name;
        AttibuteSelector::eRule rule;
        const char* value;
        bool matches;
    } table[] = {
        {"state", AttibuteSelector::ePresent, "fail", true}, // "!=" only asks that it exists
        {"state", AttibuteSelector::ePresent, "other", true},
        {"missing", AttibuteSelector::ePresent, "x", false},
        {"state", AttibuteSelector::eEquals, "fail", true},
        {"state", AttibuteSelector::eEquals, "fai", false},
        {"state", AttibuteSelector::eStartsWith, "fa", true},
        {"state", AttibuteSelector::eStartsWith, "ai", false},
        {"state", AttibuteSelector::eEndsWith, "il", true},
        {"state", AttibuteSelector::eEndsWith, "fa", false},
        {"state", AttibuteSelector::eContainsAlso, "ai", true},
        {"state", AttibuteSelector::eContains, "x", false},
        {"state", AttibuteSelector::eStartsWith, "", true},
        {"state", AttibuteSelector::eEndsWith, "", true},
        {"flag", AttibuteSelector::eEquals, "", true},
        {"state", AttibuteSelector::eNoTest, "zzz", true},
        {"getClass", AttibuteSelector::eEquals, "Label", true},
        {"getId", AttibuteSelector::eEquals, "", true},
    };
    for (const auto& row : table) {
        // A new selector for each row, because setAttribute adds to the tests already held and
        // earlier rows would otherwise take part. The getClass and getId rows match without any
        // setAttribute on the widget: the widget answers these names itself.
        AttibuteSelector s;
        s.setAttribute(sym(row.name), row.rule, row.value);
        EXPECT_EQ(s.doesApply(*w), row.matches) << row.name << " " << row.rule << " " << row.value;
    }
}

TEST(Selector, ASecondTestWithTheSameNameAndOperatorReplacesTheFirst)
{
    auto w = std::make_shared<Label>();
    w->setAttribute("a", "yes");
    AttibuteSelector s;
    // If this test were still in force, the check would fail, since "yes" does not begin with "x".
    s.setAttribute(sym("a"), AttibuteSelector::eStartsWith, "x");
    s.setAttribute(sym("a"), AttibuteSelector::eStartsWith, "y");
    EXPECT_TRUE(s.doesApply(*w));
}

TEST(Selector, AWidgetAttributeHidesTheBuiltInOne)
{
    auto w = std::make_shared<Label>();
    AttibuteSelector s;
    s.setAttribute(sym("getClass"), AttibuteSelector::eEquals, "Other");
    EXPECT_FALSE(s.doesApply(*w));
    // The attribute set on the widget is found before the built-in answer. getClass() itself still
    // returns Label; just the attribute lookup changes.
    w->setAttribute("getClass", "Other");
    EXPECT_TRUE(s.doesApply(*w));
}

TEST(Selector, IsHorizontalExistsOnlyOnBars)
{
    auto bar = std::make_shared<Bar>();
    bar->style(eAlignLeftToRight, nullptr);
    auto label = std::make_shared<Label>();
    const struct {
        AttibuteSelector::eRule rule;
        const char* value;
        bool onBar;
    } table[] = {{AttibuteSelector::eEquals, "no", false},
                 {AttibuteSelector::eEquals, "false", false},
                 {AttibuteSelector::ePresent, "true", true}};
    // The bar has the attribute, so the presence test passes whatever value it names. The label
    // lacks it, and a missing attribute is not read as "no" or "false": those rows fail there as
    // well.
    for (const auto& row : table) {
        AttibuteSelector s;
        s.setAttribute(sym("isHorizontal"), row.rule, row.value);
        EXPECT_EQ(s.doesApply(*bar), row.onBar) << row.value;
        EXPECT_FALSE(s.doesApply(*label)) << row.value;
    }
    auto column = std::make_shared<Bar>();
    AttibuteSelector horizontal;
    horizontal.setAttribute(sym("isHorizontal"), AttibuteSelector::eEquals, "yes");
    EXPECT_FALSE(horizontal.doesApply(*column));
}

TEST(Selector, StatesOfAWidgetWithoutPane)
{
    auto w = std::make_shared<Label>();
    StateSelector enabled, notEnabled, over, notOver;
    enabled.setState(sym("enabled"), true);
    notEnabled.setState(sym("enabled"), false);
    over.setState(sym("over"), true);
    notOver.setState(sym("over"), false);
    // Without a pane a widget counts as enabled and not under the pointer. Each state is tried
    // both ways to show that a negated condition gives the opposite result.
    EXPECT_TRUE(enabled.doesApply(*w));
    EXPECT_FALSE(notEnabled.doesApply(*w));
    EXPECT_FALSE(over.doesApply(*w));
    EXPECT_TRUE(notOver.doesApply(*w));
}

TEST(Selector, AncestorsAnyOrDirect)
{
    // Bar > Other > Label: "Bar Label" matches through the grandparent, "Bar :: Label" does not.
    auto bar = named("Bar");
    auto other = under(bar, named("Other"));
    auto label = under(other, std::make_shared<Label>());
    auto anyAncestor = classSelector("Label");
    // The last argument is the direct flag: false accepts an ancestor at any height, true just the
    // immediate parent.
    anyAncestor.m_parents.emplace_back("Bar", "", "", false);
    auto directParent = classSelector("Label");
    directParent.m_parents.emplace_back("Bar", "", "", true);
    EXPECT_TRUE(anyAncestor.doesWidgetApply(*label, true));
    EXPECT_FALSE(directParent.doesWidgetApply(*label, true));
}

TEST(Selector, TheNearestParentEntryRetriesAtAHigherAncestor)
{
    // "A :: B C": C's parent is a B inside another B that is a direct child of A.
    auto a = named("A");
    auto outerB = under(a, named("B"));
    auto innerB = under(outerB, named("B"));
    auto c = under(innerB, named("C"));
    auto s = classSelector("C");
    // Entries run from the nearest ancestor outwards, so B comes before A. The first B found is
    // innerB, whose parent is outerB and not A. Matching must then go back and try outerB, whose
    // parent is A; stopping at the first B would miss the match.
    s.m_parents.emplace_back("B", "", "", false);
    s.m_parents.emplace_back("A", "", "", true);
    EXPECT_TRUE(s.doesWidgetApply(*c, true));
    // With no parent at all the required B cannot be found, and the walk has to end in a plain
    // false.
    auto lone = named("C");
    EXPECT_FALSE(s.doesWidgetApply(*lone, true));
}
