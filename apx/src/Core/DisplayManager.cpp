/*
 * Keeps the list of displays, their common bounds and their layout direction, all refilled from
 * the platform by onDisplayChange. After init, a change notification starts a one-shot timer; when
 * it fires, the screens are read again and the application is told. Pending timer ids are kept so
 * that deInit can cancel them.
 */
#include "zq/apx/DisplayManager.h"

#include "Core/DisplayPlatform.h"
#include "zq/apx/Application.h"
#include "zq/apx/EventCodes.h"

#include <algorithm>
#include <cmath>

namespace ZQ::APX {

std::vector<Display> DisplayManager::s_collDisplays;
FND::Rect DisplayManager::s_rectDisplayBounds;
bool DisplayManager::s_bVerticalDisplays = false;
bool DisplayManager::s_bInited = false;
std::set<uint64_t> DisplayManager::s_setPendingTimers;

namespace DETAIL {

namespace {
// A function-local static is constructed on first use, so the slot is ready regardless of static
// initialisation order.
std::unique_ptr<DisplayPlatform>& platformSlot()
{
    static std::unique_ptr<DisplayPlatform> s_platform;
    return s_platform;
}
} // namespace

DisplayPlatform& displayPlatform()
{
    std::unique_ptr<DisplayPlatform>& platform = platformSlot();
    if (!platform)
        platform = createGdkDisplayPlatform();
    return *platform;
}

// The caller receives ownership of the previous platform, or null if none had been created. After
// a null install, the next displayPlatform call creates the GDK one.
std::unique_ptr<DisplayPlatform> installDisplayPlatform(std::unique_ptr<DisplayPlatform> platform)
{
    std::unique_ptr<DisplayPlatform> previous = std::move(platformSlot());
    platformSlot() = std::move(platform);
    return previous;
}

} // namespace DETAIL

namespace {

// A burst of changes settles before the screens are read again.
constexpr std::chrono::milliseconds kRescanDelay(1000);

FND::Rect unite(const FND::Rect& a, const FND::Rect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

bool DisplayManager::init()
{
    if (!s_bInited) {
        s_bInited = true;
        // Watching starts before the first read, so a change between the two still leads to a
        // rescan.
        DETAIL::displayPlatform().watch(&DisplayManager::onScreensChanged);
        onDisplayChange();
    }
    return !s_collDisplays.empty();
}

void DisplayManager::deInit()
{
    if (!s_bInited)
        return;
    s_bInited = false;
    s_collDisplays.clear();
    DETAIL::DisplayPlatform& platform = DETAIL::displayPlatform();
    // Unwatched before the timers are cancelled, so no notification adds a timer during the loop.
    platform.unwatch();
    for (const uint64_t timer : s_setPendingTimers)
        platform.cancelTimer(timer);
    s_setPendingTimers.clear();
}

void DisplayManager::onDisplayChange()
{
    s_collDisplays.clear();
    // The union starts from a one-unit rectangle at the origin, so the bounds cover the origin
    // wherever the screens lie.
    s_rectDisplayBounds = FND::Rect(0, 0, 1, 1);
    const std::vector<DETAIL::DisplayPlatform::tScreen> screens = DETAIL::displayPlatform().screens();
    for (const DETAIL::DisplayPlatform::tScreen& screen : screens) {
        Display display;
        display.frame = screen.frame;
        display.visibleFrame = screen.visibleFrame;
        // Any scale other than 1 counts, with a small tolerance for rounding: 2.0 does, 1.0005
        // does not.
        display.highResolution = std::fabs(float(screen.scale) - 1.0f) > 0.001f;
        display.valid = true;
        s_collDisplays.push_back(display);
        s_rectDisplayBounds = unite(s_rectDisplayBounds, display.frame);
    }
    // With no screens, one placeholder display is stored, so callers find at least one entry after
    // a rescan.
    if (s_collDisplays.empty()) {
        Display none;
        none.valid = true;
        s_collDisplays.push_back(none);
        s_rectDisplayBounds = none.frame;
        return;
    }
    // Must precede the sort, which takes its direction from the flag set here.
    detectVerticalLayout();
    std::stable_sort(s_collDisplays.begin(), s_collDisplays.end(), Display::tSorter{s_bVerticalDisplays});
}

void DisplayManager::detectVerticalLayout()
{
    s_bVerticalDisplays = false;
    int32_t previousCentre = -1;
    for (const Display& display : s_collDisplays) {
        // Stacked displays are recognised when the previous centre lies within this one's
        // horizontal span. After a display spanning 0 to 1920, the centre is 960: a next span of 0
        // to 1920 contains it, while for 1920 to 3840 the difference of -960 wraps to 4294966336
        // and fails.
        const FND::Rect& frame = display.frame;
        // Unsigned, so a centre left of the display wraps round and falls outside.
        if (uint32_t(previousCentre - frame.left) <= uint32_t(frame.right - frame.left)) {
            s_bVerticalDisplays = true;
            return;
        }
        previousCentre = frame.left + ((frame.right - frame.left) >> 1);
    }
}

void DisplayManager::onScreensChanged()
{
    // The id is known only once startTimer returns, yet the callback needs it, so both share this
    // cell. Every notification starts its own timer, hence a set of ids.
    auto timer = std::make_shared<uint64_t>();
    *timer = DETAIL::displayPlatform().startTimer(kRescanDelay, [timer] { onRescanTimer(*timer); });
    s_setPendingTimers.insert(*timer);
}

void DisplayManager::onRescanTimer(uint64_t timer)
{
    // Forgotten first, so deInit does not cancel a timer that has already fired.
    s_setPendingTimers.erase(timer);
    onDisplayChange();
    // Sent after the rescan, so handlers see the new displays.
    if (Application* application = Application::getApplication())
        application->sendEvent(eEventDisplayChanged, nullptr);
}

} // namespace ZQ::APX
