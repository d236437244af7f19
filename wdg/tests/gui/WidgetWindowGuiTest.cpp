// A small widget tree in a real window: what the X server shows is what the pane painted, an
// XTest click fires the button once, hovering repaints only the button in its ":over" look, and
// a widget's clipboard and file dialog are the desktop's.

#include "../SkinFolderToolkit.h"
#include "ClipboardPeer.h"
#include "FileChooserDriver.h"

#include "zq/apx/EventTimerManager.h"
#include "zq/apx/Keys.h"
#include "zq/apx/StandaloneWindow.h"
#include "zq/fnd/FileTypeManager.h"
#include "zq/testing/MissingTestNeed.h"
#include "zq/testing/XTestDriver.h"
#include "zq/wdg/Bar.h"
#include "zq/wdg/Button.h"
#include "zq/wdg/Label.h"
#include "zq/wdg/StyleSheet.h"
#include "zq/wdg/Window.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>

namespace ZQ::WDG {
namespace {

using FND::Point;
using FND::Rect;
using Testing::XTestDriver;
namespace fs = boost::filesystem;

// Runs a bar, a label and a button in a real window and compares what the widgets did with what
// the desktop sees. The fixture builds the tree, shows the window and lets a test begin only once
// the screen matches the canvas pixel for pixel. Tests then act through XTest, the clipboard or
// the file chooser, and pump the event loop until the effect shows. Positions are relative to the
// window, and origin() turns them into screen positions. The flat colours in the sheet let a
// single pixel tell which widget, and which look, is showing.
constexpr const char* kSheet = "* { background-border-color: rgba(0, 0, 0, 0); foreground-color: #000000; }\n"
                               "Bar { x: 0; y: 0; width: 627; height: 335; background-color: #E0E0E0; }\n"
                               "Label { x: 10; y: 10; width: 200; height: 20; background-color: #E0E0E0; }\n"
                               "Button { x: 10; y: 50; width: 120; height: 30; background-color: #3050A0; }\n"
                               "Button:over { background-color: #C03020; }\n";

// The updater's kind of window, noting the areas each paint event repaints.
class PaintNotingWindow : public Window<APX::StandaloneWindow> {
public:
    // Notes the clip rectangles before handing the event on, so the base class still does the
    // painting. A clip of x 10, y 50, width 120, height 30 is stored by its edges as (10, 50, 130,
    // 80), the form buttonRect() uses.
    bool onEvent(uint32_t code, APX::EventData* data) override
    {
        if (code == APX::eEventWindowPaint && data != nullptr)
            if (APX::DeviceContext* dc = static_cast<APX::PaintEventData*>(data)->deviceContext)
                for (const auto& r : dc->getClipRects())
                    m_painted.push_back(Rect(r.x, r.y, r.x + r.width, r.y + r.height));
        return Window<APX::StandaloneWindow>::onEvent(code, data);
    }
    std::vector<Rect> m_painted;
};

class WidgetWindowGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GDK reads the allowed backends when it opens the display, so this has to come before
        // gtk_init_check.
        gdk_set_allowed_backends("x11");
        if (!gtk_init_check(nullptr, nullptr) || !m_x.isOpen())
            ZQ_MISSING_TEST_NEED() << "needs an X display with XTest";
        ASSERT_TRUE(m_toolkit.started());
        APX::DETAIL::Keys::init();
        m_sheet = std::make_unique<StyleSheet>(*Lib::getManagerContainer());
        m_sheet->createDirect(kSheet);
        m_window.setStyleSheet(m_sheet.get());
        m_window.setRoot(m_bar, "root");
        m_bar->style(eAlignTopToBottom, nullptr);
        m_bar->insertChildWidget(m_label, "title");
        m_label->style("Oskara T3", nullptr);
        m_bar->insertChildWidget(m_button, "scan");
        m_button->style("SCAN", nullptr);
        m_button->m_sigClicked.connect([this](const Button::tSignalData*) { ++m_clicks; });

