// The updater as a user runs it: started from its bundle in its own process, under the X server,
// against the emulated device, driven by XTest clicks at the positions of the wizard's widgets.
// The page comes from the wizard's page trace; each page's window is read back from the server,
// kept as PNG in the build folder and compared with the wizard's own headless painting.

#include "UpdaterRun.h"
#include "UpdaterScreen.h"
#include "WizardReference.h"

#include "zq/app/FirmwareUpdaterApp.h"
#include "zq/testing/RecordedUrlHandler.h"
#include "zq/testing/XTestDriver.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <functional>
#include <thread>

namespace ZQ::TEST {
namespace {

using State = UpdateWizardMainWidget::eWizardState;

constexpr const char* kWindowTitle = "Oskara T3 Updater";

// The question's message box: the mapped top-level window besides the updater's that is big
// enough to be seen (GTK keeps tiny helper windows of its own).
std::optional<XWindow> findQuestion(const UpdaterScreen& screen, XWindow main)
{
    for (const auto& [window, title] : screen.topLevels()) {
        const ScreenRect r = screen.geometry(window);
        if (window != main && r.width > 50 && r.height > 50)
            return window;
    }
    return std::nullopt;
}

class UpdaterEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_screen.isOpen() && m_input.isOpen()) << "no X display with XTest";
        boost::filesystem::create_directories(ZQ_E2E_WORK_DIR);
        // Off every button, so nothing is painted hovered.
        m_input.movePointer(1279, 1023);
    }

    // The updater's window, once it is mapped.
    XWindow waitForWindow(std::chrono::milliseconds timeout = 15s)
    {
        std::optional<XWindow> window;
        Testing::XTestDriver::spinUntil([&] { return (window = m_screen.findWindow(kWindowTitle)).has_value(); },
                                        int(timeout.count()));
        return window.value_or(0);
    }
    // A screen point of a wizard widget on the page the reference shows.
    void clickWidget(XWindow window, const char* id)
    {
        const ScreenRect view = m_screen.viewOf(window);
        const FND::Point at = m_reference.centreOf(id);
        m_input.click(view.x + at.x, view.y + at.y);
        m_input.movePointer(1279, 1023);
        m_input.flush();
    }
    std::vector<uint32_t> capture(XWindow window)
    {
        const ScreenRect view = m_screen.viewOf(window);
        return m_input.readPixels(view.x, view.y, view.width, view.height);
    }

    // The window shows the reference's painting of the page, outside `ignored` (the turning
    // wheel); it is read again for a while, since the page is traced before it is painted.
    void expectWindowShowsReference(XWindow window, const std::string& name, const FND::Rect& ignored = {})
    {
        const APX::Picture& picture = m_reference.pane().picture();
        std::vector<uint32_t> pixels;
        int mismatches = -1;
        FND::Point first;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (mismatches != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(100ms);
            pixels = capture(window);
            mismatches = 0;
            for (int y = 0; y < UpdaterScreen::kViewHeight && !pixels.empty(); ++y) {
                for (int x = 0; x < UpdaterScreen::kViewWidth; ++x) {
                    if (x >= ignored.left && x < ignored.right && y >= ignored.top && y < ignored.bottom)
                        continue;
                    if ((picture.getPixel(x, y) & 0xFFFFFF) != pixels[size_t(y) * UpdaterScreen::kViewWidth + x] &&
                        mismatches++ == 0)
                        first = FND::Point(x, y);
                }
            }
        }
        const std::string file = std::string(ZQ_E2E_WORK_DIR) + "/window-" + name + ".png";
        UpdaterScreen::savePng(file, pixels, UpdaterScreen::kViewWidth, UpdaterScreen::kViewHeight);
        std::string error;
        m_reference.pane().savePng(std::string(ZQ_E2E_WORK_DIR) + "/headless-" + name + ".png", error);
        EXPECT_EQ(mismatches, 0) << name << ": first difference at (" << first.x << "," << first.y << "), see "
                                 << file;
    }

    // The window once the wizard shows `page`; 0 when it does not come.
    XWindow waitForPageAndWindow(UpdaterRun& run, State page)
    {
        if (run.waitForPage(page))
            return waitForWindow();
        std::string said;
        for (const auto& l : run.process().lines())
            said += l + "\n";
        ADD_FAILURE() << "page " << page << " never came; the run wrote:\n" << said;
        return 0;
    }
    // Clicks UPDATE on the offer page; true once the wizard shows the updating page.
    bool clickUpdate(UpdaterRun& run, XWindow window)
    {
        m_reference.showPage(State::eUpdateAvailable);
        clickWidget(window, "FirmwareUpdaterButtonAction");
        return run.waitForPage(State::eUpdating, 10s);
    }
    // The window once UPDATE on the offer page has led to the updating page; else 0.
    XWindow startUpdating(UpdaterRun& run)
    {
        const XWindow window = waitForPageAndWindow(run, State::eUpdateAvailable);
        return window != 0 && clickUpdate(run, window) ? window : 0;
    }
    // Asks to close the window during the update; the question's box once it is up, else 0.
    XWindow closeAndWaitForQuestion(XWindow window)
    {
        m_input.sendDeleteRequest(window);
        std::optional<XWindow> question;
        Testing::XTestDriver::spinUntil([&] { return (question = findQuestion(m_screen, window)).has_value(); },
                                        5000);
        return question.value_or(0);
    }
    // Quits with the QUIT (or FINISH) button of the page the reference shows.
    void clickQuit(UpdaterRun& run, XWindow window, int status = 0)
    {
        clickWidget(window, "FirmwareUpdaterButtonQuit");
        expectCleanEnd(run, status);
    }

    // Without a window manager the keyboard goes to the window under the pointer: it rests on
    // the wizard's headline, where nothing answers hovering.
    void focusWindow(XWindow window)
    {
        const ScreenRect view = m_screen.viewOf(window);
        m_input.movePointer(view.x + 8, view.y + 8);
        m_input.flush();
    }
    // The same for the question: the pointer rests on its text while the keys are typed.
    void answerQuestion(XWindow question, bool yes)
    {
        const ScreenRect r = m_screen.geometry(question);
        m_input.movePointer(r.x + r.width / 2, r.y + 20);
        m_input.flush();
        // Yes is the button before the default No.
        if (yes)
            m_input.typeChord({"Shift_L"}, "Tab");
        m_input.typeChord({}, "Return");
        m_input.movePointer(1279, 1023);
        m_input.flush();
    }

    // The updater's open menus: its other mapped top-level windows, the last opened last.
    std::vector<XWindow> openMenus(XWindow window) const
    {
        std::vector<XWindow> menus;
        for (const auto& [other, title] : m_screen.topLevels()) {
            if (other != window)
                menus.push_back(other);
        }
        return menus;
    }
    std::vector<uint32_t> pixelsOf(XWindow window)
    {
        const ScreenRect r = m_screen.geometry(window);
        return m_input.readPixels(r.x, r.y, r.width, r.height);
    }
    // Walks the menus from the keyboard: F10 opens the first menu, Right the next one, Down moves
    // the highlight, Return activates the item. Each key is followed only once it has shown its
    // effect (the menu it opens mapped, the highlight moved, the menus closed); false, with the
    // failure, when one does not show within the bound.
    bool chooseFromMenus(XWindow window, const std::vector<const char*>& keys)
    {
        focusWindow(window);
        for (const char* key : keys) {
            const std::vector<XWindow> before = openMenus(window);
            const XWindow menu = before.empty() ? 0 : before.back();
            const std::vector<uint32_t> painted = menu ? pixelsOf(menu) : std::vector<uint32_t>();
            std::function<bool()> shown;
            if (std::string(key) == "F10")
                shown = [&] { return !openMenus(window).empty(); };
            else if (std::string(key) == "Right")
                shown = [&] {
                    const auto menus = openMenus(window);
                    return !menus.empty() && menus.back() != menu;
                };
            else if (std::string(key) == "Down")
                shown = [&] { return menu != 0 && pixelsOf(menu) != painted; };
            else if (std::string(key) == "Return")
                shown = [&] { return openMenus(window).empty(); };
            else {
                ADD_FAILURE() << "no effect known for " << key;
                return false;
            }
            m_input.typeChord({}, key);
            m_input.flush();
            if (!Testing::XTestDriver::spinUntil(shown, 5000)) {
                std::string typed;
                for (const char* k : keys)
                    typed += std::string(typed.empty() ? "" : " ") + k;
                ADD_FAILURE() << key << " (of " << typed << ") showed no effect in the menus within 5 s";
                return false;
            }
        }
        return true;
    }

    void expectCleanEnd(UpdaterRun& run, int status = 0)
    {
        EXPECT_TRUE(run.endsAs(Testing::ChildEnd::exited(status)));
    }

    UpdaterScreen m_screen;
    Testing::XTestDriver m_input;
    WizardReference m_reference;
};

