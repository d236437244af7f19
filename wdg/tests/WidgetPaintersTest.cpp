// The painters the widgets' style calls install: a bar paints its panel, the text widgets their
// panel and text, the multiline label only the lines that fit.

#include "StyledPaneFixture.h"

#include "zq/apx/Font.h"
#include "zq/wdg/BackgroundDrawingCanvas.h"
#include "zq/wdg/Bar.h"
#include "zq/wdg/Button.h"
#include "zq/wdg/Label.h"
#include "zq/wdg/MultilineLabel.h"

namespace ZQ::WDG {
namespace {

using FND::Point;
using FND::Rect;

constexpr uint32_t kPaper = 0xFFFFFFFF;

class WidgetPaintersTest : public TEST::StyledPaneFixture {
protected:
    void SetUp() override
    {
        StyledPaneFixture::SetUp();
        // The canvas has the pane's size, so canvas pixels and pane coordinates are the same.
        m_canvas.onSize(Point(200, 100));
        m_pane.setRoot(m_root, "root");
    }
    // update comes first so that the new rules and positions are in place before painting. The
    // canvas is cleared to 0, which differs from kPaper, so pixels no widget painted can be told
    // from a painted panel. ePaintAll paints although the region given is empty.
    void paint(const char* sheet)
    {
        setSheet(sheet);
        FND::Region invalid;
        m_pane.update(invalid);
        m_canvas.clear(0);
        m_pane.paint(m_canvas, FND::Region(), Pane::ePaintAll);
    }
    // Counts every pixel that is not kPaper, which includes those left at the clear value of 0. A
    // count of zero therefore means that a panel covered the whole area and no text lies on it.
    int inked(const Rect& area) const
    {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += m_canvas.getPicture().getPixel(x, y) != kPaper;
        return count;
    }

    BackgroundDrawingCanvas m_canvas;
    std::shared_ptr<TEST::Box> m_root = std::make_shared<TEST::Box>();
};

// The border is transparent so that only text can leave ink on a white panel. The Box rule puts
// the root back over the whole pane after the general rule.
constexpr const char* kLook = "* { background-color: #FFFFFF; background-border-color: rgba(0, 0, 0, 0); "
                              "foreground-color: #000000; x: 10; y: 10; width: 120; }\n"
                              "Box { x: 0; y: 0; width: 200; height: 100; }\n";

TEST_F(WidgetPaintersTest, ABarPaintsOnlyItsPanel)
{
    auto bar = std::make_shared<Bar>();
    m_root->insertChildWidget(bar, "bar");
    bar->style(eAlignTopToBottom, nullptr);
    paint((std::string(kLook) + " Bar { height: 30; }").c_str());
    EXPECT_EQ(inked(Rect(10, 10, 130, 40)), 0);
    // The root paints nothing at (5, 5), so the white inside the bar's area comes from the bar
    // itself.
    EXPECT_NE(m_canvas.getPicture().getPixel(5, 5), kPaper);
}

TEST_F(WidgetPaintersTest, LabelsAndButtonsPaintTheirText)
{
    auto label = std::make_shared<Label>();
    auto button = std::make_shared<Button>();
    m_root->insertChildWidget(label, "label");
    m_root->insertChildWidget(button, "button");
    label->style("Label", nullptr);
    button->style("QUIT", nullptr);
    // The button's own y replaces the shared 10, so the two widgets do not overlap and each area
    // shows one text.
    paint((std::string(kLook) + " Label { height: 30; } Button { y: 50; height: 30; }").c_str());
    EXPECT_GT(inked(Rect(10, 10, 130, 40)), 0);
    EXPECT_GT(inked(Rect(10, 50, 130, 80)), 0);
}

TEST_F(WidgetPaintersTest, AMultilineLabelPaintsTheLinesThatFit)
{
    auto label = std::make_shared<MultilineLabel>();
    m_root->insertChildWidget(label, "info");
    label->setText("first\nsecond\nthird");
    paint((std::string(kLook) + " MultilineLabel { height: 80; }").c_str());
    const int lineHeight = label->getFontProperty()->getCharHeight();
    for (int line = 0; line < 3; ++line)
        EXPECT_GT(inked(Rect(10, 10 + line * lineHeight, 130, 10 + (line + 1) * lineHeight)), 0) << line;
    // The label ends at 10 + 80 = 90. Below the third line its panel is painted but holds no text,
    // which needs three lines to be less than 80 high.
    EXPECT_EQ(inked(Rect(10, 10 + 3 * lineHeight, 130, 90)), 0);
}

TEST_F(WidgetPaintersTest, ALeftAlignedMultilineLabelStartsItsLinesAtTheInnerLeftMargin)
{
    auto label = std::make_shared<MultilineLabel>();
    m_root->insertChildWidget(label, "info");
    label->setText("MM\nMM");
    paint((std::string(kLook) + " MultilineLabel { height: 80; margin-left: 20; }").c_str());
    const APX::Font& font = *label->getFontProperty();
    const int lineHeight = font.getCharHeight();
    // Half of one M is a narrow strip at the start of the line. Ink there shows that the text
    // begins at 10 + 20 = 30, where centred text would start further right.
    const int glyph = font.getStringWidth("M", 1);
    for (int line = 0; line < 2; ++line) {
        const int top = 10 + line * lineHeight;
        EXPECT_EQ(inked(Rect(10, top, 30, top + lineHeight)), 0) << "the margin stays blank, line " << line;
        EXPECT_GT(inked(Rect(30, top, 30 + glyph / 2, top + lineHeight)), 0)
            << "the first glyph, line " << line;
    }
}

} // namespace
} // namespace ZQ::WDG
