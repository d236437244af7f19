// Cleaning and wrapping of multiline text, its positions, the automatic height and the lines a
// label paints.

#include "StyledPaneFixture.h"

#include "zq/apx/Font.h"
#include "zq/wdg/MultilineLabel.h"
#include "zq/wdg/StyleBounds.h"

#include <climits>
#include <stdexcept>

namespace ZQ::WDG {
namespace {

using FND::Point;

// Counts the line-break updates, to tell when a layout pass recomputes them.
struct CountingLabel : MultilineLabel {
    // Counts the call and passes it on, so the label wraps exactly as the base class does.
    void updateLineBreaks() override
    {
        ++updates;
        MultilineLabel::updateLineBreaks();
    }
    int updates = 0;
};

// Measures its expectations with the label's own font, so the tests do not depend on the exact
// widths and heights of the glyphs.
class MultilineLabelTest : public TEST::StyledPaneFixture {
protected:
    void SetUp() override
    {
        StyledPaneFixture::SetUp();
        m_pane.setRoot(m_root, "root");
        m_root->insertChildWidget(m_label, "info");
        // A first layout pass runs before the font is fetched, so the label is styled when the
        // pointer is taken.
        m_pane.forceAlign();
        m_font = m_label->getFontProperty();
    }
    int width(const char* text) const { return m_font->getStringWidth(text, int(strlen(text))); }
    std::vector<std::string> lines() const { return linesOf(*m_label); }
    // Takes the base class, so it also serves the label without a pane further below.
    static std::vector<std::string> linesOf(const MultilineLabel& label)
    {
        std::vector<std::string> result;
        for (size_t i = 0; i < label.getLineCount(); ++i)
            result.push_back(label.getLine(i));
        return result;
    }
    void layOut(int w, int h)
    {
        m_label->setSize(Point(w, h));
        m_pane.forceAlign();
    }