        APX::Window::CreateData data;
        // No position is given here, so tests ask origin() where the window landed.
        data.m_nFlags = APX::Window::CreateData::eSizeGiven | APX::Window::CreateData::eFlag4;
        data.m_nStyle = APX::Window::CreateData::eFixedSize;
        data.m_rect = {0, 0, 627, 335};
        data.setTitle("Widgets");
        m_window.create(data);
        m_window.show(true);
        // Being visible is not enough, as the first paint may not have reached the screen yet and
        // the pixel checks would read something else.
        ASSERT_TRUE(
            XTestDriver::spinUntil([&] { return m_window.isVisible() && screenShowsCanvas(); }, 3000));
    }
    // gtest calls this even when SetUp stopped at a failed assertion, so the window may not have
    // been created yet.
    void TearDown() override
    {
        if (m_window.getImpl() != nullptr)
            m_window.destroy();
        m_window.setRoot(nullptr, "");
        XTestDriver::spinIdle();
    }
    Point origin() const
    {
        Point point;
        m_window.toScreen(point);
        return point;
    }
    // Serves as a polling predicate as well as a check: a read of the wrong length returns false
    // instead of failing, and keeps the index within both buffers. The mask drops the canvas's top
    // byte, so 0xFFE0E0E0 matches a screen value of 0xE0E0E0.
    bool screenShowsCanvas()
    {
        const APX::Picture& canvas = m_window.getCanvas().getPicture();
        const Point at = origin();
        const std::vector<uint32_t> screen =
            m_x.readPixels(at.x, at.y, canvas.getWidth(), canvas.getHeight());
        if (screen.size() != size_t(canvas.getWidth()) * canvas.getHeight())
            return false;
        for (size_t i = 0; i < screen.size(); ++i)
            if (screen[i] != (canvas.getPixels()[i] & 0xFFFFFF))
                return false;
        return true;
    }
    // Right and bottom lie one past the last pixel: the button at (10, 50) sized 120 by 30 gives
    // (10, 50, 130, 80).
    Rect buttonRect() const
    {
        const Point at = m_button->getAbsolutePos();
        const Point size = m_button->getSize();
        return Rect(at.x, at.y, at.x + size.x, at.y + size.y);
    }
    // at(0) throws on an empty read, so a failed read fails the test instead of yielding a colour.
    uint32_t screenPixel(Point inView)
    {
        const Point at = origin();
        return m_x.readPixels(at.x + inView.x, at.y + inView.y, 1, 1).at(0);
    }

    XTestDriver m_x;
    TEST::SkinFolderToolkit m_toolkit;
    APX::EventTimerManager m_ticks;
    // Declared before the window, which is given only a raw pointer to it. Members are destroyed
    // in reverse order, so the sheet outlives the window.
    std::unique_ptr<StyleSheet> m_sheet;
    PaintNotingWindow m_window;
    std::shared_ptr<Bar> m_bar = std::make_shared<Bar>();
    std::shared_ptr<Label> m_label = std::make_shared<Label>();
    std::shared_ptr<Button> m_button = std::make_shared<Button>();
    int m_clicks = 0;
};

TEST_F(WidgetWindowGuiTest, TheScreenShowsThePanesOwnPainting)
{
    EXPECT_EQ(m_window.getCanvas().getPicture().getWidth(), 627);
    EXPECT_EQ(m_window.getCanvas().getPicture().getHeight(), 335);
    EXPECT_EQ(screenPixel({300, 300}), 0xE0E0E0u);
    EXPECT_EQ(screenPixel({12, 52}), 0x3050A0u);
    // Label and bar share the background #E0E0E0, so a differing pixel within the label's 200 by
    // 20 area can only come from its text.
    bool inked = false;
    for (int x = 10; x < 210 && !inked; ++x)
        for (int y = 10; y < 30 && !inked; ++y)
            inked = screenPixel({x, y}) != 0xE0E0E0u;
    EXPECT_TRUE(inked) << "the label's text is on screen";
}

TEST_F(WidgetWindowGuiTest, AnXTestClickFiresTheButtonOnce)
{
    const Rect button = buttonRect();
    const Point at = origin();
    m_x.click(at.x + (button.left + button.right) / 2, at.y + (button.top + button.bottom) / 2);
    ASSERT_TRUE(XTestDriver::spinUntil([&] { return m_clicks > 0; }));
    // The wait above ends at the first click signal; pumping on gives a second one time to arrive
    // and break the count.
    XTestDriver::spinUntil([] { return false; }, 100);
    EXPECT_EQ(m_clicks, 1);

    m_x.click(at.x + 400, at.y + 300);
    XTestDriver::spinUntil([] { return false; }, 100);
    EXPECT_EQ(m_clicks, 1) << "a click beside it does nothing";
}

TEST_F(WidgetWindowGuiTest, HoveringRepaintsOnlyTheButtonInItsOverLook)
{
    const Point at = origin();
    // Parks the pointer off the button first, so that the later move is a real entry. The notes
    // are cleared only after this has settled, which keeps earlier paints out of the check.
    m_x.movePointer(at.x + 400, at.y + 300);
    XTestDriver::spinUntil([] { return false; }, 100);
    m_window.m_painted.clear();
    const Rect button = buttonRect();
    m_x.movePointer(at.x + button.left + 5, at.y + button.top + 5);
    ASSERT_TRUE(XTestDriver::spinUntil([&] {
        return screenPixel({button.left + 2, button.top + 2}) == 0xC03020u;
    }));
    EXPECT_TRUE(screenShowsCanvas());
    // Without a noted paint the loop below would pass with nothing checked.
    ASSERT_FALSE(m_window.m_painted.empty());
    // A repaint of the whole window would be noted as (0, 0, 627, 335) and fail at once, since 0
    // is less than the button's left edge of 10.
    for (const Rect& painted : m_window.m_painted) {
        EXPECT_GE(painted.left, button.left);
        EXPECT_GE(painted.top, button.top);
        EXPECT_LE(painted.right, button.right);
        EXPECT_LE(painted.bottom, button.bottom);
    }

    m_x.movePointer(at.x + 400, at.y + 300);
    EXPECT_TRUE(XTestDriver::spinUntil([&] {
        return screenPixel({button.left + 2, button.top + 2}) == 0x3050A0u;
    }));
}

