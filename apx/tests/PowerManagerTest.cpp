// Sleep and wake through a private bus standing in for the system bus, with a small logind on it
// that hands out delay inhibitors as pipes: an inhibitor is held while its write end is open.

#include "zq/apx/Application.h"
#include "zq/apx/PowerManager.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ZQ::APX;

namespace {

// Only the part of the login1 interface these tests use. GDBus checks incoming calls against it,
// so Inhibit has to arrive with four strings, and its "h" result is an index into the descriptor
// list sent along with the reply.
constexpr const char* kLogindXml = R"(<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="h" direction="out"/>
    </method>
    <signal name="PrepareForSleep"><arg type="b"/></signal>
  </interface>
</node>)";

// Iterates the main context until the condition holds; the bound only stops a broken test.
bool waitFor(const std::function<bool()>& condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        // The iteration does not block, so the condition and the time limit are checked about once
        // a millisecond even when no source is ready.
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    return true;
}

// Runs on the same thread and main context as the code under test: Inhibit calls are answered only
// while a test iterates the context, which is why the tests wait with waitFor() instead of
// checking at once. GDBus holds the object's address as callback data, so it must stay where it
// was built.
class FakeLogind {
public:
    explicit FakeLogind(const std::string& address)
    {
        // A connection of its own, separate from the one the tested code opens.
        // MESSAGE_BUS_CONNECTION makes it register with the bus daemon; without that it could not
        // own a name.
        m_pConnection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kLogindXml, nullptr);
        static const GDBusInterfaceVTable vtable = {&FakeLogind::onMethodCall, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so a client that sees the name
        // can already call Inhibit.
        g_dbus_connection_register_object(m_pConnection, "/org/freedesktop/login1", node->interfaces[0],
                                          &vtable, this, nullptr, nullptr);
        g_dbus_node_info_unref(node);
        m_ownerId = g_bus_own_name_on_connection(
            m_pConnection, "org.freedesktop.login1", G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakeLogind*>(self)->m_bOwned = true; },
            nullptr, this, nullptr);
        // The name is granted asynchronously, and the callback above runs from this wait. A
        // manager built earlier could find no logind on the bus.
        waitFor([this] { return m_bOwned; });
    }
    ~FakeLogind()
    {
        g_bus_unown_name(m_ownerId);
        g_dbus_connection_close_sync(m_pConnection, nullptr, nullptr);
        g_object_unref(m_pConnection);
        // Only the read ends belong to this object; the write ends went out with the replies.
        for (const int fd : m_inhibitorReadEnds)
            close(fd);
    }

    // Broadcasts the signal, true before sleep and false after waking. It is delivered only when
    // the main context runs again, so the effect has to be waited for.
    void prepareForSleep(bool sleep)
    {
        g_dbus_connection_emit_signal(m_pConnection, nullptr, "/org/freedesktop/login1",
                                      "org.freedesktop.login1.Manager", "PrepareForSleep",
                                      g_variant_new("(b)", sleep), nullptr);
    }
    // How many inhibitors were taken, and how many of them are still held.
    size_t taken() const { return m_inhibitorReadEnds.size(); }
    size_t held() const
    {
        // Nothing is ever written to the pipes, so a poll without waiting returns 0 while a write
        // end is open and 1 once the last one is closed, since hang-up is reported without being
        // asked for. With two taken and one released the count is 1.
        size_t count = 0;
        for (const int fd : m_inhibitorReadEnds) {
            pollfd p{fd, POLLIN, 0};
            count += poll(&p, 1, 0) == 0 ? 1 : 0;
        }
        return count;
    }
    // One entry for each Inhibit call, in the order of the calls.
    std::vector<std::string> whats;
    std::vector<std::string> modes;

private:
    static void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<FakeLogind*>(data);
        const gchar *what, *who, *why, *mode;
        // The "&s" strings point into parameters and are not freed here; the vectors below store
        // copies.
        g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
        self->whats.push_back(what);
        self->modes.push_back(mode);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        self->m_inhibitorReadEnds.push_back(ends[0]);
        GUnixFDList* fds = g_unix_fd_list_new_from_array(&ends[1], 1); // takes the write end
        // The 0 is the position of the write end in fds. The unref below gives up this function's
        // share of the list, so the fake keeps no write end open; otherwise held() would never
        // fall.
        g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0), fds);
        g_object_unref(fds);
    }

    GDBusConnection* m_pConnection = nullptr;
    guint m_ownerId = 0;
    bool m_bOwned = false;
    std::vector<int> m_inhibitorReadEnds;
};

class SleepRecordingApp : public Application {
public:
    void onSystemSleep() override { events.push_back("sleep"); }
    void onSystemWake() override { events.push_back("wake"); }
    std::vector<std::string> events;
};

