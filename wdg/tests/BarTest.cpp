// Stacking, automatic breadth, the flexible child and the layout warnings of the bar.

#include "StyledPaneFixture.h"

#include "zq/wdg/Bar.h"
#include "zq/wdg/StyleSheetErrorsLogSource.h"

namespace ZQ::WDG {
namespace {

using FND::Point;
using TEST::Box;

// Opens the fields no setter of the toolkit reaches, as a derived widget would.
struct OpenBar : Bar {
    // The index counts the children from zero in the order they were inserted, so 1 in the
    // flexible child test below means c2.
    void setFlexibleChild(int32_t index) { m_flexibleChild = index; }
    void setAutomaticLength(bool on) { m_automaticLength = on; }
};

// Holds one bar with two boxes and collects the layout warnings in m_log, so a test can compare
// the sizes and the messages of the same layout pass.
class BarTest : public TEST::StyledPaneFixture {
protected:
    void SetUp() override
    {
        StyledPaneFixture::SetUp();
        // The sink list is static and the handler captures this fixture, so TearDown has to empty
        // the list before the fixture is destroyed.
        StyleSheetErrorsLogSource::m_logSinks.push_back([this](std::string line) { m_log.push_back(line); });
        m_pane.setRoot(m_root, "root");
        // The name given here is the one the sheets select with Bar#bar and the warnings print.
        m_root->insertChildWidget(m_bar, "bar");
        m_first = addBox(*m_bar, "c1");
        m_second = addBox(*m_bar, "c2");
    }
    void TearDown() override
    {
        StyleSheetErrorsLogSource::m_logSinks.clear();
        StyledPaneFixture::TearDown();
    }
    // Sets a new sheet and runs the layout at once, so sizes and warnings can be read right after
    // the call.
    void restyle(const char* text)
    {
        setSheet(text);
        m_pane.forceAlign();
    }