// Another process reads what a widget copies and the widget reads what another process put
// there; a pane outside a window reaches no clipboard.
TEST_F(WidgetWindowGuiTest, AWidgetsClipboardIsTheDesktopsClipboard)
{
    Pane* pane = m_button->getPane();
    ASSERT_NE(pane, nullptr);
    pane->copyToClipboard("Serial T3-0042 ✓");
    EXPECT_EQ(APX::TEST::readFromOtherProcess("UTF8_STRING"), "Serial T3-0042 ✓");
    WindowingPane detached;
    detached.copyToClipboard("lost");
    EXPECT_EQ(detached.getTextFromClipboard(), "");
    // Reading through the attached pane again shows that the detached copy did not replace the
    // text.
    EXPECT_EQ(pane->getTextFromClipboard(), "Serial T3-0042 ✓");
    {
        // Owns the clipboard until the end of this block. The text comes back with "\r\n" reduced
        // to "\r".
        APX::TEST::OtherOwner other("UTF8_STRING", "von draußen\r\n!");
        EXPECT_EQ(pane->getTextFromClipboard(), "von draußen\r!");
    }
    // The pane's own earlier text does not come back either, because the other owner had replaced
    // it.
    EXPECT_EQ(pane->getTextFromClipboard(), "") << "the owner is gone and the clipboard holds no text";
}

// The dialog starts at the given place with the given title and hands the chosen file's path to
// the callback; cancelling calls nothing, and a pane outside a window shows no dialog.
TEST_F(WidgetWindowGuiTest, AWidgetOpensTheFileDialogAndGetsThePathChosen)
{
    FND::FileTypeManager::init();
    // canonical needs an existing path, so it is applied to the root before "takes" is created.
    // Resolving links here lets the folder compare equal as a string.
    const fs::path dir = fs::canonical(m_toolkit.tree().root()) / "takes";
    fs::create_directories(dir);
    std::ofstream(dir / "take.wav") << "x";
    Pane* pane = m_button->getPane();
    ASSERT_NE(pane, nullptr);
    std::vector<fs::path> chosen;
    // Returns a deferred opener. Title and start are captured by value because the parameters are
    // gone when it runs, while the pane and chosen are references and must outlive it. Its result
    // tells whether a path has already arrived when openFileDialog returns.
    auto ask = [&](Pane& asked, bool save, const std::string& title, const fs::path& start) {
        return [&asked, save, title, start, &chosen] {
            asked.openFileDialog(save, title, start, [&chosen](fs::path path) { chosen.push_back(path); });
            return !chosen.empty();
        };
    };

    // The trailing slash makes "takes" the folder to open in. The save case below passes dir /
    // "log.txt" instead, which is split into a folder and a suggested name.
    APX::TEST::Driven driven = APX::TEST::driveChooser(ask(*pane, false, "Pick a take", dir.string() + "/"),
                                                       APX::TEST::pick(dir / "take.wav"));
    EXPECT_EQ(driven.seen.title, "Pick a take");
    EXPECT_EQ(driven.seen.folder, dir.string());
    EXPECT_EQ(driven.seen.action, GTK_FILE_CHOOSER_ACTION_OPEN);
    EXPECT_EQ(chosen, std::vector<fs::path>{dir / "take.wav"});

    // Emptied so that the check after the cancel cannot be met by the earlier pick.
    chosen.clear();
    driven = APX::TEST::driveChooser(ask(*pane, true, "Save the log", dir / "log.txt"),
                                     APX::TEST::onceAFolderIsShown([](GtkFileChooser*) {
                                         return std::optional<GtkResponseType>(GTK_RESPONSE_CANCEL);
                                     }));
    EXPECT_EQ(driven.seen.action, GTK_FILE_CHOOSER_ACTION_SAVE);
    EXPECT_EQ(driven.seen.folder, dir.string());
    EXPECT_EQ(driven.seen.name, "log.txt");
    EXPECT_TRUE(chosen.empty());

    WindowingPane detached;
    bool shown = false;
    // Runs only if a chooser turns up; it records that and cancels the dialog.
    APX::TEST::driveChooser(ask(detached, false, "Never", dir), [&](GtkFileChooser*) {
        shown = true;
        return std::optional<GtkResponseType>(GTK_RESPONSE_CANCEL);
    });
    // Gives a dialog that opens late the chance to show itself before the flag is checked.
    XTestDriver::spinUntil([] { return false; }, 100);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(chosen.empty());
    FND::FileTypeManager::deInit();
}

} // namespace
} // namespace ZQ::WDG
