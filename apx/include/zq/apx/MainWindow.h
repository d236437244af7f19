#pragma once
// The window whose closing is the application's quitting: its close query is the quit query,
// its going away posts the quit, and drops onto it are the application's business.

#include "zq/apx/Window.h"

namespace ZQ::APX {

class MainWindow : public Window {
public:
    bool onEvent(unsigned code, EventData* data) override;
};

} // namespace ZQ::APX
