// The shipped skin against the wizard it dresses: the sheet loads without a message, every page
// shows its texts readable and whole, every picture and font the sheet names ships in the skin
// folder and in the compiled-in fallback, and the compiled-in skin looks the same as the folder.
// Each page is also saved as PNG for a person to look at.

#include "support/FakeUpdateCallbacks.h"
#include "support/ShippedSkinToolkit.h"
#include "support/WizardFixture.h"

#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/Font.h"
#include "zq/apx/Picture.h"
#include "zq/fnd/CompiledResources.h"
#include "zq/testing/HeadlessWizardPane.h"
#include "zq/wdg/DrawingCache.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>

namespace ZQ::TEST {
namespace {

namespace fs = boost::filesystem;
using Testing::HeadlessWizardPane;

std::string readFile(const fs::path& file)
{
    std::ifstream in(file.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The code points of a UTF-8 text, each as its own UTF-8 text.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> result;
    for (size_t i = 0; i < text.size();) {
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        result.push_back(text.substr(i, next - i));
        i = next;
    }
    return result;
}

std::vector<uint32_t> rendered(const APX::Font& font, const std::string& text)
{
    APX::Picture picture;
    picture.setSize(48, 48, true);
    picture.clear(0xFFFFFFFF);
    font.setBackingScaleFactor(1.0f);
    font.renderTextMultiline(picture, FND::Rect(0, 0, 48, 48), text, 0xFF000000,
                             APX::Font::eAlignment(APX::Font::eAlignLeft | APX::Font::eAlignTop), 0);
    return std::vector<uint32_t>(picture.getPixels(), picture.getPixels() + 48 * 48);
}

// A font without a glyph draws its missing-glyph box, the same as for an unassigned code point.
std::string missingGlyphs(const APX::Font& font, const std::string& text)
{
    const auto missing = rendered(font, "\xCD\xB8"); // U+0378, unassigned
    std::string result;
    for (const std::string& c : characters(text))
        if (c != " " && rendered(font, c) == missing)
            result += c;
    return result;
}

// One line per shown text widget that could not be read: no colour, no font, or a font without
// glyphs for its text. (A hidden widget has not read its style yet; the page that shows it checks it.)
std::vector<std::string> unreadableTexts(const HeadlessWizardPane& pane)
{
    std::vector<std::string> faults;
    pane.forEach([&](const WDG::Widget& widget) {
        const std::string* text = HeadlessWizardPane::textOf(widget);
        if (!text || !HeadlessWizardPane::isVisible(widget))
            return;
        const WDG::DrawingCache& cache = WDG::StyleSheetManager::get()->getDrawingCache(widget);
        const std::string who = widget.getId() + " \"" + *text + "\"";
        if (cache.getColor(WDG::eRoleForeground, false, 0) == 0)
            faults.push_back(who + ": no foreground colour");
        const APX::Font* font = cache.getFont();
        if (!font || !font->hasCaches()) {
            faults.push_back(who + ": no font");
            return;
        }
        const std::string missing = missingGlyphs(*font, *text);
        if (!missing.empty())
            faults.push_back(who + ": no glyphs for " + missing);
    });
    return faults;
}

// The pages, each reached the way a user gets there, with the longest texts the product shows.
struct tPage {
    const char* name;
    UpdateWizardMainWidget::eWizardState state;
    std::function<void(FakeUpdateCallbacks&)> script;
    // Run once the wizard is in its pane.
    std::function<void(UpdateWizardMainWidget&, HeadlessWizardPane&, FakeUpdateCallbacks&)> act;
    const char* title = "OSKARA T3 UPDATER";
};

void PrintTo(const tPage& page, std::ostream* out)
{
    *out << page.name;
}

void noAction(UpdateWizardMainWidget&, HeadlessWizardPane&, FakeUpdateCallbacks&) {}

// The first installed revision is read by the first page, which clears the labels, the next by the
// first look at the device.
void connected(FakeUpdateCallbacks& fake, std::deque<std::string> installed)
{
    fake.connectNormal = {true};
    fake.installed = std::move(installed);
    fake.serials = {"PX3-T3-2026-0004172"};
}

void startUpdate(UpdateWizardMainWidget& wizard, HeadlessWizardPane& pane, FakeUpdateCallbacks&)
{
    wizard.onAction();
    for (int i = 0; i < 6; ++i)
        pane.tick();
}

void showAbout(UpdateWizardMainWidget& wizard, HeadlessWizardPane&, FakeUpdateCallbacks&)
{
    wizard.showAbout();
}

void endUpdate(UpdateWizardMainWidget& wizard, HeadlessWizardPane& pane, FakeUpdateCallbacks& fake, int32_t outcome)
{
    startUpdate(wizard, pane, fake);
    if (!fake.result)
        return; // never started: the page's state check tells
    fake.finishWorker(outcome);
    pane.tick();
}

const tPage kPages[] = {
    {"NoDeviceConnected", UpdateWizardMainWidget::eNoDeviceConnected, [](FakeUpdateCallbacks&) {}, noAction},
    {"NoUpdateAvailable", UpdateWizardMainWidget::eNoUpdateAvailable,
     [](FakeUpdateCallbacks& fake) { connected(fake, {"1.4.5"}); }, noAction},
    {"UpdateAvailable", UpdateWizardMainWidget::eUpdateAvailable,
     [](FakeUpdateCallbacks& fake) { connected(fake, {"1.10.11"}); }, noAction},
    {"Updating", UpdateWizardMainWidget::eUpdating, [](FakeUpdateCallbacks& fake) { connected(fake, {"1.10.11"}); },
     startUpdate},
    {"NoUpdateMode", UpdateWizardMainWidget::eNoUpdateMode,
     [](FakeUpdateCallbacks& fake) {
         connected(fake, {"1.10.11"});
         fake.reset = {false};
     },
     [](UpdateWizardMainWidget& wizard, HeadlessWizardPane&, FakeUpdateCallbacks&) { wizard.onAction(); }},
    {"UpdateSuccessful", UpdateWizardMainWidget::eUpdateSuccessful,
     [](FakeUpdateCallbacks& fake) { connected(fake, {"1.10.11", "1.10.11", "1.4.5"}); },
     [](UpdateWizardMainWidget& wizard, HeadlessWizardPane& pane, FakeUpdateCallbacks& fake) {
         endUpdate(wizard, pane, fake, 1);
     }},
    {"UpdateFailed", UpdateWizardMainWidget::eUpdateFailed,
     [](FakeUpdateCallbacks& fake) { connected(fake, {"1.10.11"}); },
     [](UpdateWizardMainWidget& wizard, HeadlessWizardPane& pane, FakeUpdateCallbacks& fake) {
         endUpdate(wizard, pane, fake, -2);
     }},
    {"About", UpdateWizardMainWidget::eUpdateAvailable,
     [](FakeUpdateCallbacks& fake) { connected(fake, {"1.10.11"}); }, showAbout},
    {"AboutWithALongTitle", UpdateWizardMainWidget::eUpdateAvailable,
     [](FakeUpdateCallbacks& fake) { connected(fake, {"1.10.11"}); }, showAbout,
     "OSKARA T3 FIRMWARE UPDATER FOR THE T3 FAMILY"},
};

class ShippedSkin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_toolkit->started()); }
    void TearDown() override { m_pane.reset(); }

