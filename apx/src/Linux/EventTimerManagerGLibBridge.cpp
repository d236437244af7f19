// The master timer on the GLib main context: a one-shot timeout re-added at the start of every
// tick, before the subscribers run, so a slow tick delays the next one instead of queueing ticks.

#include "zq/apx/EventTimerManager.h"

#include <glib.h>

namespace ZQ::APX {

namespace {

class EventTimerManagerGLibBridge final : public AbstractEventTimerManagerOsBridge {
public:
    using AbstractEventTimerManagerOsBridge::AbstractEventTimerManagerOsBridge;
    ~EventTimerManagerGLibBridge() override { deinstall(); }

    void install(std::chrono::milliseconds interval) override
    {
        if (m_source != 0)
            return;
        m_intervalMs = static_cast<guint>(interval.count());
        arm();
    }

    void deinstall() override
    {
        if (m_source != 0) {
            g_source_remove(m_source);
            m_source = 0;
        }
    }

private:
    void arm() { m_source = g_timeout_add_full(G_PRIORITY_DEFAULT, m_intervalMs, &onTimer, this, nullptr); }

    static gboolean onTimer(gpointer self)
    {
        auto* bridge = static_cast<EventTimerManagerGLibBridge*>(self);
        bridge->arm();
        bridge->notifySubscribers();
        return G_SOURCE_REMOVE;
    }

    guint m_source = 0;
    guint m_intervalMs = 40;
};

} // namespace

std::unique_ptr<AbstractEventTimerManagerOsBridge> createEventTimerManagerOsBridge(EventTimerManager& manager)
{
    return std::make_unique<EventTimerManagerGLibBridge>(manager);
}

} // namespace ZQ::APX
