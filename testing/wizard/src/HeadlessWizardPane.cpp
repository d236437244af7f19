/*
 * Lays out and paints the wizard into an in-memory canvas, then answers questions about its widget
 * tree. Construction sizes pane and canvas, attaches the wizard and paints once; after that a tick
 * runs the timers and repaints what they invalidated. The searches and the clipping report walk
 * the tree from the wizard down, parents before children. They read positions and clip rectangles
 * as the widgets hold them, so after a change run a tick or a repaint before asking.
 */
#include "zq/testing/HeadlessWizardPane.h"

#include "zq/wdg/Button.h"
#include "zq/wdg/Label.h"
#include "zq/wdg/MultilineLabel.h"

#include <png.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace ZQ::Testing {

using FND::Point;
using FND::Rect;

namespace {

// Active up to the root: the flags a widget keeps of its parent lag behind until the next layout.
bool isShown(const WDG::Widget& widget)
{
    for (const WDG::Widget* w = &widget; w; w = w->getParent())
        if (!w->isActive())
            return false;
    return true;
}

// Turns position and size into edges: a widget at (10,20) sized 100x30 becomes (10,20)-(110,50).
Rect absoluteRect(const WDG::Widget& widget)
{
    const Point& at = widget.getAbsolutePos();
    const Point& size = widget.getSize();
    return Rect(at.x, at.y, at.x + size.x, at.y + size.y);
}

// Shared edges count as inside. (10,20)-(110,50) is not inside (0,0)-(100,335), because 110 is
// greater than 100.
bool contains(const Rect& outer, const Rect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string describe(const Rect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// What is wrong with the text of one shown widget, or nothing.
template <typename Panel> std::string textPanelFault(const Panel& panel)
{
    if (panel.getText().empty())
        return {};
    const Point& size = panel.getSize();
    const int width = panel.getWidthForText(panel.getText());
    const int height = panel.getHeightForText(panel.getText());
    // An exact fit passes and either direction alone is a fault: a text needing 120x16 in a 100x20
    // widget is reported for its width.
    if (width > size.x || height > size.y)
        return "text \"" + panel.getText() + "\" needs " + std::to_string(width) + "x" + std::to_string(height) +
               ", has " + std::to_string(size.x) + "x" + std::to_string(size.y);
    return {};
}

std::string multilineFault(const WDG::MultilineLabel& label)
{
    if (label.getText().empty())
        return {};
    const auto lines = label.getPaintedLines();
    // Wrapped text is judged by lines, not by extent: fewer painted lines than the label counts
    // means that some were dropped.
    if (lines.size() < label.getLineCount())
        return std::to_string(lines.size()) + " of " + std::to_string(label.getLineCount()) + " lines fit";
    return {};
}

// Covers the same three widget kinds as textOf. A kind added only there would pass hasText but
// have no fit check here.
std::string textFault(const WDG::Widget& widget)
{
    if (auto label = dynamic_cast<const WDG::Label*>(&widget))
        return textPanelFault(*label);
    if (auto button = dynamic_cast<const WDG::Button*>(&widget))
        return textPanelFault(*button);
    if (auto multiline = dynamic_cast<const WDG::MultilineLabel*>(&widget))
        return multilineFault(*multiline);
    return {};
}

bool hasText(const WDG::Widget& widget)
{
    const std::string* text = HeadlessWizardPane::textOf(widget);
    return text && !text->empty();
}

void forEachWidget(const WDG::Widget& widget, const std::function<void(const WDG::Widget&)>& visit)
{
    visit(widget);
    for (const auto& child : widget.getChildren())
        forEachWidget(*child, visit);
}

WDG::Widget* findFirst(const WDG::Widget& root, const std::function<bool(const WDG::Widget&)>& wanted)
{
    WDG::Widget* found = nullptr;
    forEachWidget(root, [&](const WDG::Widget& widget) {
        // The walk cannot stop early, so the test on found keeps the first match and skips the
        // predicate afterwards. The const_cast is sound for the wizard's tree, which is held as
        // non-const.
        if (!found && wanted(widget))
            found = const_cast<WDG::Widget*>(&widget);
    });
    return found;
}

} // namespace

HeadlessWizardPane::HeadlessWizardPane(std::shared_ptr<UpdateWizardMainWidget> wizard, Point size)
    : m_wizard(std::move(wizard))
{
    // Both sizes are set before the root, so that the first layout and paint already have their
    // final area.
    m_pane.setSize(size);
    m_canvas.onSize(size);
    m_pane.setRoot(m_wizard, "FirmwareUpdaterMainWidget");
    paintAll();
}

HeadlessWizardPane::~HeadlessWizardPane()
{
    // The wizard is shared and may outlive this pane, so it is detached while the pane is still
    // whole.
    m_pane.setRoot(nullptr, "");
}

FND::Region HeadlessWizardPane::tick()
{
    // Timers come first so that what they change is painted, and counted in the returned region,
    // in the same tick.
    m_pane.executeTimers();
    return repaint();
}

FND::Region HeadlessWizardPane::repaint()
{
    FND::Region invalid;
    m_pane.update(invalid);
    // An empty region must not reach paint: paintAll passes one to have the whole pane painted.
    if (!invalid.isEmpty())
        m_pane.paint(m_canvas, invalid, WDG::Pane::ePaintAll);
    return invalid;
}

void HeadlessWizardPane::paintAll()
{
    FND::Region invalid;
    // Needed for the layout it performs; the region it fills in is ignored because everything is
    // painted anyway.
    m_pane.update(invalid);
    m_pane.paint(m_canvas, FND::Region(), WDG::Pane::ePaintAll);
}

bool HeadlessWizardPane::savePng(const boost::filesystem::path& file, std::string& error) const
{
    const APX::Picture& picture = m_canvas.getPicture();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.getWidth());
    image.height = png_uint_32(picture.getHeight());
    // 0xAARRGGBB words are B, G, R, A bytes in memory on this little-endian platform.
    image.format = PNG_FORMAT_BGRA;
    // A row stride of 0 tells libpng that rows are packed without padding, here 4 bytes per pixel,
    // so 627 pixels make 2,508 bytes. On failure the reason is in image.message.
    if (!png_image_write_to_file(&image, file.string().c_str(), 0, picture.getPixels(), 0, nullptr)) {
        error = image.message;
        return false;
    }
    return true;
}

std::vector<std::string> HeadlessWizardPane::findClippedTexts() const
{
    std::vector<std::string> faults;
    forEachWidget(*m_wizard, [&](const WDG::Widget& widget) {
        if (!isShown(widget) || !hasText(widget))
            return;
        const std::string fault = textFault(widget);
        if (!fault.empty())
            faults.push_back(widget.getId() + ": " + fault);
        const Rect own = absoluteRect(widget);
        // Checked independently of the fit, so one widget can add two lines: its text may be too
        // long and the widget itself cropped.
        if (!contains(widget.getClipRect(), own))
            faults.push_back(widget.getId() + ": " + describe(own) + " cropped to " + describe(widget.getClipRect()));
    });
    return faults;
}

WDG::Widget* HeadlessWizardPane::find(const std::string& id) const
{
    return findFirst(*m_wizard, [&](const WDG::Widget& widget) { return widget.getId() == id; });
}

WDG::Widget* HeadlessWizardPane::findByStyle(const std::string& styleName) const
{
    return findFirst(*m_wizard, [&](const WDG::Widget& widget) { return widget.getStyle() == styleName; });
}

std::string HeadlessWizardPane::valueText(const std::string& styleName) const
{
    // A missing widget and one that is not a label both end up as null here, so both give an empty
    // string.
    const auto* label = dynamic_cast<const WDG::Label*>(findByStyle(styleName));
    return label ? label->getText() : std::string();
}

const std::string* HeadlessWizardPane::textOf(const WDG::Widget& widget)
{
    if (auto label = dynamic_cast<const WDG::Label*>(&widget))
        return &label->getText();
    if (auto button = dynamic_cast<const WDG::Button*>(&widget))
        return &button->getText();
    if (auto multiline = dynamic_cast<const WDG::MultilineLabel*>(&widget))
        return &multiline->getText();
    return nullptr;
}

void HeadlessWizardPane::forEach(const std::function<void(const WDG::Widget&)>& visit) const
{
    forEachWidget(*m_wizard, visit);
}

bool HeadlessWizardPane::isVisible(const WDG::Widget& widget)
{
    // Partly cropped still counts as visible; only an empty clip rectangle hides an active widget.
    return isShown(widget) && !widget.getClipRect().isEmpty();
}

int64_t HeadlessWizardPane::area(const FND::Region& region)
{
    int64_t total = 0;
    // Intersecting with the region's own extents leaves nothing out. The width is widened before
    // multiplying so that the product is 64-bit; a full 627x335 repaint gives 210,045.
    for (FND::Region::const_intersector it(&region, region.getExtents(), Point(0, 0)); !it.isDone(); it.advance()) {
        const Rect r = it.getRect();
        total += int64_t(r.getWidth()) * r.getHeight();
    }
    return total;
}

} // namespace ZQ::Testing
