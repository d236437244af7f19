#pragma once
// The base of every element of the toolkit: a node of a shared-pointer tree attached to at most
// one pane, with the identity selectors match, a word of state flags and an atomic word of
// invalid aspects that any thread may raise.

#include "zq/apx/EventRecords.h"
#include "zq/apx/EventTarget.h"
#include "zq/fnd/CharSequence.h"
#include "zq/fnd/Rect.h"
#include "zq/fnd/Region.h"
#include "zq/fnd/Symbol.h"
#include "zq/wdg/AttributesMap.h"
#include "zq/wdg/DragDropEventTarget.h"
#include "zq/wdg/DragDropSource.h"
#include "zq/wdg/Margin.h"
#include "zq/wdg/WidgetAlignment.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZQ::APX {
class Font;
}

namespace ZQ::WDG {

class Canvas;
class LazyPicture;
class Pane;
struct PaintContext;

class Widget : public DragDropEventTarget,
               public DragDropSource,
               public std::enable_shared_from_this<Widget> {
public:
    using Children = std::vector<std::shared_ptr<Widget>>;

    // Bits of the flag word.
    enum eFlag : uint64_t {
        eFlagActive = 0x1,
        eFlagShown = 0x2,
        eFlagParentActive = 0x4,
        eFlagVisible = 0x8,
        eFlagEnabled = 0x10,
        eFlagParentEnabled = 0x20,
        eFlagSelected = 0x40,
        eFlagHoverable = 0x80,
        eFlagFocusable = 0x100,
        eFlagHoverFollowsPress = 0x200,
        eFlagInputHolder = 0x400,
        eFlagNoAlign = 0x800,
        eFlagAligned = 0x1000,
        eFlagPaintBeforeChildren = 0x2000,
        eFlagPaintAfterChildren = 0x4000,
        eFlagClipChanged = 0x8000,
        eFlagOpaque = 0x20000,
        eFlagOpaqueInside = 0x40000,
        eFlagStyleSheetChanged = 0x80000,
        eFlagPostPaintAlign = 0x200000,
    };
    static constexpr uint64_t s_initialFlags = 0x8303D;
    static const uint32_t s_uDefaultInvalidAspects;

    Widget();
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Identity.
    virtual zq::symbol getClass() const = 0;
    const std::string& getId() const { return m_id.string(); }
    zq::symbol getIdSymbol() const { return m_id; }
    const std::string& getStyle() const { return m_styleName.string(); }
    zq::symbol getStyleName() const { return m_styleName; }
    void setStyle(const ZQ::FND::CharSequence<char>& name);
    void styleDefault(const char* styleName);
    void setAttribute(const std::string& name, const std::string& value);
    const AttributesMap& getAttributes() const { return m_attributes; }
    void setStyleSheetChanged();

    // Style lookup: the value of the first rule that fits the widget with its attributes and
    // current states; the word "no" gives T's empty value. Defined for int32_t, uint32_t
    // (colours), bool, std::string, APX::Font const* and LazyPicture. found, when given, tells
    // whether a rule supplied the value.
    template <typename T>
    const T& getStyleProperty(const zq::symbol& name, const T& defaultValue, bool* found = nullptr) const;
    const std::string& getStyleProperty(const char* name, const std::string& defaultValue,
                                        bool* found = nullptr) const;
    // The "font" property; the resource manager's default font when none (or "no") is given.
    const ZQ::APX::Font* getFontProperty() const;

    // Tree.
    void insertChildWidget(const std::shared_ptr<Widget>& child, const std::string& id);
    bool eraseChild(Children::iterator position);
    void clearChildren();
    Children& getChildren() { return m_children; }
    const Children& getChildren() const { return m_children; }
    Widget* getParent() const { return m_parent; }
    Pane* getPane() const { return m_pane; }
    void setPane(Pane* pane);
    void paneDestroyed();
    void removeFromCache() const;
    // The children sorted by z-index (stable), rebuilt when the cache was cleared.
    const Children& getChildrenByZIndex();
    void clearZOrderCache() { m_zOrderedChildren.clear(); }
    int32_t getZIndex() const { return m_zIndex; }
    void setZIndex(int32_t z);

    // States.
    uint64_t getFlags() const { return m_flags; }
    void setActive(bool active);
    void setEnabled(bool enabled);
    void setCanOver(bool canOver);
    void setNoAlign(bool noAlign);
    void setFocus();
    bool isActive() const { return m_flags & eFlagActive; }
    bool isEnabled() const
    {
        return (m_flags & (eFlagEnabled | eFlagParentEnabled)) == (eFlagEnabled | eFlagParentEnabled);
    }
    bool isSelected() const { return m_flags & eFlagSelected; }
    bool isDown() const;
    bool isOver() const;
    bool isFocus() const;
    bool isInput() const;
    bool isNoAlign() const { return m_flags & eFlagNoAlign; }
    virtual bool isDormant() const { return false; }
    float getBackingScaleFactor() const;
    // True when this widget is w or one of w's ancestors.
    bool isAncestorOrSelfOf(const Widget* w) const;

    // Geometry.
    const ZQ::FND::Point& getPos() const { return m_position; }
    const ZQ::FND::Point& getAbsolutePos() const { return m_absolutePosition; }
    const ZQ::FND::Point& getSize() const { return m_size; }
    const ZQ::FND::Point& getMinSize() const { return m_minSize; }
    const ZQ::FND::Point& getMaxSize() const { return m_maxSize; }
    void setMinSize(const ZQ::FND::Point& size) { m_minSize = size; }
    void setMaxSize(const ZQ::FND::Point& size) { m_maxSize = size; }
    const Margin& getMargin() const { return m_innerMargin; }
    const Margin& getOuterMargin() const { return m_outerMargin; }
    const ZQ::FND::Rect& getClipRect() const { return m_clipRect; }
    ZQ::FND::Rect getRect() const;
    ZQ::FND::Rect getInnerRect() const;
    void setSize(const ZQ::FND::Point& size);
    void setPos(const ZQ::FND::Point& position);
    void setMargin(const Margin& margin);
    virtual void setArrangedWidth(int width) { setSize(ZQ::FND::Point(width, m_size.y)); }
    virtual void setArrangedHeight(int height) { setSize(ZQ::FND::Point(m_size.x, height)); }
    // Stacks the active children that are not no-align in the direction, spacing apart, and
    // gives each the breadth of the inner area less its outer margins.
    void arrangeChilds(eWidgetAlignment direction, int spacing);

    // Invalidation and alignment.
    void setInvalid(uint32_t aspects);
    uint32_t exchangeInvalidAspects() { return m_invalidAspects.exchange(0); }
    void setAlign();
    void setParentAlign();
    void setTimer(int ticks);
    int32_t getPendingTimerTicks() const { return m_pendingTimerTicks; }
    ZQ::FND::Region& getInvalidRegion() { return m_invalidRegion; }

    // The repaint cycle: moves the invalid areas of this subtree into `region` (pane
    // coordinates), or drops them; paints the parts of the subtree that `region` touches.
    void collectInvalidRegions(ZQ::FND::Region& region);
    void resetInvalidRegions();
    void paint(Canvas& canvas, const ZQ::FND::Region& region);
    void postPaintAlign();
    // What the raised aspects invalidate: 0 nothing of its own, 1 the whole widget, 2 the area
    // written to `region` (widget coordinates).
    virtual int32_t getInvalidRegion(ZQ::FND::Region& region, uint32_t aspects);
    // The area this widget covers completely, in pane coordinates; false when none.
    virtual bool getOpaqueRegion(ZQ::FND::Region& region) const;
    void updateOpaqueChildsRegion();
    const ZQ::FND::Region& getOpaqueChildsRegion() const { return m_opaqueChildrenRegion; }

    // One widget's step of the alignment pass.
    void align(Pane& pane, const ZQ::FND::Rect& parentClip, ZQ::FND::Region& invalid);
    bool updateClipRect(const ZQ::FND::Rect& parentClip, ZQ::FND::Region& invalid, bool addToRegion);
    // The same with the parent's inner clip, outside an alignment pass; nothing without parent.
    void updateClipRectFromParent();
    void activate(Pane& pane, bool show, bool fromParent);

    // Hooks.
    virtual void onCustomProcess(bool /*shown*/) {}
    virtual void onAlign() {}
    virtual void onPostPaintAlign() {}
    virtual void onShow(bool /*shown*/) {}
    virtual void onPaint(PaintContext&) {}
    virtual bool filterMouseEvent(bool /*inside*/, uint32_t /*code*/, ZQ::APX::MouseEventData*)
    {
        return false;
    }
    virtual bool filterDragDropRequestEvent(bool /*inside*/, uint32_t /*code*/,
                                            ZQ::APX::DragDropRequestEventData*)
    {
        return false;
    }
    virtual void onMouse(uint32_t /*code*/, ZQ::APX::MouseEventData*) {}
    virtual void onWheel(ZQ::APX::MouseWheelEventData* event);
    virtual bool onKey(uint32_t /*code*/, ZQ::APX::KeyEventData*) { return false; }
    virtual void onTimer() {}
    virtual void onInput() {}
    virtual void onStyleSheetChanged();
    virtual void onChildsAligned() {}

protected:
    // For widgets that hold the focus or the modal input, or let the hover follow a press:
    // nothing in the toolkit itself sets those bits.
    void setFlag(eFlag flag, bool on) { m_flags = on ? m_flags | flag : m_flags & ~uint64_t(flag); }

private:
    friend class Pane;
    void requestAlignment();
    // Drops this widget and its descendants from the property caches of the pane's sheet and of
    // every sheet of the manager.
    void forgetCachedRules() const;
    void addOldRectToParent();
    ZQ::FND::Rect getChildrenClip() const;
    // Layout properties read by onStyleSheetChanged.
    Margin readMarginProperties(const zq::symbol* names, Margin current) const;
    void readPictureSize();

    zq::symbol m_id;
    Widget* m_parent = nullptr;
    Children m_children;
    Pane* m_pane = nullptr;
    ZQ::FND::Point m_position;
    ZQ::FND::Point m_absolutePosition;
    int32_t m_zIndex = 0;
    Children m_zOrderedChildren;
    ZQ::FND::Point m_size;
    ZQ::FND::Point m_minSize;
    ZQ::FND::Point m_maxSize;
    Margin m_innerMargin;
    Margin m_outerMargin;
    ZQ::FND::Rect m_clipRect;
    zq::symbol m_styleName;
    AttributesMap m_attributes;
    int32_t m_pendingTimerTicks = 0;
    uint64_t m_flags = s_initialFlags;
    std::atomic<uint32_t> m_invalidAspects{0};
    std::atomic<uint8_t> m_needsAlignment{0};
    ZQ::FND::Region m_invalidRegion;
    ZQ::FND::Region m_opaqueChildrenRegion;
};

} // namespace ZQ::WDG
