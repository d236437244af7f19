/*
 * Turns mouse, key and timer events into the button's signals. One widget timer serves two
 * purposes, the hover delay and the repeat while pressed, and m_hoverTimerRunning tells onTimer
 * which one has expired. A press therefore ends the hover phase before it arms the repeat delay.
 */
#include "zq/wdg/Button.h"

#include "zq/apx/EventCodes.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/WidgetEventCodes.h"

namespace ZQ::WDG {

namespace {

constexpr uint32_t kKeyReturn = 5;
constexpr uint32_t kKeyCodeMask = 0x1FFFF;
constexpr uint32_t kModifierMask = 0xFF000000;

} // namespace

zq::symbol Button::getClassName()
{
    static const zq::symbol name(std::string("Button"));
    return name;
}

Button& Button::style(const std::string& text, const char* styleName)
{
    setCanOver(true);
    setTextPanelPainter();
    setInvalid(0);
    styleDefault(styleName);
    setText(text);
    return *this;
}

void Button::stopHover()
{
    // Does nothing unless a hover delay is pending; otherwise the hover counts as elapsed at once,
    // so listeners hear of it before the press.
    if (!m_hoverTimerRunning)
        return;
    m_sigHoverElapsed.emit();
    m_hoverTimerRunning = false;
}

void Button::armCommonInterval(int32_t index)
{
    // The intervals belong to the pane, so without one no timer is set.
    if (Pane* pane = getPane())
        setTimer(pane->getCommonTimeInterval(eCommonTimeIntervals(index)));
}

void Button::onMouse(uint32_t code, ZQ::APX::MouseEventData* data)
{
    const uint32_t modifiers = data ? data->modifiers : 0;
    switch (code) {
    case APX::eEventMouseEnter:
        m_sigEntered.emit();
        // A delay below 1 switches hover signalling off.
        if (m_hoverDelay >= 1) {
            m_hoverTimerRunning = true;
            setTimer(m_hoverDelay);
        }
        break;
    case APX::eEventMouseLeave:
        m_sigLeft.emit();
        m_doublePress = false;
        // Leaving cancels a pending hover without m_sigHoverElapsed, unlike stopHover.
        if (m_hoverTimerRunning) {
            m_hoverTimerRunning = false;
            setTimer(0);
        }
        break;
    case widgetMouseCode(eWidgetMousePressed, 1): {
        m_doublePress = false;
        stopHover();
        armCommonInterval(eTimeIntervalRepeatDelay);
        // The signal data lives on the stack, so listeners must not keep the pointer after emit
        // returns.
        const tSignalData signal{modifiers, 1, false};
        m_sigPressed.emit(&signal, data ? data->position : ZQ::FND::Point());
        break;
    }
    case widgetMouseCode(eWidgetMouseDoubleClicked, 1): {
        // A double click sends the press signal and then at once a click, which goes to the
        // alternate signal if m_alternateOnDouble is set.
        m_doublePress = true;
        stopHover();
        armCommonInterval(eTimeIntervalRepeatDelay);
        const tSignalData signal{modifiers, 1, true};
        m_sigPressed.emit(&signal, data ? data->position : ZQ::FND::Point());
        (m_alternateOnDouble ? m_sigClickedAlternate : m_sigClicked).emit(&signal);
        break;
    }
    case widgetMouseCode(eWidgetMouseReleased, 1):
        stopHover();
        // Ends the repeat that the press started.
        setTimer(0);
        m_doublePress = false;
        m_sigReleased.emit();
        break;
    case widgetMouseCode(eWidgetMouseClicked, 1): {
        stopHover();
        setTimer(0);
        // The double-press flag is read into the signal before it is cleared.
        const tSignalData signal{modifiers, 1, m_doublePress};
        m_sigClicked.emit(&signal);
        m_doublePress = false;
        break;
    }
    case widgetMouseCode(eWidgetMouseClicked, 2):
        m_sigSecondaryClicked.emit(data);
        break;
    default:
        break;
    }
}

void Button::onTimer()
{
    // The hover delay fires once and is not armed again.
    if (m_hoverTimerRunning) {
        m_sigHoverElapsed.emit();
        m_hoverTimerRunning = false;
        return;
    }
    m_sigRepeat.emit();
    // The first repeat comes after the repeat delay, the following ones after the repeat interval.
    armCommonInterval(eTimeIntervalRepeatInterval);
}

bool Button::onKey(uint32_t code, ZQ::APX::KeyEventData* data)
{
    // The mask drops the modifier bits: 0x01000005 gives key 5 here and modifiers 0x01000000
    // below.
    if (code != APX::eEventKeyDown || !data || (data->key & kKeyCodeMask) != kKeyReturn)
        return false;
    const tSignalData signal{data->key & kModifierMask, uint8_t(data->first), false};
    if (m_keyActivation == eKeyActivationClicked)
        m_sigClicked.emit(&signal);
    else if (m_keyActivation == eKeyActivationClickedAlternate)
        m_sigClickedAlternate.emit(&signal);
    // The key counts as handled even when m_keyActivation selects neither signal.
    return true;
}

} // namespace ZQ::WDG
