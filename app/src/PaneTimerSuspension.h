#pragma once
// Holds a pane's armed widget timers while a modal message box runs its own main loop, so the
// wizard sees no tick until the box is answered (as if the main thread were blocked there), and
// re-arms them afterwards with the ticks they had left. Only for a tree that stays in the pane.

#include <cstdint>
#include <map>

namespace ZQ::WDG {
class Pane;
class Widget;
} // namespace ZQ::WDG

namespace ZQ {

class PaneTimerSuspension {
public:
    explicit PaneTimerSuspension(WDG::Pane* pane);
    ~PaneTimerSuspension();
    PaneTimerSuspension(const PaneTimerSuspension&) = delete;
    PaneTimerSuspension& operator=(const PaneTimerSuspension&) = delete;

private:
    WDG::Pane* m_pane;
    std::map<WDG::Widget*, int32_t> m_held;
};

} // namespace ZQ
