#pragma once
// Makes the GTK top-level window of a framework window: style bits to window properties, level,
// position, clear background, title, and the content box with the menu bar and the view.

#include "Linux/WindowImplBase.h"
#include "zq/apx/WindowBase.h"

namespace ZQ::APX::COCOA {

class WindowImpl : public WindowImplBase {
public:
    using WindowImplBase::WindowImplBase;

    // Sends 1000000 once the window and its view exist; without a display nothing is made.
    void createWindow(const WindowBase::CreateData& data, eWindowClass windowClass);
    virtual void createWindowAndAttach(const WindowBase::CreateData& data, eWindowClass windowClass)
    {
        createWindow(data, windowClass);
    }

    // The window level the style asks for: 0 normal, 3 floating, 101 raised, 1000 screen saver;
    // any level above 0 keeps the window above the others.
    static int levelFor(uint32_t style, eWindowClass windowClass);
    int getLevel() const { return m_nLevel; }
};

} // namespace ZQ::APX::COCOA
