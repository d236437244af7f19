/*
 * Starts the toolkit, key tables, menus, cursors and asynchronous events in that order; shutdown
 * undoes all but the toolkit in reverse.
 */
#include "zq/apx/Lib.h"

#include "Core/PlatformToolkit.h"
#include "zq/apx/AsyncEventTargetImpl.h"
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
        HMenu::s_bInit = true;
        s_bInit = true;
        CursorManager::init();
        AsyncEventTargetImpl::init(false);
        s_bInitialized = true;
        return true;
    } catch (...) {
        // May run after any step above has thrown, so each deInit called there has to cope with a
        // part that did not start.
        deInit();
        return false;
    }
}

void Lib::deInit()
{
    AsyncEventTargetImpl::deInit();
    CursorManager::deInit();
    s_bInit = false;
    HMenu::s_bInit = false;
    DETAIL::Keys::s_APXToVKey.clear();
    s_bInitialized = false;
}

} // namespace ZQ::APX
