/*
 * Checks how a module and its application start, fail and shut down. The two subclasses append a
 * line to g_log for each call of interest, and the tests compare the whole log, so a wrong order
 * fails as surely as a missing call. The modules delete the applications attached to them, which
 * is why those are made with new and not deleted here.
 */
#include "zq/apx/AppModule.h"
#include "zq/apx/Application.h"
#include "zq/apx/ResourceFacade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZQ::APX;

namespace {

std::vector<std::string> g_log;

class LoggingApp : public Application {
public:
    explicit LoggingApp(bool initResult = true) : m_initResult(initResult) {}
    ~LoggingApp() override { g_log.push_back("delete"); }
    bool init() override
    {
        g_log.push_back("init");
        return m_initResult;
    }
    void deInit(bool force) override { g_log.push_back(force ? "deInit(true)" : "deInit(false)"); }
    void setModuleOwner(AppModule* owner) override
    {
        g_log.push_back(owner ? "owner" : "no owner");
        // The base class has to see the call as well, because the tests read the owner back with
        // getModuleOwner().
        Application::setModuleOwner(owner);
    }

private:
    bool m_initResult;
};

class TestModule : public AppModule {
public:
    explicit TestModule(bool initResult = true) : m_initResult(initResult) {}
    bool init() override
    {
        g_log.push_back("module init");
        return m_initResult;
    }
    void deInit(bool initResult) override
    {
        g_log.push_back(initResult ? "module deInit(true)" : "module deInit(false)");
        // Destroying the application here places its own deInit, "no owner" and "delete" lines
        // behind the module's line in the log.
        destroyApplication();
    }

private:
    bool m_initResult;
};

class AppModuleTest : public ::testing::Test {
protected:
    // The log is a global and would otherwise carry lines over from the test before.
    void SetUp() override { g_log.clear(); }
};

TEST_F(AppModuleTest, FirstModuleStaysCurrentAndLeavesNoDanglingCurrentModule)
{
    EXPECT_EQ(nullptr, AppModule::getCurrentModule());
    EXPECT_FALSE(DETAIL::AppModuleStartup::init());
    EXPECT_EQ(nullptr, Application::getApplication());
    {
        // The module built first becomes the current one and the second does not replace it. Both
        // go at the end of the block, after which neither a current module nor an application may
        // remain.
        TestModule first;
        TestModule second;
        EXPECT_EQ(&first, AppModule::getCurrentModule());
        EXPECT_EQ(nullptr, Application::getApplication());
        auto* app = new LoggingApp;
        ASSERT_TRUE(second.attachApplication(app));
        EXPECT_EQ(nullptr, Application::getApplication()); // attached to a module that is not current
        ASSERT_TRUE(first.attachApplication(new LoggingApp));
        EXPECT_NE(nullptr, Application::getApplication());
        EXPECT_NE(app, Application::getApplication());
    }
    EXPECT_EQ(nullptr, AppModule::getCurrentModule());
    EXPECT_EQ(nullptr, Application::getApplication());
}

TEST_F(AppModuleTest, SecondAttachIsRefusedWithoutStartingTheNewApplication)
{
    TestModule module;
    auto* app = new LoggingApp;
    ASSERT_TRUE(module.attachApplication(app));
    EXPECT_EQ(&module, app->getModuleOwner());
    // This one lives on the stack, so a refused attach must leave its ownership with the caller.
    LoggingApp other;
    // Dropping the lines of the first attach lets the empty log prove that the refused application
    // saw neither "owner" nor "init".
    g_log.clear();
    EXPECT_FALSE(module.attachApplication(&other));
    EXPECT_EQ(std::vector<std::string>{}, g_log);
    EXPECT_EQ(app, module.getApplication());
    EXPECT_EQ(nullptr, other.getModuleOwner());
}

TEST_F(AppModuleTest, FailedApplicationStartStaysAttachedUntilTheModuleGoes)
{
    {
        TestModule module;
        auto* app = new LoggingApp(false);
        EXPECT_FALSE(module.attachApplication(app));
        EXPECT_EQ(app, module.getApplication());
        // The owner is set before init() runs, and a failed init() is followed by deInit(false) at
        // once. The application stays attached, so it gets a second deInit when the module goes.
        EXPECT_EQ((std::vector<std::string>{"owner", "init", "deInit(false)"}), g_log);
        g_log.clear();
    }
    // The module's init result (false, never started) goes to the application's deInit.
    EXPECT_EQ((std::vector<std::string>{"deInit(false)", "no owner", "delete"}), g_log);
}

TEST_F(AppModuleTest, StartupRunsTheModuleAndShutdownPassesItsInitResult)
{
    for (const bool initResult : {true, false}) {
        // SetUp() runs once per test, not per round, so the log is cleared here.
        g_log.clear();
        TestModule module(initResult);
        static const char kBytes[] = "override";
        // Puts an entry into the override table, so that finding it empty at the end shows that
        // the shutdown clears it.
        ResourceFacade::g_theResourceMap.types[ResourceFacade::fourCharCode("TEST")][1] = {kBytes, 8};
        EXPECT_EQ(initResult, DETAIL::AppModuleStartup::init());
        EXPECT_EQ(initResult, module.getInitResult());
        ASSERT_TRUE(module.attachApplication(new LoggingApp));
        // The module's deInit runs even after a failed init; only the flag it receives differs.
        DETAIL::AppModuleStartup::deInit();
        const std::string result = initResult ? "(true)" : "(false)";
        EXPECT_EQ((std::vector<std::string>{"module init", "owner", "init", "module deInit" + result,
                                            "deInit" + result, "no owner", "delete"}),
                  g_log);
        EXPECT_EQ(nullptr, module.getApplication());
        EXPECT_TRUE(ResourceFacade::g_theResourceMap.types.empty());
    }
}

} // namespace
