#pragma once
// A started widget toolkit whose default sheet is the wizard test sheet; stopped with the object.

#include "support/WizardTestSheet.h"

#include "zq/wdg/Lib.h"
#include "zq/wdg/StyleSheetManager.h"

namespace ZQ::TEST {

class WizardToolkit {
public:
    WizardToolkit()
    {
        m_started = WDG::Lib::init();
        if (m_started)
            WDG::StyleSheetManager::get()->getDefaultSheet().createDirect(kWizardTestSheet);
    }
    ~WizardToolkit()
    {
        if (m_started)
            WDG::Lib::deInit();
    }
    WizardToolkit(const WizardToolkit&) = delete;
    WizardToolkit& operator=(const WizardToolkit&) = delete;

    bool started() const { return m_started; }

private:
    bool m_started = false;
};

} // namespace ZQ::TEST
