// Sizes, margins, positions and stacking from the style, and clip rectangles.

#include "StyledPaneFixture.h"

#include "zq/wdg/StyleBounds.h"

namespace ZQ::WDG {
namespace {

using FND::Point;
using FND::Rect;
using TEST::Box;

// A 32-bit TGA of one colour, rows from the top.
std::string tgaFile(int width, int height)
{
    // Width and height each fill only the low byte of a two-byte field, so both must stay below
    // 256. The pixels follow at four bytes each.
    std::string file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(width), 0, char(height), 0, 32, 0x28};
    file.append(size_t(width) * height * 4, char(0x7F));
    return file;
}

class WidgetLayoutTest : public TEST::StyledPaneFixture {
protected:
    // The children are added in the order c1, c2, which is also the order in which arrangeChilds
    // stacks them.
    void SetUp() override
    {
        StyledPaneFixture::SetUp();
        m_pane.setRoot(m_root, "root");
        m_first = addBox(*m_root, "c1");
        m_second = addBox(*m_root, "c2");
    }
    void restyle(const char* text)
    {
        setSheet(text);
        m_pane.forceAlign();
    }

    std::shared_ptr<Box> m_root = std::make_shared<Box>();
    std::shared_ptr<Box> m_first;
    std::shared_ptr<Box> m_second;
};

TEST(WidgetSize, TheSizeIsClampedToPositiveMaximaAndToTheMinima)
{
    // A maximum of zero or less sets no limit on its axis. Where the two bounds conflict the
    // maximum wins: in the second case the width has minimum 18 and maximum 10 and becomes 10,
    // while the height of 5 is raised to 18.
    struct {
        Point minimum, maximum, asked, expected;
    } const cases[] = {
        {{18, 18}, {0, 0}, {5, 5}, {18, 18}},
        {{18, 18}, {10, 40}, {5, 5}, {10, 18}},
        {{0, 0}, {-1, -5}, {300, 400}, {300, 400}},
        {{0, 0}, {50, 0}, {300, 400}, {50, 400}},
    };
    for (const auto& c : cases) {
        Box box;
        box.setMinSize(c.minimum);
        box.setMaxSize(c.maximum);
        box.setSize(c.asked);
        EXPECT_EQ(box.getSize(), c.expected) << c.asked.x << "x" << c.asked.y;
    }
}

TEST_F(WidgetLayoutTest, MarginsFollowTheFiveNameRule)
{
    restyle("Box#c1 { margin: 4; margin-left: 10; outer-margin-bottom: 7; outer-margin: 2; }\n"
            "Box#c2 { margin-top: 3; }");
    // The values stand in the order left, top, right, bottom. margin gives all four sides 4, then
    // margin-left replaces the first with 10.
    EXPECT_EQ(m_first->getMargin(), (Margin{10, 4, 4, 4}));
    // The side is read after "outer-margin", whatever the order in the rule.
    EXPECT_EQ(m_first->getOuterMargin(), (Margin{2, 2, 2, 7}));
    EXPECT_EQ(m_second->getMargin(), (Margin{0, 3, 0, 0}));
    EXPECT_EQ(m_second->getOuterMargin(), Margin());
}

TEST_F(WidgetLayoutTest, WidthAndHeightFixBothBoundsAndLaterSizesKeepThem)
{
    restyle("Box#c1 { width: 100; min-height: 10; max-height: 30; }");
    EXPECT_EQ(m_first->getMinSize(), Point(100, 10));
    EXPECT_EQ(m_first->getMaxSize(), Point(100, 30));
    // Nothing asked for a height, so it rests on the minimum of 10. The later request for (5, 50)
    // is pulled to the fixed width of 100 and down to the maximum height of 30.
    EXPECT_EQ(m_first->getSize(), Point(100, 10));
    m_first->setSize(Point(5, 50));
    EXPECT_EQ(m_first->getSize(), Point(100, 30));
}

TEST_F(WidgetLayoutTest, APictureFixesTheSizeToOneFrameWithOrWithoutTheMargin)
{
    // The picture must be on disk before restyle, because the sheet that names it is read there.
    m_tree.write("skin/pictures/p.tga", tgaFile(12, 6));
    restyle("Box#c1 { image: url('p.tga'); margin: 2; }\n"
            "Box#c2 { image: url('p.tga'); margin: 2; picture-includes-margin: true; }\n"
            "Box#root { image: url('p.tga'); fixed-top: 1; width: 150; }");
    // The margin of 2 is added on both sides of the 12 by 6 frame: 12 + 2 + 2 = 16 and 6 + 2 + 2 =
    // 10. With picture-includes-margin the frame is already the full size.
    EXPECT_EQ(m_first->getSize(), Point(16, 10));
    EXPECT_EQ(m_second->getSize(), Point(12, 6));
    // Vertically resizable: only the width follows the picture.
    EXPECT_EQ(m_root->getMinSize(), Point(12, 0));
    // The picture's width of 12 wins over the width of 150 in the same rule. The height is free
    // and follows the pane's 100.
    EXPECT_EQ(m_root->getSize(), Point(12, 100));
}

TEST_F(WidgetLayoutTest, DrawForegroundChoosesWhenTheWidgetPaints)
{
    const uint64_t before = Widget::eFlagPaintBeforeChildren;
    const uint64_t after = Widget::eFlagPaintAfterChildren;
    restyle("Box#c1 { draw_foreground: true; }\nBox#c2 { draw_foreground: false; }");
    // Masking with both flags also checks that the other one is off.
    EXPECT_EQ(m_first->getFlags() & (before | after), after);
    EXPECT_EQ(m_second->getFlags() & (before | after), before);
    EXPECT_EQ(m_root->getFlags() & (before | after), before) << "unchanged without the property";
}

TEST_F(WidgetLayoutTest, OneCoordinateFixesThePositionAndLeavesTheStack)
{
    restyle("Box#c1 { y: 20; }");
    // The coordinate left out becomes 0, and giving just one is enough to set the no-align flag.
    EXPECT_EQ(m_first->getPos(), Point(0, 20));
    EXPECT_TRUE(m_first->isNoAlign());
    EXPECT_FALSE(m_second->isNoAlign());
    m_root->arrangeChilds(eAlignTopToBottom, 0);
    EXPECT_EQ(m_first->getPos(), Point(0, 20));
    // c1 takes no room in the stack, so c2 starts at the top.
    EXPECT_EQ(m_second->getPos(), Point(0, 0));
}

TEST_F(WidgetLayoutTest, ChildrenStackInFourDirectionsWithinTheInnerArea)
{
    restyle("Box#root { margin-left: 2; margin-top: 3; margin-right: 4; margin-bottom: 5; }\n"
            "Box#c1 { outer-margin: 1; }");
    auto inactive = addBox(*m_root, "off");
    auto fixed = addBox(*m_root, "fixed");
    m_pane.forceAlign();
    ASSERT_EQ(m_root->getSize(), Point(200, 100));
    inactive->setActive(false);
    fixed->setNoAlign(true);
    // Positions count from the inner corner, and the inner area is 200 - 2 - 4 = 194 by 100 - 3 -
    // 5 = 92. Left to right, c1 starts at its outer margin of 1 and is stretched to 92 - 2 = 90
    // high; c2 follows at 1 + 30 + 1 + 5 = 37. The reversed directions count back from 200 - 4 =
    // 196 and 100 - 5 = 95, so right to left puts c1 at 196 - 1 - 30 = 165 and c2 at 165 - 1 - 5 -
    // 40 = 119.
    struct {
        eWidgetAlignment direction;
        Point firstPos, firstSize, secondPos, secondSize;
    } const cases[] = {
        {eAlignLeftToRight, {1, 1}, {30, 90}, {37, 0}, {40, 92}},
        {eAlignTopToBottom, {1, 1}, {192, 10}, {0, 17}, {194, 20}},
        {eAlignBottomToTop, {1, 84}, {192, 10}, {0, 58}, {194, 20}},
        {eAlignRightToLeft, {165, 1}, {30, 90}, {119, 0}, {40, 92}},
    };
    for (const auto& c : cases) {
        // arrangeChilds stretches the children across the stack, so sizes and positions are reset
        // or one direction would feed into the next.
        for (Widget* w : {m_first.get(), m_second.get(), inactive.get(), fixed.get()})
            w->setPos(Point(50, 50));
        m_first->setSize(Point(30, 10));
        m_second->setSize(Point(40, 20));
        inactive->setSize(Point(7, 7));
        fixed->setSize(Point(8, 8));
        m_root->arrangeChilds(c.direction, 5);
        EXPECT_EQ(m_first->getPos(), c.firstPos) << c.direction;
        EXPECT_EQ(m_first->getSize(), c.firstSize) << c.direction;
        EXPECT_EQ(m_second->getPos(), c.secondPos) << c.direction;
        EXPECT_EQ(m_second->getSize(), c.secondSize) << c.direction;
        EXPECT_EQ(inactive->getPos(), Point(50, 50));
        EXPECT_EQ(inactive->getSize(), Point(7, 7));
        EXPECT_EQ(fixed->getPos(), Point(50, 50));
        EXPECT_EQ(fixed->getSize(), Point(8, 8));
    }
    m_root->arrangeChilds(eWidgetAlignment(2), 5);
    // (165, 1) is where the right-to-left case, the last in the table, left c1.
    EXPECT_EQ(m_first->getPos(), Point(165, 1)) << "an unknown direction moves nothing";
}

TEST_F(WidgetLayoutTest, TwoChildrenSideBySideWithoutMargins)
{
    m_first->setSize(Point(30, 10));
    m_second->setSize(Point(40, 10));
    m_root->arrangeChilds(eAlignLeftToRight, 5);
    EXPECT_EQ(m_first->getPos(), Point(0, 0));
    // Without outer margins the second child starts at 30 + 5 = 35, and both heights stretch from
    // 10 to the root's 100.
    EXPECT_EQ(m_second->getPos(), Point(35, 0));
    EXPECT_EQ(m_first->getSize(), Point(30, 100));
    EXPECT_EQ(m_second->getSize(), Point(40, 100));
}

TEST_F(WidgetLayoutTest, AStackLongerThan32BitsHoldsItsPositionsToTheLengthRange)
{
    // Each child advances the stack by 2^17: past 2^14 children the sum leaves 32 bits.
    constexpr int32_t kLength = StyleBounds::kMaxLength;
    std::vector<std::shared_ptr<Box>> boxes;
    // The step is size plus spacing, each kMaxLength. 2^14 steps of 2^17 make 2^31, just past the
    // largest 32-bit value, so a smaller kMaxLength would need more boxes here.
    for (int i = 0; i < (1 << 14) + 2; ++i) {
        boxes.push_back(addBox(*m_root, "long"));
        boxes.back()->setSize(Point(kLength, kLength));
    }
    // The held position keeps the sign of its direction: stacks that run backwards stop at
    // -kLength.
    struct {
        eWidgetAlignment direction;
        Point last;
    } const cases[] = {
        {eAlignLeftToRight, {kLength, 0}},
        {eAlignTopToBottom, {0, kLength}},
        {eAlignBottomToTop, {0, -kLength}},
        {eAlignRightToLeft, {-kLength, 0}},
    };
    for (const auto& c : cases) {
        m_root->arrangeChilds(c.direction, kLength);
        EXPECT_EQ(boxes.back()->getPos(), c.last) << c.direction;
    }
}

TEST_F(WidgetLayoutTest, AWidgetOutsideItsParentsInnerClipGetsAnEmptyClip)
{
    restyle("Box#root { margin: 10; }\nBox#c1 { x: 300; width: 20; height: 20; }\n"
            "Box#c2 { x: 5; y: 5; width: 20; height: 20; }");
    // The root's inner clip runs from (10, 10) to (190, 90). c1 starts at 10 + 300 = 310, beyond
    // it, while c2 starts at 10 + 5 = 15 and ends at 35, wholly inside.
    EXPECT_EQ(m_first->getClipRect(), Rect());
    EXPECT_EQ(m_second->getClipRect(), Rect(15, 15, 35, 35));
    // Moved outside a pass: the clip follows at once from the parent's inner clip, which an
    // alignment outside a tick takes from the area (0, 0, 100, 100).
    m_first->setPos(Point(60, 0));
    m_first->updateClipRectFromParent();
    EXPECT_EQ(m_first->getAbsolutePos(), Point(70, 10));
    // The right edge, 70 + 20 = 90, just meets the inner clip's edge at 100 - 10, so nothing is
    // cut off.
    EXPECT_EQ(m_first->getClipRect(), Rect(70, 10, 90, 30));
    // A widget with no parent has no clip to take a share of, so its clip is empty whatever its
    // size.
    Box loose;
    loose.setSize(Point(5, 5));
    loose.updateClipRectFromParent();
    EXPECT_EQ(loose.getClipRect(), Rect());
}

TEST_F(WidgetLayoutTest, ChangingAZIndexResortsTheSiblings)
{
    // Joins the ids in list order, so one string shows the whole stacking, lowest index first.
    const auto order = [&] {
        std::string ids;
        for (const auto& child : m_root->getChildrenByZIndex())
            ids += child->getId();
        return ids;
    };
    restyle("Box#c1 { z-index: 5; }");
    EXPECT_EQ(m_first->getZIndex(), 5);
    EXPECT_EQ(order(), "c2c1");
    // c2 passes c1's 5, and the order turns round although no child was inserted again.
    restyle("Box#c2 { z-index: 9; }\nBox#c1 { z-index: 5; }");
    EXPECT_EQ(order(), "c1c2");
}

} // namespace
} // namespace ZQ::WDG
