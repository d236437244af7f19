/*
 * Holds a text, measures it in the widget's font and, with auto-size on, resizes the widget to
 * fit. A call to setText or a stylesheet change starts the fit, which adds the inner margins to
 * the measured text and caps the sum at the maximum size. Derived classes call setTextPanelPainter
 * to have the panel and text drawn.
 */
#pragma once
// A widget that shows one text on its styled panel and can size itself to that text.

#include "zq/apx/Font.h"
#include "zq/wdg/PanelDrawer.h"
#include "zq/wdg/WidgetTemplate.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ZQ::WDG {

template <typename T> class TextPanel : public WidgetTemplate<T> {
public:
    const std::string& getText() const { return m_text; }
    void setText(const std::string& text)
    {
        if (text != m_text) {
            m_text = text;
            this->setInvalid(0);
        }
        // Runs even for an unchanged text, so calling setText again applies an auto-size or
        // rotation setting changed since the last fit.
        fitToText();
    }

    bool getAutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }
    // Non-zero: the text runs vertically, so width and height swap roles in the size rules.
    int32_t getTextRotation() const { return m_textRotation; }
    void setTextRotation(int32_t rotation) { m_textRotation = rotation; }

    // The size the text needs, inner margins included.
    int getWidthForText(const std::string& text) const
    {
        const Margin& inner = this->getMargin();
        return inner.left + inner.right + (m_textRotation ? lineHeights(text) : textWidth(text));
    }
    int getHeightForText(const std::string& text) const
    {
        const Margin& inner = this->getMargin();
        return inner.top + inner.bottom + (m_textRotation ? textWidth(text) : lineHeights(text));
    }

    void onStyleSheetChanged() override
    {
        // The base reads the layout properties first, so the fit below measures with the new
        // margins.
        Widget::onStyleSheetChanged();
        fitToText();
    }

protected:
    // Installs the painter that draws the panel, then the text.
    void setTextPanelPainter()
    {
        this->setPainter([](const T& widget, PaintContext& context) {
            widget.m_panelDrawer.drawTextPanelItem(widget, context);
        });
    }

    PanelDrawer m_panelDrawer;

private:
    const APX::Font& scaledFont(float& scale) const
    {
        const APX::Font& font = *this->getFontProperty();
        scale = this->getBackingScaleFactor();
        // The font must have the widget's scale before it is measured; callers divide by the same
        // scale to return to logical units.
        font.setBackingScaleFactor(scale);
        return font;
    }
    int textWidth(const std::string& text) const
    {
        float scale = 1.0f;
        const APX::Font& font = scaledFont(scale);
        return int(lroundf(float(font.getStringWidthMultiline(text)) / scale));
    }
    int lineHeights(const std::string& text) const
    {
        float scale = 1.0f;
        const APX::Font& font = scaledFont(scale);
        // Empty text counts as one line, and a trailing newline adds one: "a\n" gives 2. With a
        // character height of 30 at scale 2, that is 60 / 2 = 30 units.
        const long lines = long(std::count(text.begin(), text.end(), '\n')) + 1;
        return int(lroundf(float(lines * font.getCharHeight()) / scale));
    }
    void fitToText()
    {
        if (!m_autoSize || !this->getPane())
            return;
        const ZQ::FND::Point& maximum = this->getMaxSize();
        int width = getWidthForText(m_text);
        // A maximum of 0 means no limit on that axis.
        if (maximum.x != 0)
            width = std::min(width, maximum.x);
        this->setSize(ZQ::FND::Point(width, this->getSize().y));
        int height = getHeightForText(m_text);
        if (maximum.y != 0)
            height = std::min(height, maximum.y);
        this->setSize(ZQ::FND::Point(this->getSize().x, height));
    }

    std::string m_text;
    bool m_autoSize = false;
    int32_t m_textRotation = 0;
};

} // namespace ZQ::WDG
