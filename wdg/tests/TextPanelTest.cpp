// Labels: the text, its repaint and the size a text panel takes from its text.

#include "StyledPaneFixture.h"

#include "zq/apx/Font.h"
#include "zq/wdg/Label.h"

#include <cmath>

namespace ZQ::WDG {
namespace {

using FND::Point;

class TextPanelTest : public TEST::StyledPaneFixture {
protected:
    // The base SetUp must run first: it checks that the toolkit started and gives the pane its
    // sheet and its size of 200 by 100.
    void SetUp() override
    {
        StyledPaneFixture::SetUp();
        m_pane.setRoot(m_root, "root");
        m_root->insertChildWidget(m_label, "caption");
    }
    // setSheet only marks the widgets to read the rules again. forceAlign runs that alignment at
    // once, so the sizes can be checked on the next line.
    void restyle(const char* text)
    {
        setSheet(text);
        m_pane.forceAlign();
    }

    std::shared_ptr<TEST::Box> m_root = std::make_shared<TEST::Box>();
    std::shared_ptr<Label> m_label = std::make_shared<Label>();
};

TEST_F(TextPanelTest, OnlyANewTextRepaints)
{
    m_label->style("Quit", nullptr);
    EXPECT_EQ(m_label->getText(), "Quit");
    // This read takes away what style left pending, so the next one reports only what setText
    // adds.
    m_label->exchangeInvalidAspects();
    m_label->setText("Quit");
    EXPECT_EQ(m_label->exchangeInvalidAspects(), 0u);
    m_label->setText("Quit!");
    EXPECT_NE(m_label->exchangeInvalidAspects(), 0u);
}

TEST_F(TextPanelTest, AutoSizeFitsTheTextPlusInnerMarginsWithinTheMaxima)
{
    m_label->setAutoSize(true);
    m_label->style("one\ntwo two\nthree", nullptr);
    restyle("Label { min-width: 0; min-height: 0; margin-left: 3; margin-right: 4; margin-top: 1; "
            "margin-bottom: 2; }");
    const APX::Font& font = *m_label->getFontProperty();
    const int width = font.getStringWidthMultiline("one\ntwo two\nthree");
    EXPECT_EQ(m_label->getSize(), Point(3 + 4 + width, 1 + 2 + 3 * font.getCharHeight()));
    // The text must be taller than 20, or the max-height in the next sheet would not be what
    // limits the label.
    EXPECT_GT(3 * font.getCharHeight(), 20);

    // The margins keep their values when the new sheet leaves them out.
    restyle("Label { min-width: 0; min-height: 0; max-height: 20; }");
    EXPECT_EQ(m_label->getSize(), Point(3 + 4 + width, 20));
    // A rotated text swaps the two measures.
    m_label->setTextRotation(1);
    m_label->setText("ab");
    // The character height now gives the width and the string width gives the height, which
    // max-height still caps at 20.
    EXPECT_EQ(m_label->getSize(),
              Point(3 + 4 + font.getCharHeight(), std::min(20, 1 + 2 + font.getStringWidthMultiline("ab"))));
}

TEST_F(TextPanelTest, WithoutAutoSizeTheTextLeavesTheSizeAlone)
{
    m_label->style("a rather long caption for a label", nullptr);
    m_pane.forceAlign();
    EXPECT_EQ(m_label->getSize(), Point(18, 18));
}

} // namespace
} // namespace ZQ::WDG
