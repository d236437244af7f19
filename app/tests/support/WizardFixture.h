#pragma once
// The wizard built with the product's texts, its callbacks scripted, in a headless pane at the
// window's size under the id the application gives it, with the wizard test sheet loaded.

#include "support/FakeUpdateCallbacks.h"
#include "support/WizardToolkit.h"

#include "zq/app/UpdateWizardMainWidget.h"
#include "zq/testing/HeadlessWizardPane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ZQ::TEST {

inline std::shared_ptr<UpdateWizardMainWidget> makeWizard(const std::string& title = "OSKARA T3 UPDATER")
{
    return std::make_shared<UpdateWizardMainWidget>("Oskara T3", "PX3", "PX3", "Oskara T3 Updater", title,
                                                    "(c) 2026 Oskara", "1.5.0 (R219)", "Design: A. Lind, B. Roy",
                                                    "Firmware: C. Diaz", "Testing: D. Okafor, E. Sato",
                                                    "Thanks: F. Berg", "");
}

class WizardFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_toolkit.started()); }
    void TearDown() override { m_pane.reset(); }

    // Runs the wizard on the fake callbacks, then shows it in the pane, as the application does.
    void start()
    {
        m_fake.bind(*m_wizard);
        m_pane = std::make_unique<Testing::HeadlessWizardPane>(m_wizard);
    }
    // Shows the wizard without running it: the tree as constructed.
    void showUnrun() { m_pane = std::make_unique<Testing::HeadlessWizardPane>(m_wizard); }
    WDG::Widget& widget(const char* id)
    {
        WDG::Widget* found = m_pane->find(id);
        if (!found)
            throw std::runtime_error(std::string("no widget ") + id);
        return *found;
    }

    WizardToolkit m_toolkit;
    FakeUpdateCallbacks m_fake;
    std::shared_ptr<UpdateWizardMainWidget> m_wizard = makeWizard();
    std::unique_ptr<Testing::HeadlessWizardPane> m_pane;
};

} // namespace ZQ::TEST
