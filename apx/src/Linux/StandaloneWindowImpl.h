#pragma once
// The implementation of a standalone main window: an ordinary window that may go full screen
// unless it has a fixed size.

#include "Linux/WindowImpl.h"

namespace ZQ::APX::COCOA {

class StandaloneWindowImpl : public WindowImpl {
public:
    using WindowImpl::WindowImpl;

    void createWindowAndAttach(const WindowBase::CreateData& data, eWindowClass windowClass) override;
    void setFullScreenMode(const ZQ::FND::Point& size) override;
    void resetFullScreenMode() override;
    bool isFullScreenMode() const override;

private:
    bool m_bFullScreenAllowed = false;
};

} // namespace ZQ::APX::COCOA
