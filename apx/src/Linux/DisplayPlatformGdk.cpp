// Screens are GDK monitors: geometry, work area and scale factor. Monitors coming and going and
// each monitor's geometry, work area or scale changing count as changes.

#include "Core/DisplayPlatform.h"
#include "Linux/ScreenCoordinates.h"

#include <gdk/gdk.h>

#include <map>

namespace ZQ::APX::DETAIL {

namespace {

// Only the origin is converted; the size is added to it, so right and bottom lie one past the last
// pixel. An origin that maps to (0, 0) with 1920 by 1080 gives {0, 0, 1920, 1080}.
FND::Rect screenRect(const GdkRectangle& area)
{
    const FND::Point topLeft = COCOA::screenFromRoot(area.x, area.y);
    return {topLeft.x, topLeft.y, topLeft.x + area.width, topLeft.y + area.height};
}

// Signal handlers and timer tasks keep a raw pointer to this object, so both must be gone before
// it is.
class GdkDisplayPlatform final : public DisplayPlatform {
public:
    ~GdkDisplayPlatform() override
    {
        unwatch();
        // Removing a source also frees its task through deleteTask, which does not touch the map
        // being walked.
        for (const auto& [timer, source] : m_timers)
            g_source_remove(source);
    }

    std::vector<tScreen> screens() override
    {
        std::vector<tScreen> result;
        GdkDisplay* display = gdk_display_get_default();
        // Without a display the count is 0 and the result is an empty list.
        const int count = display ? gdk_display_get_n_monitors(display) : 0;
        for (int i = 0; i < count; ++i) {
            GdkMonitor* monitor = gdk_display_get_monitor(display, i);
            GdkRectangle geometry;
            GdkRectangle workArea;
            gdk_monitor_get_geometry(monitor, &geometry);
            gdk_monitor_get_workarea(monitor, &workArea);
            result.push_back({screenRect(geometry), screenRect(workArea), double(gdk_monitor_get_scale_factor(monitor))});
        }
        return result;
    }

    void watch(std::function<void()> onChange) override
    {
        // A second watch replaces the first, so handlers are not connected twice.
        unwatch();
        m_display = gdk_display_get_default();
        if (!m_display)
            return;
        // Set before any signal is connected, because the handlers call it without checking for
        // null.
        m_onChange = std::move(onChange);
        // Held so that unwatch can still disconnect from the display later.
        g_object_ref(m_display);
        g_signal_connect(m_display, "monitor-added", G_CALLBACK(onMonitorAdded), this);
        g_signal_connect(m_display, "monitor-removed", G_CALLBACK(onMonitorRemoved), this);
        for (int i = 0, count = gdk_display_get_n_monitors(m_display); i < count; ++i)
            watchMonitor(gdk_display_get_monitor(m_display, i));
    }

    void unwatch() override
    {
        for (GdkMonitor* monitor : m_monitors) {
            // Disconnects all handlers that carry this object as their data, and does so before
            // our reference to the monitor goes.
            g_signal_handlers_disconnect_by_data(monitor, this);
            g_object_unref(monitor);
        }
        m_monitors.clear();
        if (m_display) {
            g_signal_handlers_disconnect_by_data(m_display, this);
            g_object_unref(m_display);
            m_display = nullptr;
        }
        // Cleared last, when no handler is left to call it.
        m_onChange = nullptr;
    }

    uint64_t startTimer(std::chrono::milliseconds delay, std::function<void()> fn) override
    {
        // Numbers start at 1 and count up, so 0 is not handed out. They are our own, separate from
        // GLib's source ids.
        const uint64_t timer = m_nextTimer++;
        auto* task = new tTask{this, timer, std::move(fn)};
        // GLib now owns the task and calls deleteTask once when the source ends, whether it ran or
        // was removed.
        m_timers[timer] = g_timeout_add_full(G_PRIORITY_DEFAULT, guint(delay.count()), runTask, task, deleteTask);
        return timer;
    }

    void cancelTimer(uint64_t timer) override
    {
        // A timer that has run or was cancelled is no longer in the map, so cancelling it again
        // does nothing.
        const auto found = m_timers.find(timer);
        if (found == m_timers.end())
            return;
        // This also destroys the stored function, along with whatever it captured.
        g_source_remove(found->second);
        m_timers.erase(found);
    }

private:
    struct tTask {
        GdkDisplayPlatform* owner;
        uint64_t timer;
        std::function<void()> fn;
    };

    static gboolean runTask(gpointer data)
    {
        auto* task = static_cast<tTask*>(data);
        // Erased before the function runs, so a cancel of this same timer from inside it finds
        // nothing and does not remove the running source. The owner is not used after the call,
        // only the return value, which ends the one-shot source.
        task->owner->m_timers.erase(task->timer);
        task->fn();
        return G_SOURCE_REMOVE;
    }
    static void deleteTask(gpointer data) { delete static_cast<tTask*>(data); }

    void watchMonitor(GdkMonitor* monitor)
    {
        // Each list entry holds one reference, given back by unwatch or onMonitorRemoved.
        m_monitors.push_back(GDK_MONITOR(g_object_ref(monitor)));
        for (const char* property : {"notify::geometry", "notify::workarea", "notify::scale-factor"})
            g_signal_connect(monitor, property, G_CALLBACK(onMonitorChanged), this);
    }

    static void onMonitorAdded(GdkDisplay*, GdkMonitor* monitor, gpointer self)
    {
        auto* platform = static_cast<GdkDisplayPlatform*>(self);
        // Connected before the callback, so the new monitor's own changes are already watched when
        // the listener hears of it.
        platform->watchMonitor(monitor);
        platform->m_onChange();
    }
    static void onMonitorRemoved(GdkDisplay*, GdkMonitor* monitor, gpointer self)
    {
        auto* platform = static_cast<GdkDisplayPlatform*>(self);
        for (auto it = platform->m_monitors.begin(); it != platform->m_monitors.end(); ++it) {
            if (*it == monitor) {
                // Disconnected while our reference still keeps the monitor alive.
                g_signal_handlers_disconnect_by_data(monitor, platform);
                g_object_unref(monitor);
                // Erasing invalidates the iterator, so the loop must stop here.
                platform->m_monitors.erase(it);
                break;
            }
        }
        platform->m_onChange();
    }
    static void onMonitorChanged(GdkMonitor*, GParamSpec*, gpointer self)
    {
        static_cast<GdkDisplayPlatform*>(self)->m_onChange();
    }

    GdkDisplay* m_display = nullptr;
    std::vector<GdkMonitor*> m_monitors;
    std::function<void()> m_onChange;
    // Pending timers only: our timer number to the GLib source id.
    std::map<uint64_t, guint> m_timers;
    uint64_t m_nextTimer = 1;
};

} // namespace

// Makes no GDK call itself; the default display is looked up at each screens or watch call.
std::unique_ptr<DisplayPlatform> createGdkDisplayPlatform()
{
    return std::make_unique<GdkDisplayPlatform>();
}

} // namespace ZQ::APX::DETAIL