    std::shared_ptr<TEST::Box> m_root = std::make_shared<TEST::Box>();
    std::shared_ptr<CountingLabel> m_label = std::make_shared<CountingLabel>();
    const APX::Font* m_font = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(MultilineLabelTest, TheTextLosesControlBytesAndInvalidUTF8ButKeepsLineFeeds)
{
    layOut(500, 100);
    m_label->setText("a\tb\r\nc\xFF");
    // The tab, the carriage return and the invalid byte are dropped, while the line feed stays and
    // remains part of the line it ends.
    EXPECT_EQ(m_label->getText(), "ab\nc");
    EXPECT_EQ(lines(), (Lines{"ab\n", "c"}));
    m_label->setText("");
    // An empty text still has one line, which the automatic height relies on as well.
    EXPECT_EQ(lines(), (Lines{""}));
}

TEST_F(MultilineLabelTest, LinesBreakAfterBreakCharactersOrInsideLongWords)
{
    // The pixel width of the second text becomes the label's width. With room for "one tw" the
    // break falls after the space, which stays on the first line; "abcdefgh" has no place to break
    // and is cut after four letters.
    struct {
        const char* text;
        const char* fits;
        Lines expected;
    } const cases[] = {
        {"one two", "one tw", {"one ", "two"}},
        {"abcdefgh", "abcd", {"abcd", "efgh"}},
        {"see a/b-c", "see a/b", {"see a/", "b-c"}},
        // A character wider than the width opens its line after an empty one.
        {"ab", "", {"", "a", "b"}},
    };
    for (const auto& c : cases) {
        // An empty sample measures 0, so the label gets at least one pixel of width.
        layOut(std::max(1, width(c.fits)), 100);
        m_label->setText(c.text);
        EXPECT_EQ(lines(), c.expected) << c.text;
    }
}

TEST_F(MultilineLabelTest, ABreakNeedsANewWidthAtTheNextLayoutPass)
{
    m_label->setText("abcdefgh");
    layOut(width("abcd"), 100);
    EXPECT_EQ(lines(), (Lines{"abcd", "efgh"}));
    const int updates = m_label->updates;
    // Requests a pass at the same width, which must leave the line breaks alone. Only the changed
    // width below recomputes them, and just once.
    m_label->setAlign();
    m_pane.forceAlign();
    EXPECT_EQ(m_label->updates, updates);
    layOut(width("abcdefgh"), 100);
    EXPECT_EQ(m_label->updates, updates + 1);
    EXPECT_EQ(lines(), (Lines{"abcdefgh"}));
}

TEST_F(MultilineLabelTest, PositionsCountCodePointsFromTheLineStart)
{
    layOut(500, 100);
    m_label->setText("a\xC3\xA9z\nxy");
    using P = DETAIL::MultilineText::LineColPosition;
    EXPECT_EQ(m_label->toIteratorInText(P{2, 0}), 3u);
    EXPECT_EQ(m_label->toIteratorInText(P{1, 1}), 6u);
    // Negative columns step back across the line feed: three code points before byte 5 are bytes
    // 4, 3 and 1.
    EXPECT_EQ(m_label->toIteratorInText(P{-3, 1}), 1u);
    const int lineHeight = m_font->getCharHeight();
    EXPECT_EQ(m_label->toPositionInPixel(P{1, 1}), Point(width("x"), lineHeight));
}

TEST_F(MultilineLabelTest, ANewTextWithoutPaneGetsLineStartsOfItsOwn)
{
    auto detached = std::make_shared<MultilineLabel>();
    detached->setText("first line\nsecond\nthird");
    // Without a pane there is no wrapping, so only the line feeds start new lines.
    EXPECT_EQ(linesOf(*detached), (Lines{"first line\n", "second\n", "third"}));
    detached->setText("ab");
    // The shorter text must not keep the three line starts of the previous one.
    EXPECT_EQ(linesOf(*detached), (Lines{"ab"}));
    using P = DETAIL::MultilineText::LineColPosition;
    EXPECT_EQ(detached->toIteratorInText(P{-1, 2}), 1u);
    // A column beyond the line stops at its end.
    EXPECT_EQ(detached->toPositionInPixel(P{5, 0}).x, width("ab"));

    // Inserted into the pane, the text is wrapped at the next layout pass.
    m_root->insertChildWidget(detached, "late");
    detached->setSize(Point(std::max(1, width("a")), 100));
    m_pane.forceAlign();
    EXPECT_EQ(linesOf(*detached), (Lines{"a", "b"}));
}

TEST_F(MultilineLabelTest, AutoResizeTakesTheHeightOfTheLinesWithSpacing)
{
    setSheet("MultilineLabel { line-spacing: 3; margin: 5; }");
    m_label->setAutoResize(true);
    layOut(300, 7);
    m_label->setText("");
    // The height counts the spacing after the last line too, but not the margin of 5. The width
    // and an empty text's single line are kept.
    EXPECT_EQ(m_label->getSize(), Point(300, m_font->getCharHeight() + 3));
    m_label->setText("1\n2\n3");
    EXPECT_EQ(m_label->getSize(), Point(300, 3 * (m_font->getCharHeight() + 3)));
    setSheet("MultilineLabel { line-spacing: 3; max-height: 20; }");
    m_pane.forceAlign();
    // The style's maximum wins over the height the three lines need.
    EXPECT_EQ(m_label->getSize().y, 20);
}

TEST_F(MultilineLabelTest, ManyLinesOfTheWidestSpacingStayInside32Bits)
{
    // 2^15 lines of more than 2^16 each reach past 2^31.
    setSheet("MultilineLabel { line-spacing: 65536; vertical-alignment: bottom; }");
    layOut(100, 100);
    // The 2^15 line feeds put "end" on the line with index 2^15, and 2^15 times 65536 alone is
    // already 2^31.
    const std::string text = std::string(1 << 15, '\n') + "end";
    m_label->setText(text);
    const int lineHeight = m_font->getCharHeight() + 65536;
    const auto painted = m_label->getPaintedLines();
    ASSERT_EQ(painted.size(), 1u) << "only the last line reaches into the label";
    EXPECT_EQ(painted[0].text, "end");
    // Bottom alignment ends the last line at 100, so its top lies far above the label and the line
    // before it ends outside.
    EXPECT_EQ(painted[0].rect.top, 100 - lineHeight);
    EXPECT_EQ(m_label->toPositionInPixel({0, 1 << 15}).y, INT32_MAX) << "past 32 bits a position saturates";

    m_label->setAutoResize(true);
    m_label->setText(text + ".");
    // The automatic height is limited to the longest length the style bounds allow instead of
    // overflowing.
    EXPECT_EQ(m_label->getSize().y, StyleBounds::kMaxLength);
}

TEST_F(MultilineLabelTest, TheLastLineThatFitsEndsInTwoDots)
{
    m_label->setText("1\n2\n3\n4\n5");
    const int lineHeight = m_font->getCharHeight();
    // At exactly two line heights the second line does not count as fitting, so the first one is
    // the last painted and its line feed gives way to the dots.
    layOut(100, 2 * lineHeight);
    auto painted = m_label->getPaintedLines();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].text, "1..");
    EXPECT_EQ(painted[0].rect, FND::Rect(0, 0, 100, lineHeight));

    // One more pixel is enough for the second line. The first then keeps its line feed, and the
    // dots move to the second.
    layOut(100, 2 * lineHeight + 1);
    painted = m_label->getPaintedLines();
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[0].text, "1\n");
    EXPECT_EQ(painted[1].text, "2..");
    EXPECT_EQ(painted[1].rect.top, lineHeight);
}

TEST_F(MultilineLabelTest, VerticalAlignmentMovesTheLinesWithinTheInnerHeight)
{
    m_label->setText("1");
    const int lineHeight = m_font->getCharHeight();
    // With one line the free space is 100 minus the line height: bottom puts all of it above the
    // line, center half of it in whole pixels, and top none.
    struct {
        const char* sheet;
        int top;
    } const cases[] = {
        {"MultilineLabel { vertical-alignment: bottom; }", 100 - lineHeight},
        {"MultilineLabel { vertical-alignment: center; }", (100 - lineHeight) / 2},
        {"MultilineLabel { vertical-alignment: top; }", 0},
    };
    for (const auto& c : cases) {
        setSheet(c.sheet);
        layOut(100, 100);
        const auto painted = m_label->getPaintedLines();
        ASSERT_EQ(painted.size(), 1u) << c.sheet;
        EXPECT_EQ(painted[0].rect.top, c.top) << c.sheet;
    }
}

} // namespace
} // namespace ZQ::WDG
