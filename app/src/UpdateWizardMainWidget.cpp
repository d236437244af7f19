// The wizard's widget tree: the ids, style names, directions and attributes by which a skin
// reaches every node, and the About overlay.

#include "zq/app/UpdateWizardMainWidget.h"

#include "zq/app/ControlWithLabel.h"
#include "zq/app/SpinningProgressWheel.h"
#include "zq/fnd/Format.h"
#include "zq/wdg/Button.h"
#include "zq/wdg/Label.h"
#include "zq/wdg/MultilineLabel.h"

#include <utility>

namespace ZQ {

using WDG::Bar;
using WDG::Button;
using WDG::Label;

namespace {

// A title longer than this many bytes gets the attribute titleLength = "large".
constexpr size_t kLongTitleBytes = 36;
// The About box in the middle of the overlay.
constexpr int32_t kAboutWidth = 450;
constexpr int32_t kAboutHeight = 274;

// Creates a child, inserts it under the id and returns a handle to it. Callers such as createTitle
// drop some of these handles after building, so those children live on through their parent.
template <typename T> std::shared_ptr<T> addChild(WDG::Widget& parent, const char* id)
{
    auto child = std::make_shared<T>();
    parent.insertChildWidget(child, id);
    return child;
}

std::shared_ptr<Bar> addBar(WDG::Widget& parent, const char* id, WDG::eWidgetAlignment direction,
                            const char* styleName)
{
    auto bar = addChild<Bar>(parent, id);
    bar->style(direction, styleName);
    return bar;
}

// Passes no style name, so a skin tells these labels apart by their ids.
std::shared_ptr<Label> addLabel(WDG::Widget& parent, const char* id, const std::string& text)
{
    auto label = addChild<Label>(parent, id);
    label->style(text, nullptr);
    return label;
}

// A label of the About box: the box reacts to clicks only as a whole.
std::shared_ptr<Label> addAboutLabel(WDG::Widget& parent, const char* id, const std::string& text)
{
    auto label = addLabel(parent, id, text);
    label->setEnabled(false);
    return label;
}

} // namespace

UpdateWizardMainWidget::UpdateWizardMainWidget(const std::string& deviceName, std::string productCode,
                                               std::string secondProductCode, std::string updaterName,
                                               std::string title, std::string yearNotice, std::string version,
                                               std::string contributor1, std::string contributor2,
                                               std::string contributor3, std::string contributor4,
                                               std::string contributor5)
    : m_deviceName(deviceName),
      m_productCode(std::move(productCode)),
      m_secondProductCode(std::move(secondProductCode)),
      m_updaterName(std::move(updaterName)),
      m_title(std::move(title)),
      m_yearNotice(std::move(yearNotice)),
      m_version(std::move(version)),
      m_contributors{std::move(contributor1), std::move(contributor2), std::move(contributor3),
                     std::move(contributor4), std::move(contributor5)}
{
    // The builders below read the texts from the members, which is why all of them are set in the
    // initializer list. Their order is also the order of the wizard's children: title, body,
    // overlay.
    style(WDG::eAlignTopToBottom, "FirmwareUpdaterMainWidget");
    createTitle();
    createBody();
    createAboutOverlay();
}

UpdateWizardMainWidget::~UpdateWizardMainWidget() = default;

void UpdateWizardMainWidget::createTitle()
{
    m_titleBar = addBar(*this, "FirmwareUpdaterTitlePanel", WDG::eAlignRightToLeft, "FirmwareUpdaterTitlePanel");
    auto headline = addLabel(*m_titleBar, "FirmwareUpdaterTitlePanelHeadline", m_title);
    // A child of the headline, not of the title bar, so it is placed within the headline's area.
    m_aboutButton = addChild<Button>(*headline, "FirmwareUpdaterTitlePanelAbout");
    m_aboutButton->style("About", "FirmwareUpdaterTitlePanelAbout");
    m_aboutButton->m_sigClicked.connect([this](const Button::tSignalData*) { showAbout(); });
}

void UpdateWizardMainWidget::createBody()
{
    m_bodyBar = addBar(*this, "FirmwareUpdaterBodyPanel", WDG::eAlignTopToBottom, "FirmwareUpdaterBodyPanel");
    createFirmwarePanel(*m_bodyBar);
    createInfoPanel(*m_bodyBar);
    createButtonPanel(*m_bodyBar);
}

void UpdateWizardMainWidget::createFirmwarePanel(Bar& body)
{
    m_firmwarePanel =
        addBar(body, "FirmwareUpdaterFirmwarePanel", WDG::eAlignTopToBottom, "FirmwareUpdaterFirmwarePanel");
    auto firmwareBody = addBar(*m_firmwarePanel, "FirmwareUpdaterFirmwarePanelBody", WDG::eAlignLeftToRight,
                               "FirmwareUpdaterFirmwarePanelBody");
    auto revisions = addBar(*firmwareBody, "FirmwareUpdaterFirmwarePanelRevisions", WDG::eAlignTopToBottom,
                            "FirmwareUpdaterFirmwarePanelRevisions");
    // value points to the member that is to hold the row's value label. createControlWithLabel
    // fills it in, and readDevice and resetFirmwareRevisionsAndSerialNumber later write their
    // texts through it.
    struct tRow {
        std::shared_ptr<Label>* value;
        const char* valueStyle;
        const char* captionStyle;
        const char* caption;
    };
    const tRow rows[] = {
        {&m_newestRevisionValue, "FirmwareUpdaterNewestFirmwareRevisionValue",
         "FirmwareUpdaterNewestFirmwareRevisionLabel", "Updater Firmware"},
        {&m_installedRevisionValue, "FirmwareUpdaterInstalledFirmwareRevisionValue",
         "FirmwareUpdaterInstalledFirmwareRevisionLabel", "Installed Firmware"},
        {&m_serialNumberValue, "FirmwareUpdaterSerialNumberValue", "FirmwareUpdaterSerialNumberLabel",
         "Serial Number"},
    };
    // The rows share one id, so the value and caption style names are what sets them apart for a
    // skin.
    for (const tRow& row : rows)
        revisions->insertChildWidget(
            GUI::createControlWithLabel<Label>(*row.value, row.valueStyle, row.captionStyle, row.caption),
            "FirmwareUpdaterFirmwarePanelRevisionsRow");

    m_deviceImagePanel = addBar(*firmwareBody, "FirmwareUpdaterFirmwarePanelDeviceImage", WDG::eAlignTopToBottom,
                                "FirmwareUpdaterFirmwarePanelDeviceImage");
    // Lets a skin choose the picture by product, for example with "PX3".
    m_deviceImagePanel->setAttribute("product", m_productCode);
    m_deviceImageOverlay = addLabel(*m_deviceImagePanel, "FirmwareUpdaterFirmwarePanelDeviceImageOverlay", "");
}

void UpdateWizardMainWidget::createInfoPanel(Bar& body)
{
    m_infoPanel = addBar(body, "FirmwareUpdaterInfoPanel", WDG::eAlignLeftToRight, "Panel");
    m_infoIcon = addLabel(*m_infoPanel, "FirmwareUpdaterInfoPanelIcon", "");
    // The icon and the wheel take turns in the same panel. Exactly one of them is active, here the
    // icon, and showPage keeps it so by setting both from the same flag.
    m_infoIcon->setActive(true);
    m_progressWheel = addChild<SpinningProgressWheel>(*m_infoPanel, "FirmwareUpdaterSpinningProgressWheel");
    m_progressWheel->setActive(false);
    m_progressWheel->style(WDG::eAlignLeftToRight, "Panel");
    // Never styled: the stylesheet sizes it through its id only.
    auto labelBar = addChild<Bar>(*m_infoPanel, "FirmwareUpdaterInfoPanelLabelBar");
    m_infoLabel = addChild<WDG::MultilineLabel>(*labelBar, "FirmwareUpdaterInfoPanelLabel");
    m_infoLabel->setAutoResize(true);
    labelBar->setBreadthMax();
    labelBar->setActive(true);
}

void UpdateWizardMainWidget::createButtonPanel(Bar& body)
{
    m_buttonPanel = addBar(body, "FirmwareUpdaterButtonPanel", WDG::eAlignRightToLeft, "Panel");
    m_actionButton = addChild<Button>(*m_buttonPanel, "FirmwareUpdaterButtonAction");
    m_actionButton->style("?ACTION?", nullptr);
    m_actionButton->m_sigClicked.connect([this](const Button::tSignalData*) { onAction(); });
    // Inserted after the action button in a bar that runs from right to left, so QUIT stands to
    // its left.
    m_quitButton = addChild<Button>(*m_buttonPanel, "FirmwareUpdaterButtonQuit");
    m_quitButton->style("QUIT", nullptr);
    m_quitButton->m_sigClicked.connect([this](const Button::tSignalData*) { onQuit(); });
}

// Builds the About box inside a button that covers the whole wizard, so a click anywhere closes
// it. It is built once, starts hidden and is only switched on and off afterwards.
void UpdateWizardMainWidget::createAboutOverlay()
{
    m_aboutOverlay = addChild<Button>(*this, "FirmwareUpdaterOverlay");
    m_aboutOverlay->style("", nullptr);
    // Keeps the overlay out of the wizard's own arrangement, where it would take space beside the
    // title and the body. For that reason showAbout must set its position and size itself.
    m_aboutOverlay->setNoAlign(true);
    m_aboutOverlay->setActive(false);
    m_aboutOverlay->m_sigClicked.connect([this](const Button::tSignalData*) { hideAbout(); });

    m_aboutPanel = addBar(*m_aboutOverlay, "FirmwareUpdaterOverlayPanel", WDG::eAlignTopToBottom, "Panel");
    // The panel and its contents are disabled so that a click on them counts as a click on the
    // overlay.
    m_aboutPanel->setEnabled(false);
    m_aboutTitle = addAboutLabel(*m_aboutPanel, "FirmwareUpdaterAboutTitle", m_title);
    // Counts bytes, not characters: 36 bytes keep the normal size and 37 get "large", and a UTF-8
    // letter of two bytes counts twice.
    if (m_title.size() > kLongTitleBytes)
        m_aboutTitle->setAttribute("titleLength", "large");
    m_aboutInfos = addBar(*m_aboutPanel, "FirmwareUpdaterAboutInfos", WDG::eAlignLeftToRight, "Panel");
    m_aboutInfos->setEnabled(false);
    // For example "Oskara T3 Updater 1.5.0 (R219)".
    m_aboutVersion = addAboutLabel(
        *m_aboutInfos, "FirmwareUpdaterAboutVersion",
        FND::DETAIL::FormatApply<char>::apply(boost::format("%1% %2%"), m_updaterName, m_version));
    m_aboutCopyright = addAboutLabel(*m_aboutInfos, "FirmwareUpdaterAboutCopyright", m_yearNotice);
    m_aboutFirmwareRevision = addAboutLabel(*m_aboutPanel, "FirmwareUpdaterAboutFirmwareRevision", "");
    auto contributors = addBar(*m_aboutPanel, "FirmwareUpdaterAboutContributors", WDG::eAlignTopToBottom, "Panel");
    // An empty contributor still gets its line, so the number of lines does not depend on the
    // texts.
    for (const std::string& line : m_contributors)
        addContributorLine(*contributors, line);
}

void UpdateWizardMainWidget::addContributorLine(Bar& bar, const std::string& text)
{
    addAboutLabel(bar, "FirmwareUpdaterAboutContributorsLine", text);
}

void UpdateWizardMainWidget::showAbout()
{
    // Taken from the wizard on each call, so the overlay follows a wizard that has moved or
    // changed size since the last time.
    m_aboutOverlay->setPos(getPos());
    m_aboutOverlay->setSize(getSize());
    const FND::Point& size = m_aboutOverlay->getSize();
    WDG::Margin margin;
    // The margins leave exactly the box in the middle. At 801 by 600, left is 351 / 2 = 175 and
    // right is 351 - 175 = 176, while top and bottom are 163 each. Taking right and bottom as the
    // remainder keeps an odd pixel from changing the box's size.
    margin.left = (size.x - kAboutWidth) / 2;
    margin.top = (size.y - kAboutHeight) / 2;
    margin.right = (size.x - kAboutWidth) - margin.left;
    margin.bottom = (size.y - kAboutHeight) - margin.top;
    m_aboutOverlay->setMargin(margin);
    // Arranged before it is made active, so the box is already in place when it first appears.
    m_aboutOverlay->arrangeChilds(WDG::eAlignLeftToRight, 0);
    m_aboutOverlay->setActive(true);
}

void UpdateWizardMainWidget::hideAbout()
{
    m_aboutOverlay->setActive(false);
}

void UpdateWizardMainWidget::onChildsAligned()
{
    // The base class goes first, because the sizes read below are the result of its work.
    Bar::onChildsAligned();
    const int32_t labelHeight = m_infoLabel->getSize().y;
    // A label without a height has nothing to centre yet, so its position is left alone.
    if (labelHeight == 0)
        return;
    // Centres the text vertically in the info panel. With a panel height of 100, a label height of
    // 40 and a top margin of 5, y is (60 >> 1) - 5 = 25. The base class may place the label anew
    // on each arrangement, so this is repeated every time.
    m_infoLabel->setPos(
        FND::Point(0, ((m_infoPanel->getSize().y - labelHeight) >> 1) - m_infoLabel->getMargin().top));
}

} // namespace ZQ
