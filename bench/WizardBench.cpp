// wizard_bench: what a page change and a wheel step cost in the shipped skin, headless: the time
// of the re-style, layout and repaint after the change, and the area repainted.
// Aim: a page change stays under one frame (16 ms); a wheel step repaints only the wheel.

#include "zq/app/FirmwareUpdaterSkin.h"
#include "zq/app/UpdateWizardMainWidget.h"
#include "zq/testing/HeadlessWizardPane.h"
#include "zq/wdg/Button.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/StyleSheetManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ZQ::Testing::HeadlessWizardPane;
using ZQ::UpdateWizardMainWidget;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 200;

// A device that needs the update; the reset into update mode succeeds or not.
struct Device {
    bool resetWorks = true;
    // Null until the wizard calls the fourth callback; afterwards it points at the wizard's own
    // atomic, through which a benchmark plays the part of the update worker.
    std::atomic<int32_t>* result = nullptr;

    // Two of the callbacks keep this, so the Device must stay at its address for as long as the
    // wizard may call them.
    void bind(UpdateWizardMainWidget& wizard)
    {
        // The fourth callback starts no work and merely keeps the address of the result, so the
        // update stays in progress until a benchmark stores a value. The last one reports 1.4.4
        // installed and 1.4.5 available, which brings the wizard to the page offering the update.
        wizard.run([] { return true; }, [this] { return resetWorks; }, [] { return false; },
                   [this](std::atomic<int32_t>& r) {
                       result = &r;
                       return true;
                   },
                   [](ZQ::HWA2::USBDeviceInfo& info, std::string& installed, std::string& newest, bool& needed) {
                       info.serialNumber = "PX3-T3-2026-0004172";
                       installed = "1.4.4";
                       newest = "1.4.5";
                       needed = true;
                   });
    }
};

struct Sample {
    double ms = 0;
    int64_t area = 0;
};

std::shared_ptr<UpdateWizardMainWidget> makeWizard()
{
    return std::make_shared<UpdateWizardMainWidget>("Oskara T3", "PX3", "PX3", "Oskara T3 Updater",
                                                    "OSKARA T3 UPDATER", "(c) 2026", "1.5.0 (R219)", "A", "B", "C",
                                                    "D", "");
}

// Times `change` followed by the repaint it causes, on a fresh wizard on page 2 each run.
std::vector<Sample> measure(bool resetWorks, const std::function<void(HeadlessWizardPane&, Device&)>& prepare,
                            const std::function<void(HeadlessWizardPane&, Device&)>& change)
{
    std::vector<Sample> samples;
    for (int run = 0; run < kRuns; ++run) {
        // The measured change leaves page 2, so it cannot be repeated on the same wizard. Building
        // the wizard and running prepare both happen before the clock starts.
        auto wizard = makeWizard();
        Device device;
        device.resetWorks = resetWorks;
        device.bind(*wizard);
        HeadlessWizardPane pane(wizard);
        prepare(pane, device);
        const auto start = Clock::now();
        change(pane, device);
        // Inside the timed span because the change by itself only triggers the work; the area is
        // computed after the clock has stopped.
        const ZQ::FND::Region repainted = pane.repaint();
        const auto end = Clock::now();
        samples.push_back({std::chrono::duration<double, std::milli>(end - start).count(),
                           HeadlessWizardPane::area(repainted)});
    }
    return samples;
}

void report(const char* name, std::vector<Sample> samples)
{
    // Sorted by time alone, so the area printed below belongs to the run with the median time and
    // is not a median of areas. With 200 samples the indices are 100 for the median and 190 for
    // p95; samples must not be empty.
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
    const double whole = double(HeadlessWizardPane::kWidth) * HeadlessWizardPane::kHeight;
    std::printf("%-34s median %6.3f ms  p95 %6.3f ms  max %6.3f ms  repainted %7lld px (%4.1f%% of the view)\n", name,
                samples[samples.size() / 2].ms, samples[samples.size() * 95 / 100].ms, samples.back().ms,
                static_cast<long long>(samples[samples.size() / 2].area),
                100.0 * double(samples[samples.size() / 2].area) / whole);
}

void click(HeadlessWizardPane& pane)
{
    // Emits the signal directly, so finding the widget under a pointer is not part of the time.
    // The cast is unchecked: the skin must have a Button of this name.
    static_cast<ZQ::WDG::Button*>(pane.find("FirmwareUpdaterButtonAction"))->m_sigClicked.emit(nullptr);
}

void nothing(HeadlessWizardPane&, Device&) {}
void enterUpdating(HeadlessWizardPane& pane, Device&)
{
    // The repaint uses up the page change here, before the clock starts, so the measured repaint
    // covers just what comes after it.
    click(pane);
    pane.repaint();
}

} // namespace

int main()
{
    ZQ::registerFirmwareUpdaterSkin();
    if (!ZQ::WDG::Lib::init())
        return 1;
    ZQ::WDG::StyleSheetManager::get()->loadDefault("FirmwareUpdaterStyles.txt");

    report("page 2 -> 3 (UPDATE)", measure(true, nothing, [](HeadlessWizardPane& pane, Device&) { click(pane); }));
    // Same click as above; resetWorks = false makes the second callback fail, and that alone leads
    // to page 4 instead of 3.
    report("page 2 -> 4 (reset refused)",
           measure(false, nothing, [](HeadlessWizardPane& pane, Device&) { click(pane); }));
    report("page 3 -> 6 (download failed)", measure(true, enterUpdating, [](HeadlessWizardPane& pane, Device& d) {
               // Needs enterUpdating first, since result is null until the update has begun. The
               // stored value is noticed when the timers run, so both steps belong to the measured
               // change.
               d.result->store(-2);
               pane.pane().executeTimers();
           }));
    // Two ticks per step: the second one moves the wheel.
    report("wheel step", measure(true, enterUpdating, [](HeadlessWizardPane& pane, Device&) {
               pane.tick();
               pane.pane().executeTimers();
           }));

    auto wizard = makeWizard();
    Device device;
    device.bind(*wizard);
    HeadlessWizardPane pane(wizard);
    enterUpdating(pane, device);
    // Read after enterUpdating has painted the page, when the layout has given the wheel its size.
    // The product is the figure to hold against the repainted area of the wheel step.
    const ZQ::WDG::Widget& wheel = *pane.find("FirmwareUpdaterSpinningProgressWheel");
    std::printf("wheel area %d x %d = %d px\n", wheel.getSize().x, wheel.getSize().y,
                wheel.getSize().x * wheel.getSize().y);
    ZQ::WDG::Lib::deInit();
    return 0;
}
