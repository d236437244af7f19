/*
 * Stops a pane's armed timers for the lifetime of the object and then restores them, so the pane
 * and the held widgets must outlive it.
 */
#include "PaneTimerSuspension.h"

#include "zq/wdg/Pane.h"
#include "zq/wdg/Widget.h"

namespace ZQ {

PaneTimerSuspension::PaneTimerSuspension(WDG::Pane* pane) : m_pane(pane)
{
    if (!m_pane)
        return;
    for (const auto& [widget, ticks] : m_pane->getTimers()) {
        if (ticks > 0)
            m_held.emplace(widget, ticks);
    }
    // A separate loop, because stopping an entry may change the map walked above.
    for (const auto& entry : m_held)
        m_pane->stopTimerEntry(*entry.first);
}

PaneTimerSuspension::~PaneTimerSuspension()
{
    for (const auto& [widget, ticks] : m_held) {
        // A timer armed again meanwhile keeps its new count.
        const auto& timers = m_pane->getTimers();
        const auto it = timers.find(widget);
        if (it == timers.end() || it->second == 0)
            m_pane->setTimerEntry(*widget, ticks);
    }
}

} // namespace ZQ