    // A new wizard on new callbacks, on the page.
    HeadlessWizardPane& show(const tPage& page)
    {
        m_fake = FakeUpdateCallbacks();
        m_wizard = makeWizard(page.title);
        page.script(m_fake);
        m_fake.bind(*m_wizard);
        m_pane = std::make_unique<HeadlessWizardPane>(m_wizard);
        page.act(*m_wizard, *m_pane, m_fake);
        m_pane->paintAll();
        return *m_pane;
    }
    static const tPage& page(const std::string& name)
    {
        for (const tPage& page : kPages)
            if (name == page.name)
                return page;
        throw std::invalid_argument(name);
    }
    uint32_t pixelAt(const char* id, int x, int y)
    {
        const WDG::Widget* widget = m_pane->find(id);
        return m_pane->picture().getPixel(widget->getAbsolutePos().x + x, widget->getAbsolutePos().y + y);
    }

    // The page's pixels under the widget, row by row.
    std::vector<uint32_t> pixelsUnder(const WDG::Widget& widget) const
    {
        const FND::Point at = widget.getAbsolutePos();
        const FND::Point size = widget.getSize();
        std::vector<uint32_t> pixels;
        for (int y = at.y; y < at.y + size.y; ++y)
            for (int x = at.x; x < at.x + size.x; ++x)
                pixels.push_back(m_pane->picture().getPixel(x, y));
        return pixels;
    }

    FND::Point pointAt(const char* id, int x, int y)
    {
        const FND::Point& at = m_pane->find(id)->getAbsolutePos();
        return FND::Point(at.x + x, at.y + y);
    }
    void move(FND::Point to)
    {
        APX::MouseEventData event;
        event.position = to;
        m_pane->pane().onEvent(APX::eEventMouseMove, &event);
        m_pane->repaint();
    }
    void button(FND::Point at, APX::eMouseButtonState state)
    {
        APX::MouseButtonEventData event;
        event.position = at;
        event.state = state;
        m_pane->pane().onEvent(APX::eEventMouseButton, &event);
        m_pane->repaint();
    }