    std::shared_ptr<Box> m_root = std::make_shared<Box>();
    std::shared_ptr<OpenBar> m_bar = std::make_shared<OpenBar>();
    std::shared_ptr<Box> m_first;
    std::shared_ptr<Box> m_second;
    std::vector<std::string> m_log;
};

// Across a vertical bar c1 takes 10 and c2 takes 2 + 30 + 3 = 35; across a horizontal one they
// take 8 and 12.
constexpr const char* kTwoChildren =
    "Box#c1 { width: 10; height: 8; }\n"
    "Box#c2 { width: 30; height: 12; outer-margin-left: 2; outer-margin-right: 3; }\n";

TEST_F(BarTest, AVerticalBarStacksWithTheSpacingOfItsStyle)
{
    m_bar->style(eAlignTopToBottom, "panel");
    m_bar->setSize(Point(50, 60));
    restyle((std::string(kTwoChildren) + "Bar.panel { spacing: 5; margin-top: 1; }").c_str());
    EXPECT_EQ(m_bar->getSpacing(), 5);
    // Positions count from the inner origin.
    EXPECT_EQ(m_first->getPos(), Point(0, 0));
    // The x of 2 is the left outer margin of c2. The y is the height of c1 plus the spacing; the
    // bar's own margin-top of 1 is not in it.
    EXPECT_EQ(m_second->getPos(), Point(2, 8 + 5));
}

TEST_F(BarTest, AutomaticBreadthFitsTheWidestActiveChildPlusMargins)
{
    m_bar->style(eAlignTopToBottom, nullptr).styleBreadthMax();
    m_bar->setSize(Point(200, 60));
    restyle((std::string(kTwoChildren) + "Bar#bar { margin-left: 4; margin-right: 6; }").c_str());
    // The breadth is 4 + 35 + 6 = 45 with c2 as the widest child, while the length of 60 stays as
    // it was set.
    EXPECT_EQ(m_bar->getSize(), Point(45, 60));

    // A no-align child still counts; an inactive one does not.
    m_first->setNoAlign(true);
    // The breadth is measured again by this call itself, without a layout pass in between.
    m_bar->setBreadthMax();
    EXPECT_EQ(m_bar->getSize(), Point(45, 60));
    m_second->setActive(false);
    m_bar->setBreadthMax();
    // Only c1 is left to measure: 4 + 10 + 6 = 20.
    EXPECT_EQ(m_bar->getSize(), Point(20, 60));
}

TEST_F(BarTest, AutomaticBreadthOfAHorizontalBarUsesHeightsAndTopBottomMargins)
{
    m_bar->style(eAlignLeftToRight, nullptr).styleBreadthMax();
    m_bar->setSize(Point(120, 3));
    restyle(
        (std::string(kTwoChildren) + "Bar#bar { min-height: 0; margin-top: 1; margin-bottom: 2; }").c_str());
    // The left and right outer margins of c2 lie along this bar, so they add nothing to its
    // breadth.
    EXPECT_EQ(m_bar->getSize(), Point(120, 12 + 1 + 2));
}

TEST_F(BarTest, TheFlexibleChildTakesTheLengthTheOthersLeave)
{
    m_bar->style(eAlignLeftToRight, nullptr);
    m_bar->setFlexibleChild(1);
    m_bar->setSize(Point(100, 20));
    restyle("Bar { spacing: 4; margin-left: 3; margin-right: 5; }\n"
            "Box#c1 { width: 10; outer-margin-left: 1; }\n"
            "Box#c2 { outer-margin-right: 2; }");
    // 100 - 3 - 5 - (10 + 1 + 4) - 2
    EXPECT_EQ(m_second->getSize().x, 75);
    // The bar's left margin of 3 is missing here because positions start inside it, though it does
    // reduce the length c2 receives.
    EXPECT_EQ(m_second->getPos().x, 1 + 10 + 4);
}

TEST_F(BarTest, AComputedBreadthGivenByTheSheetIsReportedOncePerStyleChange)
{
    m_bar->style(eAlignTopToBottom, nullptr).styleBreadthMax();
    restyle("Bar#bar { width: 70; }");
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("Layout contradiction - width of Bar bar is given at line "), std::string::npos);
    EXPECT_NE(m_log[0].find("computed automatically by styleBreadthXXX!!!"), std::string::npos);
    // Another pass with an unchanged style must not repeat the warning.
    m_pane.forceAlign();
    EXPECT_EQ(m_log.size(), 1u);
    // Setting the same text again still counts as a style change, so the warning comes a second
    // time.
    restyle("Bar#bar { width: 70; }");
    EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(BarTest, AnAutomaticLengthWarnsOfTheFlexibleChildAndOfAGivenLength)
{
    m_bar->style(eAlignTopToBottom, nullptr);
    m_bar->setAutomaticLength(true);
    m_bar->setFlexibleChild(0);
    restyle("Bar#bar { height: 70; }");
    // The order matters to the checks below: the flexible child is reported before the given
    // length.
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_EQ(m_log[0], " Layout contradiction - Bar bar has a flexible element, but is also computed "
                        "automatically by styleLengthXXX!!!");
    EXPECT_NE(m_log[1].find("height of Bar bar is given at line "), std::string::npos);
    EXPECT_NE(m_log[1].find("styleLengthXXX!!!"), std::string::npos);
}

TEST_F(BarTest, AnAutomaticLengthIgnoresTheParentsStackingAlongTheBar)
{
    auto outer = std::make_shared<Bar>();
    auto inner = std::make_shared<OpenBar>();
    m_root->insertChildWidget(outer, "outer");
    outer->insertChildWidget(inner, "inner");
    outer->style(eAlignLeftToRight, nullptr);
    outer->setSize(Point(100, 40));
    inner->style(eAlignTopToBottom, nullptr);
    inner->setAutomaticLength(true);
    inner->setSize(Point(20, 25));
    m_pane.forceAlign();
    // The outer bar is 40 high and would stretch its child to that, but the automatic length keeps
    // the 25.
    EXPECT_EQ(inner->getSize(), Point(20, 25));
    inner->setAutomaticLength(false);
    // OpenBar writes the bare field and requests nothing, so the outer bar has to be marked for
    // layout before the next pass.
    outer->setAlign();
    m_pane.forceAlign();
    EXPECT_EQ(inner->getSize(), Point(20, 40));
}

} // namespace
} // namespace ZQ::WDG
