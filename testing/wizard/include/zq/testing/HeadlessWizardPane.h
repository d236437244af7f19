#pragma once
// The wizard in a pane without a window, painting into a picture: it ticks the pane's timers the
// way a window does, repaints what became invalid, saves the picture as PNG and reports what a
// person would notice on a page (texts cut off, widgets hidden or cropped). It paints with whatever
// stylesheet the toolkit has loaded.

#include "zq/app/UpdateWizardMainWidget.h"
#include "zq/fnd/Region.h"
#include "zq/wdg/BackgroundDrawingCanvas.h"
#include "zq/wdg/Pane.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZQ::Testing {

class HeadlessWizardPane {
public:
    // The size of the wizard's window view.
    static constexpr int kWidth = 627;
    static constexpr int kHeight = 335;

    // Makes the wizard the pane's root under its product id and paints it once.
    explicit HeadlessWizardPane(std::shared_ptr<UpdateWizardMainWidget> wizard,
                                FND::Point size = FND::Point(kWidth, kHeight));
    ~HeadlessWizardPane();
    HeadlessWizardPane(const HeadlessWizardPane&) = delete;
    HeadlessWizardPane& operator=(const HeadlessWizardPane&) = delete;

    // One pane tick: the widget timers, then the repaint; the area repainted.
    FND::Region tick();
    // Aligns and paints what became invalid; the area repainted.
    FND::Region repaint();
    // Aligns and paints the whole pane.
    void paintAll();

    UpdateWizardMainWidget& wizard() const { return *m_wizard; }
    WDG::Pane& pane() { return m_pane; }
    const APX::Picture& picture() const { return m_canvas.getPicture(); }
    // False, with the reason in `error`, when the file cannot be written.
    bool savePng(const boost::filesystem::path& file, std::string& error) const;

    // One line per shown text widget whose text does not fit it or that an ancestor crops:
    // "<id>: <what>".
    std::vector<std::string> findClippedTexts() const;
    // The first widget with the id (or the style name) in tree order; null when none.
    WDG::Widget* find(const std::string& id) const;
    WDG::Widget* findByStyle(const std::string& styleName) const;
    // The text of the revision row's value label with that style name.
    std::string valueText(const std::string& styleName) const;
    // Every widget of the wizard, in tree order.
    void forEach(const std::function<void(const WDG::Widget&)>& visit) const;
    // The text of a label, button or multi-line label; null for any other widget.
    static const std::string* textOf(const WDG::Widget& widget);
    // Active with all its ancestors, and not cropped away entirely.
    static bool isVisible(const WDG::Widget& widget);
    static int64_t area(const FND::Region& region);

private:
    std::shared_ptr<UpdateWizardMainWidget> m_wizard;
    WDG::Pane m_pane;
    WDG::BackgroundDrawingCanvas m_canvas;
};

} // namespace ZQ::Testing