    std::unique_ptr<ShippedSkinToolkit> m_toolkit =
        std::make_unique<ShippedSkinToolkit>(ShippedSkinToolkit::eSkinFolder);
    FakeUpdateCallbacks m_fake;
    std::shared_ptr<UpdateWizardMainWidget> m_wizard;
    std::unique_ptr<HeadlessWizardPane> m_pane;
};

class ShippedSkinPage : public ShippedSkin, public ::testing::WithParamInterface<tPage> {};

TEST_P(ShippedSkinPage, ShowsEveryTextReadableAndWholeWithoutAMessage)
{
    const tPage& page = GetParam();
    HeadlessWizardPane& pane = show(page);
    ASSERT_EQ(m_wizard->getState(), page.state);

    fs::create_directories(ZQ_SKIN_PAGES_DIR);
    std::string error;
    EXPECT_TRUE(pane.savePng(fs::path(ZQ_SKIN_PAGES_DIR) / (std::string(page.name) + ".png"), error)) << error;

    EXPECT_EQ(pane.findClippedTexts(), std::vector<std::string>());
    EXPECT_EQ(unreadableTexts(pane), std::vector<std::string>());
    EXPECT_EQ(m_toolkit->messages(), std::vector<std::string>());

    // The info text wraps to the width the sheet gives the label bar, not to the bar's first breadth.
    const WDG::Widget& labelBar = *pane.find("FirmwareUpdaterInfoPanelLabelBar");
    bool found = false;
    const int width = labelBar.getStyleProperty(zq::symbol(std::string("width")), 0, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(labelBar.getSize().x, width);
    EXPECT_EQ(pane.find("FirmwareUpdaterInfoPanelLabel")->getSize().x, width);
}

INSTANTIATE_TEST_SUITE_P(Pages, ShippedSkinPage, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<tPage>& info) { return std::string(info.param.name); });

TEST_F(ShippedSkin, InfoSuccessAndErrorPanelsLookDifferent)
{
    std::set<uint32_t> looks;
    for (const char* name : {"NoDeviceConnected", "NoUpdateAvailable", "NoUpdateMode"}) {
        show(page(name));
        // Inside the panel, clear of its edge, its icon and its text.
        looks.insert(pixelAt("FirmwareUpdaterInfoPanel", 8, 4));
        looks.insert(pixelAt("FirmwareUpdaterInfoPanel", 1, 56));
    }
    EXPECT_EQ(looks.size(), 6u);
}

// Idle, under the pointer and pressed, for the filled button, the outlined one and About; the veil
// is a button too, but keeps its look whatever the pointer does.
TEST_F(ShippedSkin, TheWizardButtonsAnswerThePointerAndTheAboutVeilDoesNot)
{
    show(page("UpdateAvailable"));
    const struct {
        const char* id;
        FND::Point fill; // inside the button, clear of its text and border
    } buttons[] = {
        {"FirmwareUpdaterButtonAction", FND::Point(5, 17)},
        {"FirmwareUpdaterButtonQuit", FND::Point(5, 17)},
        {"FirmwareUpdaterTitlePanelAbout", FND::Point(6, 13)},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.id);
        const FND::Point inside = pointAt(b.id, b.fill.x, b.fill.y);
        const FND::Point middle = pointAt(b.id, m_pane->find(b.id)->getSize().x / 2, b.fill.y);
        std::set<uint32_t> looks{m_pane->picture().getPixel(inside.x, inside.y)};
        move(middle);
        looks.insert(m_pane->picture().getPixel(inside.x, inside.y));
        button(middle, APX::eMouseButtonPressed);
        looks.insert(m_pane->picture().getPixel(inside.x, inside.y));
        EXPECT_EQ(looks.size(), 3u);
        // Released away from the button, so it clicks nothing.
        move(FND::Point(2, 100));
        button(FND::Point(2, 100), APX::eMouseButtonReleased);
    }

    m_wizard->showAbout();
    m_pane->repaint();
    const FND::Point veil(20, 20);
    const uint32_t idle = m_pane->picture().getPixel(veil.x, veil.y);
    move(veil);
    EXPECT_EQ(m_pane->picture().getPixel(veil.x, veil.y), idle);
    button(veil, APX::eMouseButtonPressed);
    EXPECT_EQ(m_pane->picture().getPixel(veil.x, veil.y), idle);
}

