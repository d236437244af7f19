#pragma once
// The one modal message box of the system.

#include <functional>

#include "zq/fnd/CharSequence.h"

namespace ZQ::FND {

class Message {
public:
    // Button sets.
    enum eType {
        eTypeOK = 0,
        eTypeOKCancel = 1,
        eTypeYesNo = 2,
        eTypeYesNoCancel = 3,
        eTypeRetryCancel = 4,
        eTypeAbortRetryIgnore = 5,
    };
    // Button tags, and the result of show.
    enum eButton {
        eButtonOK = 0,
        eButtonCancel = 1,
        eButtonYes = 2,
        eButtonNo = 3,
        eButtonAbort = 4,
        eButtonRetry = 5,
        eButtonIgnore = 6,
        eButtonNone = 7,
    };
    // 0, 3 and 4 are informational; other values keep the platform's default look.
    enum eIcon {
        eIconNone = 0,
        eIconCritical = 1,
        eIconWarning = 2,
        eIconInformation = 3,
        eIconNote = 4,
    };

    using ShowMessageFunctor = std::function<eButton(const CharSequence<char>& text, eType type,
                                                     eButton defaultButton, eIcon icon, const char* title)>;
    // When set, show only calls it and returns its result.
    static ShowMessageFunctor s_showMessageFunctor;

    // Shows text below title (the application name when title is null) with the buttons of
    // type, and returns the tag of the pressed one. defaultButton is the one Return presses
    // (eButtonNone, or a tag the type lacks: the first button). An unknown type shows nothing
    // and returns defaultButton.
    static eButton show(const CharSequence<char>& text, eType type, eButton defaultButton, eIcon icon,
                        const char* title);
};

} // namespace ZQ::FND
