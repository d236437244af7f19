#pragma once
// The platform half of Message::show: runs one modal message box that is already worked out.

#include <cstddef>
#include <string>
#include <vector>

#include "zq/fnd/Message.h"
#include "zq/fnd/PlatformString.h"

namespace ZQ::FND::DETAIL {

struct MessageBoxButton {
    std::string title;
    Message::eButton tag;
};

struct MessageBoxRequest {
    PlatformString message;     // the bold first line
    PlatformString informative; // the text below it
    std::vector<MessageBoxButton> buttons;
    std::size_t defaultIndex; // into buttons
    Message::eIcon icon;
};

// Returns the tag of the pressed button; without a display, or off the main thread, writes
// the texts to standard error and returns the default button's tag.
Message::eButton runMessageBox(const MessageBoxRequest& request);

} // namespace ZQ::FND::DETAIL
