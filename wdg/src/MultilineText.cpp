/*
 * Holds UTF-8 text and splits it into lines that fit the widget's width. m_lineStarts drives
 * everything else: it begins with 0, never decreases and ends with the text's length, so line i
 * runs from entry i to entry i + 1 and the lines cover the text without gaps. Changes of text,
 * width or style recompute it, and the position methods translate line and column into byte
 * offsets and pixels through it.
 */
#include "zq/wdg/MultilineText.h"

#include "zq/apx/Font.h"
#include "zq/fnd/StringUtil.h"
#include "zq/wdg/PropertyNames.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace ZQ::WDG::DETAIL {

namespace {

// Judges by the lead byte alone: 0xE2 gives 3. A sequence cut off at the end of the text would
// step past it, so callers limit the step to the text's size.
size_t codePointLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The line may end after one of these.
bool isBreakCharacter(unsigned char c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '-':
    case ',':
    case '.':
    case '/':
    case ':':
    case ';':
    case '\\':
        return true;
    default:
        return false;
    }
}

// The line starts of the explicit line breaks alone: valid for the text until it is wrapped.
std::vector<size_t> explicitLineStarts(const std::string& text)
{
    // Laid out like the wrapped table: a three-byte text with its newline in the middle gives 0,
    // 2, 3.
    std::vector<size_t> starts{0};
    for (size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 1))
        starts.push_back(p + 1);
    starts.push_back(text.size());
    return starts;
}

} // namespace

MultilineText::MultilineText() : m_lineStarts{0, 0} {}

void MultilineText::setText(const std::string& text)
{
    // Compared with the stored, already cleaned text, so passing the same text with control
    // characters in it again does the full work again.
    if (text == m_text)
        return;
    std::string cleaned = FND::StringUtil::fromUTF_filter<char>(text);
    std::string kept;
    kept.reserve(cleaned.size());
    // Control characters are dropped, tabs and carriage returns included. The cast matters: where
    // char is signed, bytes of multi-byte characters are negative and would be dropped too.
    for (char c : cleaned)
        if (static_cast<unsigned char>(c) >= 32 || c == '\n')
            kept.push_back(c);
    m_text = std::move(kept);
    // Without a pane the breaks are not computed, and the old ones would point into the old text.
    m_lineStarts = explicitLineStarts(m_text);
    updateLineBreaks();
}

const APX::Font& MultilineText::scaledFont(float& scale) const
{
    const APX::Font& font = *getFontProperty();
    scale = getBackingScaleFactor();
    // The scale is state on the font object, so it is set before measuring. Callers divide the
    // measurements by it: a character height of 25 at scale 2.0 gives 12.5, rounded to 13.
    font.setBackingScaleFactor(scale);
    return font;
}

int MultilineText::getAvailableWidth() const
{
    return getSize().x - getMargin().left - getMargin().right;
}

int MultilineText::getLineHeight() const
{
    float scale = 1.0f;
    const APX::Font& font = scaledFont(scale);
    return int(lroundf(float(font.getCharHeight()) / scale));
}

void MultilineText::updateLineBreaks()
{
    if (!getPane())
        return;
    const int available = getAvailableWidth();
    float scale = 1.0f;
    const APX::Font& font = scaledFont(scale);
    m_lineStarts.clear();
    m_lineStarts.push_back(0);
    size_t candidate = 0;
    const char* text = m_text.data();
    for (size_t p = 0; p < m_text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[p]);
        const size_t next = std::min(m_text.size(), p + codePointLength(c));
        if (c == '\n') {
            m_lineStarts.push_back(next);
            candidate = next;
            p = next;
            continue;
        }
        const size_t lineStart = m_lineStarts.back();
        const int width =
            next > lineStart
                ? int(lroundf(float(font.getStringWidth(text + lineStart, int(next - lineStart))) / scale))
                : 0;
        // The line has overflowed. It ends after the last break character, or before the current
        // character if there was none. With characters 10 wide and 30 available, "ab cd" overflows
        // at c and gives 0, 3, 5; "abcd" gives 0, 3, 4.
        if (width > available) {
            if (candidate == lineStart) {
                m_lineStarts.push_back(p);
                candidate = p;
            } else {
                const size_t afterBreak =
                    candidate + codePointLength(static_cast<unsigned char>(text[candidate]));
                m_lineStarts.push_back(afterBreak);
                candidate = afterBreak;
            }
        }
        // Noted only after the width check, since the line may end after this character only if
        // the character itself still fits.
        if (isBreakCharacter(c))
            candidate = p;
        p = next;
    }
    m_lineStarts.push_back(m_text.size());
    setInvalid(0);
}

