#pragma once
// The window type of the updater's debug window, for the callback that would fill one; declared
// only, so the update logic and the configuration need no window headers.

namespace ZQ {

namespace APX {
class StandaloneWindow;
}
namespace WDG {
template <typename Base> class Window;
}

using DebugWindow = WDG::Window<APX::StandaloneWindow>;

} // namespace ZQ
