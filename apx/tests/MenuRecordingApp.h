#pragma once
// An application that records the commands and menu openings it receives and, when told to,
// refuses one command when asked to validate it (then it handles every validation).

#include "zq/apx/Application.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/HMenu.h"

#include <vector>

namespace ZQ::APX::TEST {

class MenuRecordingApp : public Application {
public:
    bool onEvent(unsigned code, EventData* data) override
    {
        if (code == eEventCommand)
            commands.push_back(static_cast<CommandEventData*>(data)->command);
        if (code == eEventMenuWillOpen)
            opened.push_back(static_cast<CommandValidationEventData*>(data)->menu->getPlatformMenu().get());
        if (code == eEventValidateCommand && refused != 0) {
            auto* validation = static_cast<CommandValidationEventData*>(data);
            validation->menu->setItemEnabledId(validation->command, validation->command != refused);
            return true;
        }
        return Application::onEvent(code, data);
    }

    std::vector<int> commands;
    std::vector<const COCOA::Menu*> opened;
    int refused = 0; // 0: validation is left unhandled
};

} // namespace ZQ::APX::TEST
