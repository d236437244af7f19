#pragma once
// The application class of widget-toolkit programs: the framework's application as it stands.

#include "zq/apx/Application.h"

namespace ZQ::WDG {

class App : public APX::Application {};

} // namespace ZQ::WDG
