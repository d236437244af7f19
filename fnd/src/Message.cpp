#include "zq/fnd/Message.h"

#include "MessageBoxOSImpl.h"
#include "zq/fnd/Application.h"
#include "zq/fnd/GetTextDomain.h"

#include <mutex>

namespace ZQ::FND {

Message::ShowMessageFunctor Message::s_showMessageFunctor;

namespace {

struct ButtonSpec {
    const char* title;
    Message::eButton tag;
};

struct ButtonSet {
    ButtonSpec buttons[3];
    std::size_t count;
};

// Indexed by eType.
const ButtonSet kButtonSets[] = {
    {{{"OK", Message::eButtonOK}}, 1},
    {{{"OK", Message::eButtonOK}, {"Cancel", Message::eButtonCancel}}, 2},
    {{{"Yes", Message::eButtonYes}, {"No", Message::eButtonNo}}, 2},
    {{{"Yes", Message::eButtonYes}, {"No", Message::eButtonNo}, {"Cancel", Message::eButtonCancel}}, 3},
    {{{"Retry", Message::eButtonRetry}, {"Cancel", Message::eButtonCancel}}, 2},
    {{{"Abort", Message::eButtonAbort}, {"Retry", Message::eButtonRetry}, {"Ignore", Message::eButtonIgnore}},
     3},
};

// Translated in the library's domain "lib"; without a catalogue the English title stands. The
// domain caches what it hands out, and a failing assertion may show a box on any thread.
std::string buttonTitle(const char* english)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    return GetLibraryTextDomain().get(english);
}

} // namespace

Message::eButton Message::show(const CharSequence<char>& text, eType type, eButton defaultButton, eIcon icon,
                               const char* title)
{
    if (s_showMessageFunctor)
        return s_showMessageFunctor(text, type, defaultButton, icon, title);
    if (type < eTypeOK || type > eTypeAbortRetryIgnore)
        return defaultButton;

    DETAIL::MessageBoxRequest request{
        PlatformString(CharSequence<char>(title ? title : Application::s_pAppName)),
        PlatformString(text),
        {},
        0,
        icon};
    const ButtonSet& set = kButtonSets[type];
    for (std::size_t i = 0; i < set.count; ++i) {
        request.buttons.push_back({buttonTitle(set.buttons[i].title), set.buttons[i].tag});
        // The tags of one set are distinct, and eButtonNone is no button's tag.
        if (set.buttons[i].tag == defaultButton)
            request.defaultIndex = i;
    }
    return DETAIL::runMessageBox(request);
}

} // namespace ZQ::FND
