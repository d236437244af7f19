// The panel drawer and the paint context's drawing, pixel by pixel in a canvas.

#include "StyledPaneFixture.h"

#include "zq/apx/Font.h"
#include "zq/wdg/BackgroundDrawingCanvas.h"
#include "zq/wdg/PaintContext.h"
#include "zq/wdg/PanelDrawer.h"
#include "zq/wdg/WidgetTemplate.h"

#include <string>
#include <utility>
#include <vector>

namespace ZQ::WDG {
namespace {

using FND::Point;
using FND::Rect;
using FND::Region;

constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
// All three colour channels differ, so a swapped channel in the picture path would show.
constexpr uint32_t kInk = 0xFF3366CC;

// A label: its panel, then its text.
struct Panel : WidgetTemplate<Panel> {
    Panel()
    {
        setPainter([](const Panel& panel, PaintContext& context) {
            panel.m_drawer.drawTextPanelItem(panel, context);
        });
    }
    zq::symbol getClass() const override { return zq::symbol(std::string("Panel")); }
    const std::string& getText() const { return m_text; }
    eTextRotation getTextRotation() const { return m_rotation; }

    std::string m_text;
    eTextRotation m_rotation = eTextRotationNone;
    // Belongs to the panel and keeps its text cropper from one paint to the next.
    PanelDrawer m_drawer;
};

// A 32-bit TGA of one opaque colour, rows from the top.
std::string tgaFile(int width, int height, uint32_t colour)
{
    std::string file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(width), 0, char(height), 0, 32, 0x28};
    for (int i = 0; i < width * height; ++i)
        for (int shift : {0, 8, 16, 24})
            file.push_back(char(colour >> shift));
    return file;
}

class PanelDrawerTest : public TEST::StyledPaneFixture {
protected:
    void SetUp() override
    {
        StyledPaneFixture::SetUp();
        m_canvas.onSize(Point(200, 100));
        m_pane.setRoot(m_root, "root");
        m_root->insertChildWidget(m_panel, "p");
    }
    // Styles the panel (placed at (20, 20), 40x20 unless the rule says otherwise), settles the
    // tree and paints `region` (everything when empty) over a green canvas.
    void paint(const std::string& rule, const Region& region = Region())
    {
        setSheet(("Panel#p { x: 20; y: 20; width: 40; height: 20; " + rule + " }").c_str());
        Region invalid;
        m_pane.update(invalid);
        m_canvas.clear(kGreen);
        m_pane.paint(m_canvas, region, Pane::ePaintAll);
    }
    uint32_t pixel(int x, int y) const { return m_canvas.getPicture().getPixel(x, y); }
    // Counts the pixels that differ from the background; right and bottom are exclusive. Callers
    // pass 0, the value a repainted but undrawn pixel has.
    int inkedPixels(const Rect& area, uint32_t background) const
    {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += pixel(x, y) != background;
        return count;
    }