TEST_F(UpdaterEndToEndTest, UpToDateDeviceOpensOnPageOneAndQuitEnds)
{
    UpdaterRun run({"--revision", "0x0145"});
    const XWindow window = waitForPageAndWindow(run, State::eNoUpdateAvailable);
    ASSERT_NE(window, 0u);
    // Found before the window existed: it opens on page 1.
    EXPECT_EQ(run.pages(), (std::vector<int>{State::eNoDeviceConnected, State::eNoUpdateAvailable}));
    m_reference.showPage(State::eNoUpdateAvailable);
    expectWindowShowsReference(window, "page-1");
    clickQuit(run, window);
    EXPECT_TRUE(run.reportSays("\"imageCommitted\": false")) << run.report();
}

TEST_F(UpdaterEndToEndTest, UpdateRunsThroughTheWindowToFinish)
{
    UpdaterRun run({});
    const XWindow window = waitForPageAndWindow(run, State::eUpdateAvailable);
    ASSERT_NE(window, 0u);
    m_reference.showPage(State::eUpdateAvailable);
    expectWindowShowsReference(window, "page-2");

    ASSERT_TRUE(clickUpdate(run, window));
    m_reference.showPage(State::eUpdating);
    const FND::Rect wheel = m_reference.rectOf("FirmwareUpdaterSpinningProgressWheel");
    expectWindowShowsReference(window, "page-3", wheel);
    // The wheel turns: its pixels change from one read to the next.
    const ScreenRect view = m_screen.viewOf(window);
    const auto wheelPixels = [&] {
        return m_input.readPixels(view.x + wheel.left, view.y + wheel.top, wheel.right - wheel.left,
                                  wheel.bottom - wheel.top);
    };
    const auto before = wheelPixels();
    EXPECT_TRUE(Testing::XTestDriver::spinUntil([&] { return wheelPixels() != before; }, 3000));

    ASSERT_TRUE(run.waitForPage(State::eUpdateSuccessful, 60s));
    m_reference.showPage(State::eUpdateSuccessful);
    expectWindowShowsReference(window, "page-5");
    clickQuit(run, window);
    EXPECT_TRUE(run.reportSays("\"imageCommitted\": true")) << run.report();
    EXPECT_TRUE(run.reportSays("\"revision\": \"0x0145\"")) << run.report();
}

