#pragma once
// A word-wrapped text with alignment and line spacing from the style; a text taller than the
// label ends in "..", unless the label takes the height of its lines.

#include "zq/wdg/MultilineText.h"

namespace ZQ::WDG {

class MultilineLabel : public DETAIL::MultilineText {
public:
    // One line as painting places it, in widget coordinates.
    struct tPaintedLine {
        ZQ::FND::Rect rect;
        std::string text;
    };

    static zq::symbol getClassName();
    zq::symbol getClass() const override { return getClassName(); }

    // Takes effect at the next line-break update.
    void setAutoResize(bool autoResize) { m_autoResize = autoResize; }
    // With auto-resize on: the height of all lines, capped by a maximum height.
    void autoResize();

    int32_t getHorizontalAlignment() const { return m_horizontalAlignment; }
    int32_t getVerticalAlignment() const { return m_verticalAlignment; }
    // The lines that fit, the last shortened with ".." when more follow.
    std::vector<tPaintedLine> getPaintedLines() const;

    void updateLineBreaks() override;
    void onPaint(PaintContext& context) override;
    void onStyleSheetChanged() override;

private:
    bool m_autoResize = false;
    int32_t m_horizontalAlignment = 0x1000;
    int32_t m_verticalAlignment = 0x100;
};

} // namespace ZQ::WDG