std::string MultilineText::getLine(size_t line) const
{
    if (line + 1 >= m_lineStarts.size())
        return std::string();
    return m_text.substr(m_lineStarts[line], m_lineStarts[line + 1] - m_lineStarts[line]);
}

size_t MultilineText::toIteratorInText(LineColPosition position) const
{
    if (m_text.empty())
        return 0;
    size_t p = m_lineStarts[std::min<size_t>(position.line, m_lineStarts.size() - 1)];
    for (int64_t column = position.column; column > 0 && p < m_text.size(); --column)
        p = std::min(m_text.size(), p + codePointLength(static_cast<unsigned char>(m_text[p])));
    for (int64_t column = position.column; column < 0 && p > 0; ++column) {
        size_t start = p - 1;
        // Step back over at most three continuation bytes to the lead byte. The length it
        // announces has to equal the distance walked, or the text is malformed here and the call
        // throws.
        while (start > 0 && isContinuation(static_cast<unsigned char>(m_text[start])) && p - start < 4)
            --start;
        if (isContinuation(static_cast<unsigned char>(m_text[start])) ||
            codePointLength(static_cast<unsigned char>(m_text[start])) != p - start)
            throw std::out_of_range(
                "Invalid UTF-8 sequence encountered while trying to encode UTF-32 character");
        p = start;
    }
    return p;
}

FND::Point MultilineText::toPositionInPixel(const LineColPosition& position) const
{
    float scale = 1.0f;
    const APX::Font& font = scaledFont(scale);
    const size_t line = std::min<size_t>(position.line, getLineCount());
    const size_t start = m_lineStarts[line];
    // A negative column can lead to before the line's start; the width is then 0 rather than
    // negative.
    const size_t end = std::max(start, toIteratorInText(position));
    const int offset = m_panelDrawer.getHorizontalAlignmentOffset(*this, m_text.c_str(), getAvailableWidth());
    const int width =
        int(lroundf(float(font.getStringWidth(m_text.data() + start, int(end - start))) / scale));
    const int64_t top = getLineTop(position.line);
    return FND::Point(getMargin().left + offset + width,
                      int32_t(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX)));
}

int64_t MultilineText::getLineTop(uint64_t line) const
{
    // Beyond 2^32 lines the product could leave even 64 bits; no text has that many.
    const int64_t index = int64_t(std::min<uint64_t>(line, UINT32_MAX));
    return getMargin().top + index * (getLineHeight() + m_lineSpacing);
}

void MultilineText::onAlign()
{
    const int available = getAvailableWidth();
    // Wrapping depends on the width only, so a change of height ends here.
    if (available == m_lastAvailableWidth)
        return;
    m_lastAvailableWidth = available;
    updateLineBreaks();
}

void MultilineText::onStyleSheetChanged()
{
    m_lineSpacing = getStyleProperty<int32_t>(properties::lineSpacing, 0);
    Widget::onStyleSheetChanged();
    // A new font can move the breaks at an unchanged width, so this does not go through the width
    // check in onAlign().
    updateLineBreaks();
    // Needed as well, because without a pane updateLineBreaks() returns before it invalidates.
    setInvalid(0);
}

} // namespace ZQ::WDG::DETAIL