TEST_F(UpdaterEndToEndTest, DownloadFaultShowsTheErrorAndCommitsNothing)
{
    UpdaterRun run({"--fault", "stall:dnload@3"});
    const XWindow window = startUpdating(run);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(run.waitForPage(State::eUpdateFailed, 60s));
    // The failure page carries the error number of a failed download.
    m_reference.showPage(State::eUpdateFailed, PX3UpdaterUpgradeLogic::kResultDownloadFailed);
    expectWindowShowsReference(window, "page-6");
    clickQuit(run, window);
    EXPECT_TRUE(run.reportSays("\"imageCommitted\": false")) << run.report();
}

TEST_F(UpdaterEndToEndTest, QuitDuringTheUpdateAsksAndNoKeepsItRunningWithTheWizardHeld)
{
    UpdaterRun run({});
    const XWindow window = startUpdating(run);
    ASSERT_NE(window, 0u);
    const XWindow question = closeAndWaitForQuestion(window);
    ASSERT_NE(question, 0u);
    // Longer than the whole update: under the question the wizard neither polls nor changes page.
    std::this_thread::sleep_for(20s);
    EXPECT_EQ(run.pages().back(), State::eUpdating);
    ASSERT_TRUE(findQuestion(m_screen, window).has_value());

    answerQuestion(question, false);
    ASSERT_TRUE(run.waitForPage(State::eUpdateSuccessful, 60s));
    EXPECT_TRUE(m_screen.findWindow(kWindowTitle).has_value());
    m_reference.showPage(State::eUpdateSuccessful);
    clickQuit(run, window);
    EXPECT_TRUE(run.reportSays("\"imageCommitted\": true")) << run.report();
}

TEST_F(UpdaterEndToEndTest, QuitDuringTheUpdateWithYesEndsOnlyAfterTheWorker)
{
    UpdaterRun run({});
    const XWindow window = startUpdating(run);
    ASSERT_NE(window, 0u);
    const XWindow question = closeAndWaitForQuestion(window);
    ASSERT_NE(question, 0u);
    answerQuestion(question, true);
    EXPECT_TRUE(Testing::XTestDriver::spinUntil([&] { return !m_screen.findWindow(kWindowTitle); }, 5000));
    expectCleanEnd(run);
    // The interruption took effect only in the worker's final wait: the write was whole.
    EXPECT_TRUE(run.reportSays("\"imageCommitted\": true")) << run.report();
    EXPECT_TRUE(run.reportSays("\"revision\": \"0x0145\"")) << run.report();
}

