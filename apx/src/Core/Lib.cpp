#include "zq/apx/Lib.h"

#include "Core/PlatformToolkit.h"
#include "zq/apx/CursorManager.h"
#include "zq/apx/HMenu.h"
#include "zq/apx/Keys.h"

namespace ZQ::APX {

bool Lib::s_bInitialized = false;
bool Lib::s_bInit = false;

bool Lib::init()
{
    try {
        // The key tables read the layout of the display the toolkit opens.
        DETAIL::startPlatformToolkit();
        DETAIL::Keys::init();
        CursorManager::init();
        HMenu::s_bInit = true;
        s_bInit = true;
        s_bInitialized = true;
        return true;
    } catch (...) {
        deInit();
        return false;
    }
}

void Lib::deInit()
{
    s_bInit = false;
    CursorManager::deInit();
    HMenu::s_bInit = false;
    s_bInitialized = false;
}

} // namespace ZQ::APX
