#pragma once
// The standard painter of the toolkit's widgets: a panel (fill, border, skin picture, dye mask)
// and a text item, all taken from the widget's drawing cache under its current states.

#include "zq/apx/StringCropper.h"
#include "zq/fnd/CharSequence.h"
#include "zq/fnd/Rect.h"
#include "zq/wdg/Canvas.h"
#include "zq/wdg/DrawingCache.h"

#include <functional>
#include <string>

namespace ZQ::APX {
class Font;
}

namespace ZQ::WDG {

class Widget;
struct PaintContext;

class PanelDrawer {
public:
    using TextCropper = std::function<std::string(FND::CharSequence<char>, const APX::Font&, int)>;
    // May change the animation index taken from the style before a picture or mask is drawn.
    using AnimationIndexHook = std::function<void(int&)>;

    void setTextCropper(TextCropper cropper) { m_textCropper = std::move(cropper); }
    void setAnimationIndexHook(AnimationIndexHook hook) { m_animationIndexHook = std::move(hook); }
    void setPaletteIndex(unsigned long index) { m_paletteIndex = index; }
    unsigned long getPaletteIndex() const { return m_paletteIndex; }

    // The background panel and the dye mask over the widget's whole rectangle.
    void drawPanelItem(const Widget& widget, PaintContext& context) const;
    // The role's fill and border; for the background role also the skin picture.
    void drawPanelRect(const Widget& widget, const FND::Rect& rect, eRole role, PaintContext& context) const;
    void drawDyeMask(const Widget& widget, const FND::Rect& rect, PaintContext& context) const;

    // The text in the widget's inner rectangle, or in `rect`, cropped to the space it has.
    void drawTextItem(const Widget& widget, const std::string& text, PaintContext& context,
                      eTextRotation rotation) const;
    void drawTextItemInRect(const Widget& widget, const std::string& text, const FND::Rect& rect,
                            PaintContext& context, eTextRotation rotation) const;
    void drawTextItemInRect(const Widget& widget, const std::string& text, const FND::Rect& rect,
                            PaintContext& context, eTextAlignment alignment, eTextRotation rotation) const;

    // The painter of a widget with text: its panel, then its text (T has getText and
    // getTextRotation).
    template <typename T> void drawTextPanelItem(const T& widget, PaintContext& context) const
    {
        drawPanelItem(widget, context);
        drawTextItem(widget, widget.getText(), context, eTextRotation(widget.getTextRotation()));
    }

    // The style's font at the pane's backing scale.
    const APX::Font* getFont(const Widget& widget) const;
    // Where the first line of `text` starts in a width of points, in points.
    int getHorizontalAlignmentOffset(const Widget& widget, const char* text, int width) const;
    // The length available to text in the rectangle, less the text displacement.
    int getMaxTextLength(const FND::Rect& rect, eTextRotation rotation) const;
    // The text cut to `length` points at the scale, with the font of the widget last drawn.
    std::string getCroppedString(float scale, const std::string& text, int length) const;

private:
    DrawingCache& fetchCache(const Widget& widget) const;
    FND::Rect pictureRect(const Widget& widget, const FND::Rect& rect) const;
    uint32_t alignmentOf() const;

    mutable DrawingCache* m_cache = nullptr;
    TextCropper m_textCropper;
    AnimationIndexHook m_animationIndexHook;
    APX::StringCropper m_stringCropper;
    unsigned long m_paletteIndex = 0;
};

} // namespace ZQ::WDG
