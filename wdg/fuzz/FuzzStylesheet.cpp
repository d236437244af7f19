// Any text read as a stylesheet: the reading reaches the end of the text, and a small tree of a
// bar, labels, a button and multiline labels styled by it lays out and paints into a small
// picture without a fault.

#include "zq/apx/PictureProperties.h"
#include "zq/fnd/Region.h"
#include "zq/wdg/BackgroundDrawingCanvas.h"
#include "zq/wdg/Bar.h"
#include "zq/wdg/Button.h"
#include "zq/wdg/Label.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/ManagerContainer.h"
#include "zq/wdg/MultilineLabel.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/StyleParser2.h"
#include "zq/wdg/StyleSheet.h"

#include <boost/filesystem.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace ZQ::WDG;
using ZQ::FND::Point;

// The toolkit with the fuzzer's skin (one picture, "panel.tga"), a pane with a sheet of its own
// and the widgets, made once.
class StyledTree {
public:
    StyledTree()
    {
        // The skin folder is found from the current directory at the first resource lookup.
        const boost::filesystem::path previous = boost::filesystem::current_path();
        boost::filesystem::current_path(ZQ_FUZZ_SKIN_ROOT);
        Lib::setSearchSkinDirectory(true);
        Lib::init();
        ManagerContainer& container = *Lib::getManagerContainer();
        if (!container.getImage("panel.tga", ZQ::APX::PictureProperties()).resolve(1.0f))
            std::abort(); // without its picture the fuzzer would miss the picture paths
        boost::filesystem::current_path(previous);

        m_sheet = std::make_unique<StyleSheet>(container);
        m_pane.setStyleSheet(m_sheet.get());
        m_pane.setSize(kSize);
        m_canvas.onSize(kSize);
        m_pane.setRoot(m_root, "root");

        auto row = std::make_shared<Bar>();
        m_root->insertChildWidget(row, "row");
        row->style(eAlignLeftToRight, "row").styleBreadthMax();
        auto label = std::make_shared<Label>();
        row->insertChildWidget(label, "label");
        label->setAutoSize(true);
        label->style("Device", nullptr);
        auto button = std::make_shared<Button>();
        row->insertChildWidget(button, "button");
        button->style("OK", nullptr);
        auto turned = std::make_shared<Label>();
        row->insertChildWidget(turned, "turned");
        turned->setTextRotation(1);
        turned->style("Up", "turned");

        auto info = std::make_shared<MultilineLabel>();
        m_root->insertChildWidget(info, "info");
        info->setAutoResize(true);
        info->setText("Connect the device, then press Update.\nDo not unplug it.");
        auto note = std::make_shared<MultilineLabel>();
        m_root->insertChildWidget(note, "note");
        note->setText("A longer note: its words wrap at blanks, commas and slashes/like/this.\n2\n3\n4");
        m_root->style(eAlignTopToBottom, nullptr);
        m_hovered = button.get();
    }

    void run(const std::string& text)
    {
        m_sheet->createDirect(text);
        m_root->setStyleSheetChanged();
        // The states are part of the selectors: paint once plain and once with the button hovered.
        for (Widget* hover : {static_cast<Widget*>(nullptr), m_hovered}) {
            m_pane.setHover(hover);
            ZQ::FND::Region invalid;
            m_pane.update(invalid);
            m_canvas.clear(0);
            m_pane.paint(m_canvas, ZQ::FND::Region(), Pane::ePaintAll);
        }
    }

private:
    static constexpr Point kSize{160, 120};

    std::unique_ptr<StyleSheet> m_sheet;
    Pane m_pane;
    BackgroundDrawingCanvas m_canvas;
    std::shared_ptr<Bar> m_root = std::make_shared<Bar>();
    Widget* m_hovered = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static StyledTree tree;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ZQ::WDG::StyleParser2 parser(nullptr);
    if (!parser.processString(text))
        std::abort(); // recovery always reaches the end of the text
    tree.run(text);
    return 0;
}
