// Every page painted headless at the window's size and saved as PNG for a person to look at, and
// checked for what a person would notice: texts cut off, buttons shown or hidden against the page
// table, the button row running off the window.

#include "support/WizardFixture.h"

#include "zq/wdg/Button.h"

#include <boost/filesystem.hpp>

namespace ZQ {
namespace {

using State = UpdateWizardMainWidget::eWizardState;

// Walks a wizard backed by a scripted fake to a chosen page, paints it without a display and
// inspects the widgets. Each test calls driveTo() first, since it builds the wizard and pane that
// save(), visible() and rectOf() then read. A test that changes a widget afterwards paints again
// before it saves or looks for clipped texts.
class UpdateWizardPagesTest : public TEST::WizardFixture {
protected:
    // Walks a fresh wizard to the page along the shortest road.
    void driveTo(State page)
    {
        m_pane.reset();
        m_wizard = TEST::makeWizard();
        // Clears the answers of the page before, as one test walks through several pages with the
        // same fake.
        m_fake = {};
        const bool deviceConnected = page != State::eNoDeviceConnected;
        m_fake.connectNormal = {deviceConnected};
        // An installed 1.4.5 leads to the no-update page, while 1.4.4 leads to the offer.
        m_fake.installed = {page == State::eNoUpdateAvailable ? "1.4.5" : "1.4.4"};
        m_fake.reset = {page != State::eNoUpdateMode};
        m_fake.performStarts = page != State::eUpdateFailed;
        start();
        // Relies on the enum's order: the pages from eUpdating (3) up, such as 5 and 6, lie behind
        // a press of the action button.
        if (page >= State::eUpdating)
            m_wizard->onAction();
        if (page == State::eUpdateSuccessful) {
            // The new version has to be in place before the tick, in which the wizard notices that
            // the worker has ended.
            m_fake.installed = {"1.4.5"};
            m_fake.finishWorker(1);
            m_pane->tick();
        }
        m_pane->paintAll();
        // A failed ASSERT leaves only this helper, so the calling test goes on with whatever page
        // is shown.
        ASSERT_EQ(m_wizard->getState(), page);
    }
    void save(const std::string& name)
    {
        boost::filesystem::create_directories(ZQ_WIZARD_PAGES_DIR);
        std::string error;
        EXPECT_TRUE(m_pane->savePng(boost::filesystem::path(ZQ_WIZARD_PAGES_DIR) / (name + ".png"), error)) << error;
    }
    bool visible(const char* id) { return Testing::HeadlessWizardPane::isVisible(widget(id)); }
    FND::Rect rectOf(const char* id)
    {
        const WDG::Widget& w = widget(id);
        // Right and bottom are position plus size: a widget at x 100 that is 80 wide ends at 180,
        // the first column outside it.
        return FND::Rect(w.getAbsolutePos().x, w.getAbsolutePos().y, w.getAbsolutePos().x + w.getSize().x,
                         w.getAbsolutePos().y + w.getSize().y);
    }
};

TEST_F(UpdateWizardPagesTest, EveryPageShowsItsButtonsAndWholeTexts)
{
    const struct {
        State page;
        bool action;
        bool quit;
        bool wheel;
    } pages[] = {
        {State::eNoDeviceConnected, true, true, false}, {State::eNoUpdateAvailable, false, true, false},
        {State::eUpdateAvailable, true, true, false},   {State::eUpdating, false, false, true},
        {State::eNoUpdateMode, true, true, false},      {State::eUpdateSuccessful, false, true, false},
        {State::eUpdateFailed, false, true, false},
    };
    for (const auto& p : pages) {
        driveTo(p.page);
        const std::string name = "page-" + std::to_string(int(p.page));
        save(name);
        EXPECT_EQ(m_pane->findClippedTexts(), std::vector<std::string>()) << name;
        EXPECT_EQ(visible("FirmwareUpdaterButtonAction"), p.action) << name;
        EXPECT_EQ(visible("FirmwareUpdaterButtonQuit"), p.quit) << name;
        EXPECT_EQ(visible("FirmwareUpdaterSpinningProgressWheel"), p.wheel) << name;
        EXPECT_EQ(visible("FirmwareUpdaterInfoPanelIcon"), !p.wheel) << name;
        EXPECT_TRUE(visible("FirmwareUpdaterInfoPanelLabel")) << name;
        EXPECT_FALSE(visible("FirmwareUpdaterOverlay")) << name;
        // The button row stacks from the right edge inwards: action, then quit to its left.
        const FND::Rect window(0, 0, Testing::HeadlessWizardPane::kWidth, Testing::HeadlessWizardPane::kHeight);
        // Hidden buttons are measured too, so their layout has to stay inside the window on every
        // page.
        for (const char* id : {"FirmwareUpdaterButtonAction", "FirmwareUpdaterButtonQuit"}) {
            const FND::Rect r = rectOf(id);
            EXPECT_TRUE(r.left >= 0 && r.right <= window.right && r.bottom <= window.bottom) << name << " " << id;
        }
        if (p.action && p.quit) {
            // Equal edges pass, as the two buttons may touch but not overlap.
            EXPECT_LE(rectOf("FirmwareUpdaterButtonQuit").right, rectOf("FirmwareUpdaterButtonAction").left) << name;
        }
    }
}

TEST_F(UpdateWizardPagesTest, TheAboutBoxCoversThePage)
{
    driveTo(State::eUpdateAvailable);
    // Emits the click signal directly, so neither the pointer nor hit testing takes part.
    static_cast<WDG::Button&>(widget("FirmwareUpdaterTitlePanelAbout")).m_sigClicked.emit(nullptr);
    m_pane->paintAll();
    save("about");
    EXPECT_TRUE(visible("FirmwareUpdaterOverlayPanel"));
    EXPECT_TRUE(visible("FirmwareUpdaterAboutContributorsLine"));
    EXPECT_EQ(m_pane->findClippedTexts(), std::vector<std::string>());
}

// Guards the other tests: their empty lists mean something only if an overlong text is reported.
TEST_F(UpdateWizardPagesTest, TheHarnessReportsATextThatDoesNotFit)
{
    driveTo(State::eNoDeviceConnected);
    static_cast<WDG::Button&>(widget("FirmwareUpdaterButtonAction"))
        .setText("A TITLE FAR TOO LONG FOR ITS BUTTON");
    m_pane->paintAll();
    const std::vector<std::string> faults = m_pane->findClippedTexts();
    // Stops here on a wrong count, because the next line reads faults[0].
    ASSERT_EQ(faults.size(), 1u);
    // rfind from position 0 matches only at the start, so 0 means the report begins with this
    // widget's id.
    EXPECT_EQ(faults[0].rfind("FirmwareUpdaterButtonAction: text", 0), 0u) << faults[0];
}

} // namespace
} // namespace ZQ
