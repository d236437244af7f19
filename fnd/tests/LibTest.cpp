/*
 * Checks starting and stopping the library's global services by looking at their static flags. One
 * helper turns those flags into a six-character string, so a single comparison shows which
 * services run and which do not. All of this state belongs to the process, so the fixture shuts
 * the library down after each test.
 */
#include "zq/fnd/Lib.h"
#include "zq/fnd/Application.h"
#include "zq/fnd/Assertion.h"
#include "zq/fnd/Authentication.h"
#include "zq/fnd/DeviceNotification.h"
#include "zq/fnd/FileTypeManager.h"
#include "zq/fnd/SystemInfo.h"
#include "zq/fnd/TLS.h"
#include "zq/fnd/VolumeManager.h"
#include "zq/fnd/ZQDeviceNotificationListener.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZQ::FND;

namespace {

constexpr uint32_t kQPX3 = 0x51505833;

// Whether each service is running, in start-up order.
std::string runningServices()
{
    std::string running;
    running += TLS::m_bIsInit ? "T" : "-";
    // No flag is read for this service; having a first standard type counts as running.
    running += FileTypeManager::getStdType(FileTypeManager::eStdFileType(0)) ? "F" : "-";
    // Both the flag and the listener must be there, so a half-started service shows as "-".
    running += DeviceNotification::m_bInit && ZQDeviceNotificationListener::s_pNSListener ? "D" : "-";
    running += VolumeManager::s_bInit ? "V" : "-";
    running += Authentication::s_bInited ? "A" : "-";
    running += Lib::s_bInitialized ? "L" : "-";
    return running;
}

struct LibFixture : ::testing::Test {
    void TearDown() override
    {
        // Runs even when an ASSERT has left the test early, and does no harm if the test has
        // already shut the library down.
        Lib::deInit();
        Assertion::s_bThrowException = false;
    }
};

} // namespace

TEST_F(LibFixture, DeInitWithoutInitDoesNothing)
{
    Lib::deInit();
    EXPECT_EQ(runningServices(), "------");
}

TEST_F(LibFixture, InitDeInitInitRestartsEveryService)
{
    ASSERT_TRUE(Lib::init(FileTypeMacMagic(kQPX3), "OSKARA T3 UPDATER"));
    EXPECT_EQ(runningServices(), "TFDVAL");
    EXPECT_STREQ(Application::s_pAppName, "OSKARA T3 UPDATER");
    EXPECT_EQ(Application::s_appSignature.value, kQPX3);
    EXPECT_GE(SystemInfo::s_uNumberOfProcessingUnits, 1u);
    EXPECT_EQ(DeviceNotification::m_collListeners.size(), 1u); // the volume manager's helper

    Lib::deInit();
    EXPECT_EQ(runningServices(), "------");
    EXPECT_TRUE(DeviceNotification::m_collListeners.empty());

    ASSERT_TRUE(Lib::init(FileTypeMacMagic(kQPX3), nullptr));
    EXPECT_EQ(runningServices(), "TFDVAL");
    EXPECT_STREQ(Application::s_pAppName, "OSKARA T3 UPDATER"); // a null name keeps the old one
}

TEST_F(LibFixture, ASecondInitFailsTheAssertionAtLine59)
{
    ASSERT_TRUE(Lib::init(FileTypeMacMagic(kQPX3), "OSKARA T3 UPDATER"));
    // Makes the failed assertion arrive as an exception the test can inspect.
    Assertion::s_bThrowException = true;
    try {
        Lib::init(FileTypeMacMagic(kQPX3), "again");
        ADD_FAILURE() << "no assertion";
    } catch (const Assertion::exception& failure) {
        EXPECT_EQ(failure.line(), 59);
        EXPECT_STREQ(failure.file(), "fnd/src/Common/Init_FND");
        EXPECT_EQ(failure.text(), nullptr);
    }
    // The refused call must change nothing: "again" is not stored and the running services stay
    // up.
    EXPECT_STREQ(Application::s_pAppName, "OSKARA T3 UPDATER");
    EXPECT_EQ(runningServices(), "TFDVAL");
}

TEST_F(LibFixture, WithoutDeviceNotificationsTheVolumesStillStart)
{
    Lib::s_bInitializeDeviceNotifications = false;
    const bool started = Lib::init(FileTypeMacMagic(kQPX3), "x");
    // Restored before the ASSERT, because a failing ASSERT returns at once and would leave later
    // tests without device notifications.
    Lib::s_bInitializeDeviceNotifications = true;
    ASSERT_TRUE(started);
    EXPECT_EQ(runningServices(), "TF-VAL");
}