    BackgroundDrawingCanvas m_canvas;
    std::shared_ptr<TEST::Box> m_root = std::make_shared<TEST::Box>();
    std::shared_ptr<Panel> m_panel = std::make_shared<Panel>();
};

TEST_F(PanelDrawerTest, OnlyColoursWithAlphaFillAndBorder)
{
    // Zero alpha counts as no colour, for the fill and for the border. Without a border the edge
    // shows the fill, and with only a border the inside stays 0.
    const struct {
        const char* rule;
        uint32_t inside, edge;
    } cases[] = {
        {"background-color: #000000;", 0xFF000000, 0xFF000000},
        {"background-color: rgba(255, 0, 0, 0); background-border-color: rgba(0, 0, 255, 0);", 0, 0},
        {"background-border-color: #0000FF;", 0, kBlue},
        {"background-color: #000000; background-border-color: #0000FF;", 0xFF000000, kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        paint(c.rule);
        EXPECT_EQ(pixel(30, 30), c.inside);
        EXPECT_EQ(pixel(20, 30), c.edge);
        // The last pixel of the panel: 20 + 40 - 1 and 20 + 20 - 1.
        EXPECT_EQ(pixel(59, 39), c.edge);
        EXPECT_EQ(pixel(60, 40), 0u) << "outside the widget";
    }
}

TEST_F(PanelDrawerTest, DrawingIsClippedToEachRepaintedRectangle)
{
    Region region;
    // The bottom is exclusive, so the two bands are rows 22 to 24 and 30 to 32. Rows 25 and 29
    // check that the gap between them is not filled by one enclosing rectangle.
    region.addFast(Rect(0, 22, 200, 25));
    region.addFast(Rect(0, 30, 200, 33));
    paint("background-color: #000000;", region);
    for (int y : {22, 24, 30, 32})
        EXPECT_EQ(pixel(30, y), 0xFF000000) << y;
    EXPECT_EQ(pixel(10, 22), 0u) << "cleared but outside the widget";
    for (int y : {21, 25, 29, 33})
        EXPECT_EQ(pixel(30, y), kGreen) << "not repainted: " << y;
}

TEST_F(PanelDrawerTest, TheBorderOfAPartlyRepaintedWidgetIsItsWholeOutline)
{
    Region region;
    // Reaches rows 20 to 24 of a panel that ends at row 39. The top and side edges show there,
    // while the bottom edge lies outside and stays green.
    region.addFast(Rect(0, 0, 200, 25));
    paint("background-border-color: #0000FF;", region);
    EXPECT_EQ(pixel(30, 20), kBlue) << "top edge";
    EXPECT_EQ(pixel(20, 24), kBlue) << "left edge inside the region";
    EXPECT_EQ(pixel(30, 22), 0u) << "inside, repainted";
    EXPECT_EQ(pixel(20, 25), kGreen) << "left edge below the region";
    EXPECT_EQ(pixel(30, 39), kGreen) << "bottom edge";
}

TEST_F(PanelDrawerTest, PicturesAreStretchedWhenResizableAndPlacedOtherwise)
{
    // Written before the first paint, because the rules below refer to it. The picture is 4 x 4,
    // so at its own size it covers 22 to 25 from the inner corner at 20 + 2, and 20 to 23 when it
    // includes the margin. Stretched down, it ends at 22 + 16 - 1 = 37 but keeps its width of 4.
    // Displaced by 3, it starts at 25.
    m_tree.write("skin/pictures/p.tga", tgaFile(4, 4, kInk));
    const struct {
        const char* rule;
        std::vector<Point> inked, clear;
    } cases[] = {
        // Fixed: at the inner top left, its own size; the picture also fixes the panel's size.
        {"image: url('p.tga'); margin: 2;", {{22, 22}, {25, 25}}, {{21, 21}, {26, 22}, {22, 26}}},
        {"image: url('p.tga'); margin: 2; picture-includes-margin: true;", {{20, 20}, {23, 23}}, {{24, 20}}},
        // Vertically resizable: stretched down the inner height (20 - 2 - 2).
        {"image: url('p.tga'); fixed-top: 1; margin: 2;", {{22, 22}, {25, 37}}, {{22, 38}, {26, 30}}},
        {"image: url('p.tga'); margin: 2; relative-left: 3; relative-top: 3;",
         {{25, 25}, {27, 27}},
         {{24, 24}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        paint(c.rule);
        for (const Point& p : c.inked)
            EXPECT_EQ(pixel(p.x, p.y), kInk) << p.x << "," << p.y;
        for (const Point& p : c.clear)
            EXPECT_EQ(pixel(p.x, p.y), 0u) << p.x << "," << p.y;
    }
}

TEST_F(PanelDrawerTest, TheDyeMaskTintsTheInnerRectangle)
{
    // An all-white mask gives the pure dye colour over the black fill. The margin of 2 keeps the
    // fill, so (21, 21) stays black.
    m_tree.write("skin/pictures/m.tga", tgaFile(4, 4, 0xFFFFFFFF));
    paint("background-color: #000000; dye-mask: url('m.tga'); dye-color: #0000FF; margin: 2;");
    EXPECT_EQ(pixel(22, 22), kBlue);
    EXPECT_EQ(pixel(25, 25), kBlue);
    EXPECT_EQ(pixel(21, 21), 0xFF000000u);
}

TEST_F(PanelDrawerTest, TextNeedsAForegroundColour)
{
    m_panel->m_text = "MMMM";
    const Rect widget(20, 20, 60, 40);
    paint("foreground-color: #000000;");
    // A low bound instead of an exact count, since the number of inked pixels depends on the font.
    EXPECT_GT(inkedPixels(widget, 0), 10);
    EXPECT_EQ(inkedPixels(Rect(0, 0, 200, 20), 0), 0) << "clipped to the widget";
    paint("foreground-color: rgba(0, 0, 0, 0);");
    EXPECT_EQ(inkedPixels(widget, 0), 0);
}

TEST_F(PanelDrawerTest, TheAvailableLengthFollowsTheRotationAndTheDisplacement)
{
    std::vector<int> widths;
    m_panel->m_text = "Some text";
    // The cropper only notes the length it is offered and returns the text unchanged. It refers to
    // a local vector, so the panel must not be painted after this test's body ends.
    m_panel->m_drawer.setTextCropper([&](FND::CharSequence<char> text, const APX::Font&, int width) {
        widths.push_back(width);
        return std::string(text.data(), text.size());
    });
    const struct {
        eTextRotation rotation;
        int width;
    } cases[] = {{eTextRotationNone, 36 - 3}, {eTextRotation90, 16 - 1}, {eTextRotation(2), 0}};
    for (const auto& c : cases) {
        widths.clear();
        m_panel->m_rotation = c.rotation;
        paint(
            "foreground-color: #000000; margin: 2; foreground-relative-left: 3; foreground-relative-top: 1;");
        // One entry also shows that the cropper is asked once per paint.
        EXPECT_EQ(widths, std::vector<int>{c.width}) << c.rotation;
    }
}

TEST_F(PanelDrawerTest, TheCroppedTextIsWhatIsDrawn)
{
    m_panel->m_text = "A text far too long for forty points";
    const Rect widget(20, 20, 60, 40);
    paint("foreground-color: #000000; margin: 2;");
    EXPECT_GT(inkedPixels(widget, 0), 10);

    std::vector<std::pair<std::string, int>> asked;
    m_panel->m_drawer.setTextCropper([&](FND::CharSequence<char> text, const APX::Font&, int width) {
        asked.emplace_back(std::string(text.data(), text.size()), width);
        // An empty answer must leave the panel blank, which proves that the drawer uses the
        // cropper's result and not the original text.
        return std::string();
    });
    paint("foreground-color: #000000; margin: 2;");
    EXPECT_EQ(inkedPixels(widget, 0), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(m_panel->m_text, 36));
    // The length is in points; the cropper measures pixels.
    m_panel->m_drawer.getCroppedString(2.0f, "Ab", 36);
    EXPECT_EQ(asked.back(), std::make_pair(std::string("Ab"), 72));
}

} // namespace
} // namespace ZQ::WDG