// Gives each test a fresh private bus with the fake logind on it. Managers must be created after
// SetUp, because the address is taken from the environment when the system bus is connected.
class PowerManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pBus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(m_pBus);
        const char* address = g_test_dbus_get_bus_address(m_pBus);
        ASSERT_NE(address, nullptr);
        g_setenv("DBUS_SYSTEM_BUS_ADDRESS", address, TRUE);
        logind = std::make_unique<FakeLogind>(address);
    }
    void TearDown() override
    {
        // The fake closes its connection while the bus daemon is still running, so it goes first.
        logind.reset();
        g_test_dbus_down(m_pBus);
        g_object_unref(m_pBus);
        g_unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    std::unique_ptr<FakeLogind> logind;

private:
    GTestDBus* m_pBus = nullptr;
};

TEST_F(PowerManagerTest, SleepAndWakeReachTheApplicationWhileTheInhibitorFollows)
{
    SleepRecordingApp app;
    // A held inhibitor shows that the application has reached the fake, so the signal sent next
    // has a listener.
    ASSERT_TRUE(waitFor([&] { return logind->held() == 1; }));
    EXPECT_EQ(logind->whats, std::vector<std::string>{"sleep"});
    EXPECT_EQ(logind->modes, std::vector<std::string>{"delay"});

    logind->prepareForSleep(true);
    ASSERT_TRUE(waitFor([&] { return logind->held() == 0; })) << "inhibitor kept while going to sleep";
    // There is no further wait here: by the time the inhibitor is released, the sleep handler must
    // already have run.
    EXPECT_EQ(app.events, std::vector<std::string>{"sleep"});

    logind->prepareForSleep(false);
    // taken() == 2 shows that waking takes a new inhibitor.
    ASSERT_TRUE(waitFor([&] { return logind->held() == 1 && logind->taken() == 2; }));
    EXPECT_EQ(app.events, (std::vector<std::string>{"sleep", "wake"}));
}

TEST_F(PowerManagerTest, ALaterManagersFunctionsReplaceTheEarlierOnes)
{
    int earlier = 0, later = 0;
    auto first = std::make_unique<PowerManager>([&] { ++earlier; }, nullptr);
    auto second = std::make_unique<PowerManager>([&] { ++later; }, nullptr);
    // Each manager takes an inhibitor of its own, even though they share one set of functions.
    ASSERT_TRUE(waitFor([&] { return logind->held() == 2; }));
    first.reset(); // leaves the functions of the later manager in place
    ASSERT_TRUE(waitFor([&] { return logind->held() == 1; }));

    logind->prepareForSleep(true);
    ASSERT_TRUE(waitFor([&] { return logind->held() == 0; }));
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(later, 1);
}

TEST_F(PowerManagerTest, NoFunctionOfADestroyedManagerIsCalled)
{
    const auto mustNotRun = [] { FAIL() << "called after its manager was destroyed"; };
    {
        PowerManager destroyedWhileConnecting(mustNotRun, mustNotRun);
        // Runs what is ready and stops as soon as nothing is, so the manager can be destroyed with
        // replies from the bus still outstanding.
        while (g_main_context_iteration(nullptr, FALSE)) { // starts connecting
        }
    }
    int earlier = 0;
    auto first = std::make_unique<PowerManager>([&] { ++earlier; }, [&] { ++earlier; });
    {
        // Built after first, so its functions replace the counting ones. Its end must not bring
        // those back.
        PowerManager last(mustNotRun, mustNotRun);
        ASSERT_TRUE(waitFor([&] { return logind->held() == 2; }));
    }
    ASSERT_TRUE(waitFor([&] { return logind->held() == 1; }));
    // The remaining manager still follows sleep and wake with its inhibitor, from 1 to 0 and back
    // to 1, though no function is left to call.
    logind->prepareForSleep(true);
    ASSERT_TRUE(waitFor([&] { return logind->held() == 0; }));
    logind->prepareForSleep(false);
    ASSERT_TRUE(waitFor([&] { return logind->held() == 1; }));
    EXPECT_EQ(earlier, 0); // replaced, then dropped with the last manager
}

TEST(PowerManagerWithoutBusTest, WithoutASystemBusNothingHappens)
{
    g_setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zq-system-bus", TRUE);
    {
        SleepRecordingApp app;
        // At least 50 ms of main loop, time for the failed connection to be reported.
        for (int i = 0; i < 50; ++i) {
            g_main_context_iteration(nullptr, FALSE);
            g_usleep(1000);
        }
        EXPECT_TRUE(app.events.empty());
    }
    // The main loop gets no turn between construction and destruction, so whatever was started is
    // still pending when the manager goes.
    PowerManager destroyedAtOnce(nullptr, nullptr);
    g_unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

} // namespace
