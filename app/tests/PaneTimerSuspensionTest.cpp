// The wizard under the quit question: its pane's timers are held, so it neither polls the worker
// nor changes page until the question is answered, and then goes on where it stood.

#include "PaneTimerSuspension.h"

#include "support/WizardFixture.h"

namespace ZQ::TEST {
namespace {

using PaneTimerSuspensionTest = WizardFixture;

TEST_F(PaneTimerSuspensionTest, WizardDoesNotPollWhileHeldAndResumesAfterwards)
{
    m_fake.connectNormal = {true};
    m_fake.installed = {"1.4.4", "1.4.4", "1.4.5"};
    start();
    m_wizard->onAction();
    ASSERT_EQ(m_wizard->getState(), UpdateWizardMainWidget::eUpdating);
    m_pane->tick();

    {
        PaneTimerSuspension suspension(&m_pane->pane());
        m_fake.finishWorker(1);
        const auto callsBefore = m_fake.calls.size();
        for (int i = 0; i < 10; ++i)
            m_pane->tick();
        EXPECT_EQ(m_wizard->getState(), UpdateWizardMainWidget::eUpdating);
        EXPECT_EQ(m_fake.calls.size(), callsBefore) << "the wizard reconnected under the question";
    }

    m_pane->tick();
    EXPECT_EQ(m_wizard->getState(), UpdateWizardMainWidget::eUpdateSuccessful);
}

} // namespace
} // namespace ZQ::TEST
