#pragma once
// A clickable text panel that reports presses, clicks, hovering, auto-repeat and key activation
// through signals that any thread may connect to.

#include "zq/fnd/Rect.h"
#include "zq/wdg/Signal.h"
#include "zq/wdg/TextPanel.h"

#include <cstdint>

namespace ZQ::WDG {

namespace ButtonImpl {
struct tSignalData {
    uint32_t modifiers = 0;
    uint8_t source = 0; // 1 for the primary mouse button; the key's first-press byte for Return
    bool isDouble = false;
};
} // namespace ButtonImpl

class Button : public TextPanel<Button> {
public:
    using tSignalData = ButtonImpl::tSignalData;

    // What Return does on a focused button.
    enum eKeyActivation : int32_t {
        eKeyActivationNone = 0,
        eKeyActivationClicked = 1,
        eKeyActivationClickedAlternate = 2,
    };

    static zq::symbol getClassName();
    zq::symbol getClass() const override { return getClassName(); }

    // Makes the button hoverable, sets the style name (null: none), then the text.
    Button& style(const std::string& text, const char* styleName);

    void setKeyActivation(eKeyActivation mode) { m_keyActivation = mode; }
    // Pane ticks from entering until m_sigHoverElapsed; 0 for no hover timer.
    void setHoverDelay(int32_t ticks) { m_hoverDelay = ticks; }
    // A double press fires m_sigClickedAlternate instead of m_sigClicked.
    void setAlternateOnDouble(bool on) { m_alternateOnDouble = on; }

    void onMouse(uint32_t code, ZQ::APX::MouseEventData* data) override;
    bool onKey(uint32_t code, ZQ::APX::KeyEventData* data) override;
    void onTimer() override;

    Signal<const tSignalData*, const ZQ::FND::Point&> m_sigPressed;
    Signal<const tSignalData*> m_sigClicked;
    Signal<const tSignalData*> m_sigClickedAlternate;
    Signal<> m_sigEntered;
    Signal<const ZQ::APX::MouseEventData*> m_sigSecondaryClicked;
    Signal<> m_sigRepeat;
    Signal<> m_sigHoverElapsed;
    Signal<> m_sigLeft;
    Signal<> m_sigReleased;

private:
    void stopHover();
    void armCommonInterval(int32_t index);

    int32_t m_keyActivation = eKeyActivationNone;
    int32_t m_hoverDelay = 0;
    bool m_doublePress = false;
    bool m_hoverTimerRunning = false;
    bool m_alternateOnDouble = false;
};

} // namespace ZQ::WDG
