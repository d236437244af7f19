// The wizard's tree as a skin sees it: ids, style names, classes, directions, active flags and
// texts, the attributes set at construction and the About box geometry.

#include "support/WizardFixture.h"

#include "zq/wdg/Bar.h"
#include "zq/wdg/Button.h"
#include "zq/wdg/Label.h"
#include "zq/wdg/MultilineLabel.h"

#include <sstream>

namespace ZQ {
namespace {

// Puts text in quotes so that a label with empty text, "", differs from a widget that has no text,
// shown as a dash.
std::string textOf(const WDG::Widget& widget)
{
    if (auto label = dynamic_cast<const WDG::Label*>(&widget))
        return '"' + label->getText() + '"';
    if (auto button = dynamic_cast<const WDG::Button*>(&widget))
        return '"' + button->getText() + '"';
    if (auto multiline = dynamic_cast<const WDG::MultilineLabel*>(&widget))
        return '"' + multiline->getText() + '"';
    return "-";
}

// One line per node: depth, class, id, style name, direction, active, text.
void dump(const WDG::Widget& widget, int depth, std::ostringstream& out)
{
    // Only a Bar has a direction; other classes get a dash. The cast also accepts classes derived
    // from Bar, which is why the progress wheel appears with a direction.
    const auto* bar = dynamic_cast<const WDG::Bar*>(&widget);
    // A space follows the dots even at depth 0, so the root's line starts with a blank, as kTree
    // does.
    out << std::string(size_t(depth), '.') << ' ' << widget.getClass().string() << ' ' << widget.getId() << ' '
        << (widget.getStyle().empty() ? "-" : widget.getStyle()) << ' '
        << (bar ? std::to_string(int(bar->getDirection())) : "-") << ' ' << (widget.isActive() ? "on" : "off")
        << ' ' << textOf(widget) << '\n';
    for (const auto& child : widget.getChildren())
        dump(*child, depth + 1, out);
}

// The literal opens right after the bracket and closes after a line break, because dump() writes
// no leading break but ends each line with one. Children follow their parent in stored order, so
// moving a widget changes the text even when nothing is renamed.
const char* const kTree = R"tree( Bar FirmwareUpdaterMainWidget FirmwareUpdaterMainWidget 16 on -
. Bar FirmwareUpdaterTitlePanel FirmwareUpdaterTitlePanel 4096 on -
.. Label FirmwareUpdaterTitlePanelHeadline - - on "OSKARA T3 UPDATER"
... Button FirmwareUpdaterTitlePanelAbout FirmwareUpdaterTitlePanelAbout - on "About"
. Bar FirmwareUpdaterBodyPanel FirmwareUpdaterBodyPanel 16 on -
.. Bar FirmwareUpdaterFirmwarePanel FirmwareUpdaterFirmwarePanel 16 on -
... Bar FirmwareUpdaterFirmwarePanelBody FirmwareUpdaterFirmwarePanelBody 1 on -
.... Bar FirmwareUpdaterFirmwarePanelRevisions FirmwareUpdaterFirmwarePanelRevisions 16 on -
..... Bar FirmwareUpdaterFirmwarePanelRevisionsRow - 1 on -
...... Label Value FirmwareUpdaterNewestFirmwareRevisionValue - on ""
...... Label Label FirmwareUpdaterNewestFirmwareRevisionLabel - on "Updater Firmware"
..... Bar FirmwareUpdaterFirmwarePanelRevisionsRow - 1 on -
...... Label Value FirmwareUpdaterInstalledFirmwareRevisionValue - on ""
...... Label Label FirmwareUpdaterInstalledFirmwareRevisionLabel - on "Installed Firmware"
..... Bar FirmwareUpdaterFirmwarePanelRevisionsRow - 1 on -
...... Label Value FirmwareUpdaterSerialNumberValue - on ""
...... Label Label FirmwareUpdaterSerialNumberLabel - on "Serial Number"
.... Bar FirmwareUpdaterFirmwarePanelDeviceImage FirmwareUpdaterFirmwarePanelDeviceImage 16 on -
..... Label FirmwareUpdaterFirmwarePanelDeviceImageOverlay - - on ""
.. Bar FirmwareUpdaterInfoPanel Panel 1 on -
... Label FirmwareUpdaterInfoPanelIcon - - on ""
... Bar FirmwareUpdaterSpinningProgressWheel Panel 1 off -
... Bar FirmwareUpdaterInfoPanelLabelBar - 16 on -
.... MultilineLabel FirmwareUpdaterInfoPanelLabel - - on ""
.. Bar FirmwareUpdaterButtonPanel Panel 4096 on -
... Button FirmwareUpdaterButtonAction - - on "?ACTION?"
... Button FirmwareUpdaterButtonQuit - - on "QUIT"
. Button FirmwareUpdaterOverlay - - off ""
.. Bar FirmwareUpdaterOverlayPanel Panel 16 on -
... Label FirmwareUpdaterAboutTitle - - on "OSKARA T3 UPDATER"
... Bar FirmwareUpdaterAboutInfos Panel 1 on -
.... Label FirmwareUpdaterAboutVersion - - on "Oskara T3 Updater 1.5.0 (R219)"
.... Label FirmwareUpdaterAboutCopyright - - on "(c) 2026 Oskara"
... Label FirmwareUpdaterAboutFirmwareRevision - - on ""
... Bar FirmwareUpdaterAboutContributors Panel 16 on -
.... Label FirmwareUpdaterAboutContributorsLine - - on "Design: A. Lind, B. Roy"
.... Label FirmwareUpdaterAboutContributorsLine - - on "Firmware: C. Diaz"
.... Label FirmwareUpdaterAboutContributorsLine - - on "Testing: D. Okafor, E. Sato"
.... Label FirmwareUpdaterAboutContributorsLine - - on "Thanks: F. Berg"
.... Label FirmwareUpdaterAboutContributorsLine - - on ""
)tree";

using UpdateWizardLayoutTest = TEST::WizardFixture;

TEST_F(UpdateWizardLayoutTest, TheTreeAsBuiltIsTheSkinContract)
{
    // The wizard is shown but not run, so the value labels are still empty and the action button
    // still reads ?ACTION?; running it would replace these texts.
    showUnrun();
    std::ostringstream tree;
    dump(*m_wizard, 0, tree);
    EXPECT_EQ(tree.str(), kTree);
}

TEST_F(UpdateWizardLayoutTest, AttributesAndStatesSetAtConstruction)
{
    showUnrun();
    auto attribute = [&](const char* id, const char* name) {
        const std::string* value = widget(id).getAttributes().find(zq::symbol(std::string(name)));
        return value ? *value : std::string("(none)");
    };
    EXPECT_EQ(attribute("FirmwareUpdaterFirmwarePanelDeviceImage", "product"), "PX3");
    // The fixture's title, OSKARA T3 UPDATER, has 17 bytes and so stays below the limit for a
    // large title.
    EXPECT_EQ(attribute("FirmwareUpdaterAboutTitle", "titleLength"), "(none)");
    EXPECT_TRUE(widget("FirmwareUpdaterOverlay").isNoAlign());
    // These widgets of the About box must not be enabled. Five contributor lines share one id, so
    // that lookup covers a single one of them.
    for (const char* id : {"FirmwareUpdaterOverlayPanel", "FirmwareUpdaterAboutTitle", "FirmwareUpdaterAboutInfos",
                           "FirmwareUpdaterAboutVersion", "FirmwareUpdaterAboutCopyright",
                           "FirmwareUpdaterAboutFirmwareRevision", "FirmwareUpdaterAboutContributorsLine"})
        EXPECT_FALSE(widget(id).isEnabled()) << id;
    EXPECT_TRUE(widget("FirmwareUpdaterButtonAction").isEnabled());
}

TEST_F(UpdateWizardLayoutTest, OnlyATitleOverThirtySixBytesIsLarge)
{
    // This separates counting bytes from counting characters: 35 T and this letter are 36
    // characters but 37 bytes, and so count as large.
    const std::string e = "\xC3\x89"; // two bytes, one character
    const struct {
        std::string title;
        bool large;
    } cases[] = {
        {std::string(36, 'T'), false},
        {std::string(37, 'T'), true},
        {std::string(34, 'T') + e, false},
        {std::string(35, 'T') + e, true},
    };
    for (const auto& c : cases) {
        // The title is handed over at construction, so each case needs its own wizard.
        auto wizard = TEST::makeWizard(c.title);
        Testing::HeadlessWizardPane pane(wizard);
        const std::string* value =
            pane.find("FirmwareUpdaterAboutTitle")->getAttributes().find(zq::symbol(std::string("titleLength")));
        EXPECT_EQ(value ? *value : "(none)", c.large ? "large" : "(none)") << c.title.size() << " bytes";
    }
}

TEST_F(UpdateWizardLayoutTest, TheAboutBoxSitsInTheMiddleOfTheOverlay)
{
    // Margins are left, top, right and bottom around a box of 450 x 274. For 627 x 335 the spare
    // 177 x 61 splits into 88 and 89, 30 and 31, the odd pixel going right and bottom. For a width
    // of 401 the spare is -49, and halving toward zero gives -24 on the left, leaving -25 on the
    // right.
    const struct {
        FND::Point size;
        WDG::Margin margin;
    } cases[] = {
        {FND::Point(627, 335), {88, 30, 89, 31}},
        {FND::Point(450, 274), {0, 0, 0, 0}},
        // Smaller than the box: the margins go negative and are applied as they are.
        {FND::Point(401, 200), {-24, -37, -25, -37}},
    };
    for (const auto& c : cases) {
        auto wizard = TEST::makeWizard();
        Testing::HeadlessWizardPane pane(wizard, c.size);
        auto& overlay = *pane.find("FirmwareUpdaterOverlay");
        auto& about = static_cast<WDG::Button&>(*pane.find("FirmwareUpdaterTitlePanelAbout"));
        // Shown twice: the second showing finds the box where the first left it.
        for (int showing = 0; showing < 2; ++showing) {
            about.m_sigClicked.emit(nullptr);
            // Position, size and margins are checked only after a repaint, so that the layout has
            // been brought up to date by then.
            pane.repaint();
            EXPECT_TRUE(overlay.isActive());
            EXPECT_EQ(overlay.getPos(), wizard->getPos());
            // The overlay itself covers the whole pane at each size; the margins alone place the
            // box within it.
            EXPECT_EQ(overlay.getSize(), c.size);
            EXPECT_EQ(overlay.getMargin(), c.margin) << c.size.x << "x" << c.size.y;
            // The box fills the 450 x 274 between the margins.
            const WDG::Widget& box = *pane.find("FirmwareUpdaterOverlayPanel");
            EXPECT_EQ(box.getAbsolutePos(), FND::Point(c.margin.left, c.margin.top));
            EXPECT_EQ(box.getSize(), FND::Point(450, 274));

            // Clicking the overlay closes the box. That leaves it inactive for the second showing,
            // which must give the same margins rather than add to the earlier ones.
            static_cast<WDG::Button&>(overlay).m_sigClicked.emit(nullptr);
            pane.repaint();
            EXPECT_FALSE(overlay.isActive());
        }
    }
}

TEST_F(UpdateWizardLayoutTest, TheInfoTextIsCentredInTheInfoPanelOnceItHasAHeight)
{
    start();
    const WDG::Widget& panel = widget("FirmwareUpdaterInfoPanel");
    const WDG::Widget& label = widget("FirmwareUpdaterInfoPanelLabel");
    // With no height the formula below would describe a label that has not been laid out yet, so
    // the test stops here in that case.
    ASSERT_GT(label.getSize().y, 0);
    // The expected top is half the free height less the label's top margin. With a panel of 100, a
    // label of 40 and a top margin of 5, the label sits at 30 - 5 = 25.
    EXPECT_EQ(label.getPos(),
              FND::Point(0, ((panel.getSize().y - label.getSize().y) >> 1) - label.getMargin().top));
}

} // namespace
} // namespace ZQ
