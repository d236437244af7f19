#pragma once
// A text broken into lines at explicit line breaks and, to fit the widget's inner width, after
// break characters or inside over-long words; maps (line, column) positions to the text and to
// pixels. All measuring uses the widget's font in logical units.

#include "zq/fnd/Rect.h"
#include "zq/wdg/PanelDrawer.h"
#include "zq/wdg/WidgetTemplate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ZQ::APX {
class Font;
}

namespace ZQ::WDG::DETAIL {

class MultilineText : public WidgetTemplate<MultilineText> {
public:
    struct LineColPosition {
        int64_t column = 0; // code points from the line start
        uint64_t line = 0;
    };

    MultilineText();

    // Keeps valid UTF-8 only and drops control bytes other than '\n'.
    virtual void setText(const std::string& text);
    virtual void updateLineBreaks();

    const std::string& getText() const { return m_text; }
    int32_t getLineSpacing() const { return m_lineSpacing; }
    // Byte offsets of the line starts, the end of the text last: lines = size - 1.
    const std::vector<size_t>& getLineStarts() const { return m_lineStarts; }
    size_t getLineCount() const { return m_lineStarts.size() - 1; }
    std::string getLine(size_t line) const;

    // The byte offset of a column in a line; throws std::out_of_range on malformed UTF-8 met
    // while going backwards.
    size_t toIteratorInText(LineColPosition position) const;
    // Relative to the widget.
    ZQ::FND::Point toPositionInPixel(const LineColPosition& position) const;

    void onAlign() override;
    void onStyleSheetChanged() override;

protected:
    int getAvailableWidth() const;
    // The font at the widget's scale, and that scale.
    const ZQ::APX::Font& scaledFont(float& scale) const;
    int getLineHeight() const;
    // The top of a line relative to the widget; 64-bit, as line counts times line heights can
    // pass 32 bits.
    int64_t getLineTop(uint64_t line) const;

    PanelDrawer m_panelDrawer;
    int32_t m_lineSpacing = 0;

private:
    std::string m_text;
    std::vector<size_t> m_lineStarts;
    int32_t m_lastAvailableWidth = 0;
};

} // namespace ZQ::WDG::DETAIL
