#pragma once
// The platform's standalone window implementation, made without the portable code seeing its
// toolkit.

#include "zq/apx/WindowBase.h"

namespace ZQ::APX::DETAIL {

// Stores a new implementation for `owner` in `slot` and then builds its platform window, which
// sends 1000000 to the owner (its implementation is already in place then). A platform window
// that cannot be made leaves the implementation without one and sends nothing.
void createStandaloneWindowImpl(WindowBase& owner, std::unique_ptr<WindowImpl>& slot,
                                const WindowBase::CreateData& data);

} // namespace ZQ::APX::DETAIL