TEST_F(UpdaterEndToEndTest, SecondInstanceEndsAtOnceWithoutAWindow)
{
    UpdaterRun first({"--revision", "0x0145"});
    const XWindow window = waitForPageAndWindow(first, State::eNoUpdateAvailable);
    ASSERT_NE(window, 0u);

    // It fails its start: exactly the status of a failed start, no crash, no sanitizer's report.
    auto second = UpdaterRun::startWithoutDevice();
    EXPECT_TRUE(second->endsAs(Testing::ChildEnd::exited(1), 10s));
    // It built nothing: no page, no second window, no question.
    for (const auto& line : second->lines())
        EXPECT_EQ(line.rfind("WizardPage", 0), std::string::npos) << line;
    int windows = 0;
    for (const auto& [w, title] : m_screen.topLevels())
        windows += title == kWindowTitle;
    EXPECT_EQ(windows, 1);

    m_reference.showPage(State::eNoUpdateAvailable);
    clickQuit(first, window);
}

TEST_F(UpdaterEndToEndTest, WithoutADeviceShowsPageZeroAndRescanFindsNothing)
{
    auto run = UpdaterRun::startWithoutDevice();
    const XWindow window = waitForWindow();
    ASSERT_NE(window, 0u);
    m_reference.showPage(State::eNoDeviceConnected);
    EXPECT_EQ(tracedPages(*run), std::vector<int>{State::eNoDeviceConnected});
    expectWindowShowsReference(window, "page-0");
    clickWidget(window, "FirmwareUpdaterButtonAction");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(tracedPages(*run), std::vector<int>{State::eNoDeviceConnected});
    // Ctrl+Q quits at once when no update runs.
    focusWindow(window);
    m_input.typeChord({"Control_L"}, "q");
    EXPECT_TRUE(run->endsAs(Testing::ChildEnd::exited(0), 10s));
}

TEST_F(UpdaterEndToEndTest, HelpItemsOpenTheMakersPagesAndAboutShowsOneOverlay)
{
    auto& handler = TESTING::RecordedUrlHandler::instance();
    auto run = UpdaterRun::startWithoutDevice();
    const XWindow window = waitForWindow();
    ASSERT_NE(window, 0u);

    // F10 opens the first menu; Right goes on to Help.
    ASSERT_TRUE(chooseFromMenus(window, {"F10", "Right", "Down", "Return"}));
    ASSERT_TRUE(chooseFromMenus(window, {"F10", "Right", "Down", "Down", "Return"}));
    const std::vector<std::string> urls = handler.takeUrls(2);
    EXPECT_EQ(urls, (std::vector<std::string>{FirmwareUpdaterApp::knowledgeBaseURL(), FirmwareUpdaterApp::makerSiteURL()}));
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], urls[1] + "knowledge/");

    m_reference.showPage(State::eNoDeviceConnected);
    m_reference.showAbout();
    clickWidget(window, "FirmwareUpdaterTitlePanelAbout");
    expectWindowShowsReference(window, "about-button");
    // A click on the overlay hides it again.
    clickWidget(window, "FirmwareUpdaterOverlay");
    m_reference.showPage(State::eNoDeviceConnected);
    expectWindowShowsReference(window, "page-0-after-about");
    m_reference.showAbout();
    // The application menu's About item (the first item of the first menu) shows the same overlay.
    ASSERT_TRUE(chooseFromMenus(window, {"F10", "Down", "Return"}));
    m_input.movePointer(1279, 1023);
    m_input.flush();
    expectWindowShowsReference(window, "about-menu");

    focusWindow(window);
    m_input.typeChord({"Control_L"}, "q");
    EXPECT_TRUE(run->endsAs(Testing::ChildEnd::exited(0), 10s));
}

TEST(UpdaterStartTest, WithoutADisplaySaysSoAndFails)
{
    Testing::ChildProcess run({ZQ_UPDATER_PROGRAM}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_TRUE(run.endsAs(Testing::ChildEnd::exited(1), 10s));
    EXPECT_TRUE(run.waitForLine([](const std::string& l) { return l.find("display") != std::string::npos; }, 1s))
        << ::testing::PrintToString(run.lines());
}

} // namespace
} // namespace ZQ::TEST
