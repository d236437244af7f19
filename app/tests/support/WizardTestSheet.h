/*
 * Supplies the style text that WizardToolkit parses into the default sheet once the widget library
 * has started. The sizes are chosen to add up. Down the view, the title panel's 40 and the body's
 * 295 make 335, and the body divides into 140 for the firmware panel, 100 for the info panel and
 * 55 for the buttons. Across the firmware panel, 380 for the revisions and 247 for the device
 * image make 627. Changing one of these numbers means adjusting its neighbours.
 */
#pragma once
// A plain sheet that gives every node of the wizard a place in a 627 x 335 view, for tests that
// must not depend on the product skin. Colours make each attribute value visible in pictures.

namespace ZQ::TEST {

// Everything between the parentheses reaches the style sheet parser as it stands, so a C++ comment
// placed inside would become sheet text. The literal ends at the first closing parenthesis
// directly followed by a double quote; the one in rgba(0, 0, 0, 0) is followed by a semicolon and
// does not end it. The info panel's icon and the progress wheel are both 60 wide, which leaves 567
// of the 627 beside either one, enough for the label bar's 560.
constexpr const char* kWizardTestSheet = R"(
* { background-color: #F0F0F0; background-border-color: rgba(0, 0, 0, 0); foreground-color: #101010; }
Bar { background-color: #E0E0E0; }
Bar#FirmwareUpdaterTitlePanel { height: 40; background-color: #203040; }
Label#FirmwareUpdaterTitlePanelHeadline { width: 400; foreground-color: #FFFFFF; background-color: #203040; }
Button#FirmwareUpdaterTitlePanelAbout { x: 320; y: 8; width: 70; height: 24; }
Bar#FirmwareUpdaterBodyPanel { height: 295; }
Bar#FirmwareUpdaterFirmwarePanel { height: 140; }
Bar#FirmwareUpdaterFirmwarePanelBody { height: 140; }
Bar#FirmwareUpdaterFirmwarePanelRevisions { width: 380; margin-top: 20; margin-left: 10; }
Label.FirmwareUpdaterNewestFirmwareRevisionValue { width: 140; height: 26; }
Label.FirmwareUpdaterInstalledFirmwareRevisionValue { width: 140; height: 26; }
Label.FirmwareUpdaterInstalledFirmwareRevisionValue[state=success] { foreground-color: #008000; }
Label.FirmwareUpdaterInstalledFirmwareRevisionValue[state=fail] { foreground-color: #C00000; }
Label.FirmwareUpdaterSerialNumberValue { width: 140; height: 26; }
Label#Label { width: 200; height: 26; }
Bar#FirmwareUpdaterFirmwarePanelDeviceImage { width: 247; background-color: #B0B0B0; }
Label#FirmwareUpdaterFirmwarePanelDeviceImageOverlay { height: 140; background-color: #808080; }
Bar#FirmwareUpdaterInfoPanel { height: 100; }
Bar#FirmwareUpdaterInfoPanel[background=info] { background-color: #D0E0F0; }
Bar#FirmwareUpdaterInfoPanel[background=ok] { background-color: #D0F0D0; }
Bar#FirmwareUpdaterInfoPanel[background=error] { background-color: #F0D0D0; }
Label#FirmwareUpdaterInfoPanelIcon { width: 60; }
Label#FirmwareUpdaterInfoPanelIcon[icon=ok] { background-color: #40A040; }
Label#FirmwareUpdaterInfoPanelIcon[icon=error] { background-color: #C04040; }
Bar#FirmwareUpdaterSpinningProgressWheel { width: 60; background-color: #4040C0; }
Bar#FirmwareUpdaterInfoPanelLabelBar { width: 560; }
MultilineLabel#FirmwareUpdaterInfoPanelLabel { margin-left: 6; margin-right: 6; }
Bar#FirmwareUpdaterButtonPanel { height: 55; margin-top: 12; margin-bottom: 12; margin-right: 10; spacing: 10; }
Button#FirmwareUpdaterButtonAction { width: 120; background-color: #C8C8C8; }
Button#FirmwareUpdaterButtonQuit { width: 120; background-color: #C8C8C8; }
Button[hasFocus=true] { background-color: #FFFFFF; }
Button#FirmwareUpdaterOverlay { background-color: #606060; }
Bar#FirmwareUpdaterOverlayPanel { width: 450; background-color: #FAFAFA; }
Label#FirmwareUpdaterAboutTitle { height: 40; }
Bar#FirmwareUpdaterAboutInfos { height: 30; }
Label#FirmwareUpdaterAboutVersion { width: 250; }
Label#FirmwareUpdaterAboutCopyright { width: 200; }
Label#FirmwareUpdaterAboutFirmwareRevision { height: 26; }
Bar#FirmwareUpdaterAboutContributors { height: 170; }
Label#FirmwareUpdaterAboutContributorsLine { height: 26; }
)";

} // namespace ZQ::TEST