// Until a device is found its picture is veiled: the device looks faded, the card around it does not
// change. Compared with a page that shows the same picture without the veil.
TEST_F(ShippedSkin, TheNotConnectedVeilFadesTheDeviceAndLeavesTheCardAroundIt)
{
    const char* const id = "FirmwareUpdaterFirmwarePanelDeviceImage";
    const char* const veil = "FirmwareUpdaterFirmwarePanelDeviceImageOverlay";
    show(page("NoUpdateAvailable"));
    ASSERT_FALSE(HeadlessWizardPane::isVisible(*m_pane->find(veil)));
    const std::vector<uint32_t> bare = pixelsUnder(*m_pane->find(id));
    show(page("NoDeviceConnected"));
    ASSERT_TRUE(HeadlessWizardPane::isVisible(*m_pane->find(veil)));
    const WDG::Widget& image = *m_pane->find(id);
    const std::vector<uint32_t> veiled = pixelsUnder(image);

    const APX::Picture* device =
        WDG::StyleSheetManager::get()->getDrawingCache(image).getPicture().resolve(1.0f);
    ASSERT_NE(device, nullptr);
    const int width = image.getSize().x;
    ASSERT_EQ(device->getWidth(), width);
    ASSERT_EQ(device->getHeight(), image.getSize().y);

    // Outside its outline the card shows as it is; where the device is opaque the veil shows on it.
    struct {
        int count = 0;
        std::string first;
        void add(int x, int y)
        {
            if (count++ == 0)
                first = "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    } changedCard, unveiledDevice;
    for (size_t i = 0; i < bare.size(); ++i) {
        const int x = int(i) % width, y = int(i) / width;
        const uint32_t alpha = device->getPixel(x, y) >> 24;
        if (alpha == 0 && veiled[i] != bare[i])
            changedCard.add(x, y);
        if (alpha == 255 && veiled[i] == bare[i])
            unveiledDevice.add(x, y);
    }
    EXPECT_EQ(changedCard.count, 0) << changedCard.first;
    EXPECT_EQ(unveiledDevice.count, 0) << unveiledDevice.first;
}

TEST_F(ShippedSkin, TheWheelTurnsWhileTheUpdateRuns)
{
    HeadlessWizardPane& pane = show(page("Updating"));
    const WDG::Widget& wheel = *pane.find("FirmwareUpdaterSpinningProgressWheel");
    ASSERT_TRUE(HeadlessWizardPane::isVisible(wheel));
    EXPECT_FALSE(HeadlessWizardPane::isVisible(*pane.find("FirmwareUpdaterInfoPanelIcon")));
    const auto before = pixelsUnder(wheel);
    pane.tick();
    pane.tick();
    EXPECT_NE(pixelsUnder(wheel), before);
}

TEST(ShippedSkinFiles, EveryPictureAndFontTheSheetNamesShipsAndIsCompiledIn)
{
    const fs::path skin(ZQ_UPDATER_SKIN_DIR);
    const std::string sheet = readFile(skin / "stylesheets" / ShippedSkinToolkit::kSheetName);
    ASSERT_FALSE(sheet.empty());
    registerFirmwareUpdaterSkin();

    std::set<std::string> named{ShippedSkinToolkit::kSheetName};
    const std::string open = "url(\""; // the sheet quotes every name this way
    for (size_t at = sheet.find(open); at != std::string::npos; at = sheet.find(open, at)) {
        at += open.size();
        named.insert(sheet.substr(at, sheet.find('"', at) - at));
    }
    ASSERT_GT(named.size(), 10u);
    for (const std::string& name : named) {
        SCOPED_TRACE(name);
        const char* folder = name == ShippedSkinToolkit::kSheetName ? "stylesheets"
                             : fs::path(name).extension() == ".ttf" ? "fonts"
                                                                     : "pictures";
        const std::string shipped = readFile(skin / folder / name);
        EXPECT_FALSE(shipped.empty());
        const auto linked = zq::compiled_resources::resolve_resource_data(zq::symbol(name));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(linked.data()), linked.size()), shipped);
    }
}

TEST_F(ShippedSkin, TheCompiledInSkinLooksLikeTheSkinFolder)
{
    const APX::Picture& folder = show(page("UpdateAvailable")).picture();
    const std::vector<uint32_t> fromFolder(folder.getPixels(), folder.getPixels() + folder.getWidth() * folder.getHeight());
    m_pane.reset();
    m_toolkit.reset();

    m_toolkit = std::make_unique<ShippedSkinToolkit>(ShippedSkinToolkit::eCompiledIn);
    ASSERT_TRUE(m_toolkit->started());
    const APX::Picture& linked = show(page("UpdateAvailable")).picture();
    EXPECT_EQ(std::vector<uint32_t>(linked.getPixels(), linked.getPixels() + linked.getWidth() * linked.getHeight()),
              fromFolder);
    EXPECT_EQ(m_toolkit->messages(), std::vector<std::string>());
}

} // namespace
} // namespace ZQ::TEST
