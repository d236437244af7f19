// The pane's update cycle: bounded alignment, collection of invalid areas, painting in z-order
// into a canvas, overlays and opaque areas.

#include "StyledPaneFixture.h"

#include "zq/wdg/BackgroundDrawingCanvas.h"
#include "zq/wdg/PaintContext.h"

#include <string>
#include <vector>

namespace ZQ::WDG {
namespace {

using FND::Point;
using FND::Rect;
using FND::Region;

constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kRed = 0xFFFF0000;

// Records its paints as "id/phase" and fills its whole rectangle when given a colour.
struct Recorder : TEST::Box {
    explicit Recorder(std::vector<std::string>& log) : m_log(log) {}
    void onPaint(PaintContext& context) override
    {
        m_log.push_back(getId() + "/" + std::to_string(context.phase));
        if (m_fill)
            context.canvas->fillRect(Rect(0, 0, getSize().x, getSize().y), m_fill);
    }
    void onPostPaintAlign() override { ++m_postPaintAligns; }
    int32_t getInvalidRegion(Region& region, uint32_t aspects) override
    {
        if (m_ownRegion.isEmpty())
            return Widget::getInvalidRegion(region, aspects);
        region = m_ownRegion;
        return 2;
    }
    using Widget::setFlag;

    std::vector<std::string>& m_log;
    uint32_t m_fill = 0;
    int m_postPaintAligns = 0;
    Region m_ownRegion;
};

// Keeps asking for alignment from its own alignment step.
struct Restless : TEST::Box {
    void onAlign() override
    {
        ++m_aligns;
        setAlign();
    }
    int m_aligns = 0;
};

// Whether the region covers exactly the pixels of the rectangles, over the pane's area.
::testing::AssertionResult coversExactly(const Region& region, std::vector<Rect> rects)
{
    Region expected;
    for (const Rect& r : rects)
        expected.addFast(r);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const Rect pixel(x, y, x + 1, y + 1);
            if (region.testRect(pixel) != expected.testRect(pixel))
                return ::testing::AssertionFailure() << "differs at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

class PanePaintTest : public TEST::StyledPaneFixture {
protected:
    void SetUp() override
    {
        StyledPaneFixture::SetUp();
        m_canvas.onSize(Point(200, 100));
    }
    std::shared_ptr<Recorder> add(Widget& parent, const char* id)
    {
        auto widget = std::make_shared<Recorder>(m_log);
        parent.insertChildWidget(widget, id);
        return widget;
    }
    // Builds root > a > a1 and root > b: a at (10, 10) 50x30, a1 at (0, 0) 20x20 inside a, b at
    // (100, 10) 40x40; then runs ticks until nothing is left to do.
    void buildTree()
    {
        m_root = std::make_shared<Recorder>(m_log);
        m_pane.setRoot(m_root, "root");
        m_a = add(*m_root, "a");
        m_a1 = add(*m_a, "a1");
        m_b = add(*m_root, "b");
        setSheet("Box#a { x: 10; y: 10; width: 50; height: 30; }\n"
                 "Box#a1 { x: 0; y: 0; width: 20; height: 20; }\n"
                 "Box#b { x: 100; y: 10; width: 40; height: 40; }");
        settle();
    }
    void settle()
    {
        Region invalid;
        m_pane.update(invalid);
        m_pane.paint(m_canvas, invalid, Pane::ePaintAll);
        m_log.clear();
    }
    uint32_t pixel(int x, int y) const { return m_canvas.getPicture().getPixel(x, y); }

    std::vector<std::string> m_log;
    BackgroundDrawingCanvas m_canvas;
    std::shared_ptr<Recorder> m_root, m_a, m_a1, m_b;
};

TEST_F(PanePaintTest, AlignmentStopsAfterFivePassesAndDropsTheLastRequest)
{
    auto restless = std::make_shared<Restless>();
    m_pane.setRoot(restless, "root");
    restless->m_aligns = 0;
    Region invalid;
    m_pane.update(invalid);
    EXPECT_EQ(restless->m_aligns, 5);
    EXPECT_EQ(m_pane.exchangePending(0), 0u);
    m_pane.update(invalid);
    EXPECT_EQ(restless->m_aligns, 5);
}

TEST_F(PanePaintTest, AnEmptyRegionRepaintsTheWholeRootAndARegionOnlyItsRectangles)
{
    buildTree();
    m_root->m_fill = kRed;
    m_canvas.clear(kGreen);
    m_pane.paint(m_canvas, Region(), Pane::ePaintAll);
    for (const Point p : {Point(0, 0), Point(199, 99), Point(150, 70)})
        EXPECT_EQ(pixel(p.x, p.y), kRed) << p.x << "," << p.y;
    EXPECT_EQ(m_root->m_postPaintAligns, 1);

    // Nothing paints but the clearing: only the region's pixels become transparent.
    m_root->m_fill = 0;
    m_canvas.clear(kGreen);
    Region region;
    region.addFast(Rect(5, 5, 15, 15));
    m_pane.paint(m_canvas, region, Pane::ePaintAll);
    EXPECT_EQ(pixel(5, 5), 0u);
    EXPECT_EQ(pixel(14, 14), 0u);
    EXPECT_EQ(pixel(15, 14), kGreen);
    EXPECT_EQ(pixel(4, 5), kGreen);
    // The overlay mode clears nothing.
    m_canvas.clear(kGreen);
    m_pane.paint(m_canvas, region, Pane::ePaintOverlays);
    EXPECT_EQ(pixel(5, 5), kGreen);
}

TEST_F(PanePaintTest, WidgetsPaintInZOrderBeforeAndAfterTheirChildrenWhereTheRegionReaches)
{
    buildTree();
    m_b->setZIndex(-1);
    m_a->setFlag(Widget::eFlagPaintAfterChildren, true);
    m_pane.paint(m_canvas, Region(), Pane::ePaintRoot);
    EXPECT_EQ(m_log, (std::vector<std::string>{"root/1", "b/1", "a/1", "a1/1", "a/2"}));

    // A region away from a skips it with its subtree.
    m_log.clear();
    Region region;
    region.addFast(Rect(110, 20, 120, 30));
    m_pane.paint(m_canvas, region, Pane::ePaintRoot);
    EXPECT_EQ(m_log, (std::vector<std::string>{"root/1", "b/1"}));
}

TEST_F(PanePaintTest, InactiveWidgetsAndEmptyClipsHideTheirSubtrees)
{
    buildTree();
    m_a->setActive(false);
    settle();
    m_pane.paint(m_canvas, Region(), Pane::ePaintRoot);
    EXPECT_EQ(m_log, (std::vector<std::string>{"root/1", "b/1"}));

    m_a->setActive(true);
    setSheet("Box#a { x: 300; y: 10; width: 50; height: 30; }\n"
             "Box#a1 { x: 0; y: 0; width: 20; height: 20; }");
    settle();
    ASSERT_TRUE(m_a->getClipRect().isEmpty());
    m_pane.paint(m_canvas, Region(), Pane::ePaintRoot);
    EXPECT_EQ(m_log, (std::vector<std::string>{"root/1", "b/1"}));
}

TEST_F(PanePaintTest, AnInvalidWidgetGivesItsWholeRectangleAndCoversItsChildren)
{
    buildTree();
    m_a1->setInvalid(0);
    m_a->setInvalid(0);
    Region invalid;
    m_pane.update(invalid);
    EXPECT_TRUE(coversExactly(invalid, {Rect(10, 10, 60, 40)}));
    // The child's raised aspects went with its parent's rectangle.
    Region next;
    m_pane.update(next);
    EXPECT_TRUE(next.isEmpty());

    // Alone, the child gives its own rectangle; a widget's own region moves to pane coordinates.
    m_a1->setInvalid(0);
    m_b->m_ownRegion.addFast(Rect(0, 0, 5, 5));
    m_b->setInvalid(0);
    m_pane.update(next);
    EXPECT_TRUE(coversExactly(next, {Rect(10, 10, 30, 30), Rect(100, 10, 105, 15)}));
}

TEST_F(PanePaintTest, AWidgetOutsideThePaneIsCutFromTheInvalidArea)
{
    buildTree();
    setSheet("Box#a { x: 180; y: 80; width: 50; height: 30; }");
    settle();
    m_a->setInvalid(0);
    Region invalid;
    m_pane.update(invalid);
    EXPECT_TRUE(coversExactly(invalid, {Rect(180, 80, 200, 100)}));
    EXPECT_EQ(invalid.getExtents(), Rect(180, 80, 200, 100));
}

TEST_F(PanePaintTest, OverlaysAreKeptOnceSignalledAtTheEdgesAndRemovedByAResize)
{
    buildTree();
    std::vector<bool> signals;
    m_pane.getOverlaySignal().connect([&](bool any) { signals.push_back(any); });
    m_pane.addOverlayWidget(m_b);
    m_pane.addOverlayWidget(m_b);
    m_pane.addOverlayWidget(m_a1);
    m_pane.addOverlayWidget(nullptr);
    EXPECT_EQ(m_pane.getOverlays(), (std::vector<std::shared_ptr<Widget>>{m_b, m_a1}));
    EXPECT_EQ(signals, std::vector<bool>{true});

    // Overlays paint after the root, in list order.
    m_pane.paint(m_canvas, Region(), Pane::ePaintOverlays);
    EXPECT_EQ(m_log, (std::vector<std::string>{"b/1", "a1/1"}));

    m_pane.removeOverlayWidget(*m_b);
    EXPECT_EQ(signals, (std::vector<bool>{true}));
    m_pane.setSize(Point(150, 90));
    EXPECT_TRUE(m_pane.getOverlays().empty());
    EXPECT_EQ(signals, (std::vector<bool>{true, false}));
    // An overlay leaves its parent with the list.
    EXPECT_EQ(m_a1->getParent(), nullptr);
}

TEST_F(PanePaintTest, OpaqueChildrenMakeTheParentsOpaqueArea)
{
    buildTree();
    m_a->setFlag(Widget::eFlagOpaque, true);
    m_b->setFlag(Widget::eFlagOpaqueInside, true);
    setSheet("Box#a { x: 10; y: 10; width: 50; height: 30; }\n"
             "Box#b { x: 100; y: 10; width: 40; height: 40; margin: 5; }");
    settle();
    EXPECT_TRUE(
        coversExactly(m_root->getOpaqueChildsRegion(), {Rect(10, 10, 60, 40), Rect(105, 15, 135, 45)}));
    Region own;
    EXPECT_TRUE(m_root->getOpaqueRegion(own));
    EXPECT_FALSE(m_a1->getOpaqueRegion(own));
}

} // namespace
} // namespace ZQ::WDG
