// Sleep and wake from logind over the system bus: its PrepareForSleep signal, with a delay inhibitor
// held while the application runs, so the system waits for the sleep hook before it sleeps. The
// inhibitor is released once the hook has run and taken again after waking. The bus is reached
// asynchronously, on a connection of our own, once the main loop runs (a program that never runs
// it, such as a headless test, never touches the bus); without a system bus nothing happens.
// Every pending call is cancelled with the manager, so no answer reaches a manager that is gone.

#include "zq/apx/PowerManager.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

namespace ZQ::APX {

namespace {
constexpr const char* kLogin1 = "org.freedesktop.login1";
constexpr const char* kLogin1Path = "/org/freedesktop/login1";
constexpr const char* kLogin1Manager = "org.freedesktop.login1.Manager";

// False for a cancelled call: then the manager that started it is gone and must not be touched.
bool succeeded(GError* error)
{
    if (error == nullptr)
        return true;
    g_error_free(error);
    return false;
}
} // namespace

struct PowerManager::OSImpl {
    OSImpl();
    ~OSImpl();

    static gboolean connect(gpointer self);
    static void onConnected(GObject* source, GAsyncResult* result, gpointer self);
    static void onPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                  GVariant* parameters, gpointer self);
    static void onInhibited(GObject* source, GAsyncResult* result, gpointer self);
    void takeInhibitor();
    void releaseInhibitor();

    guint m_connectSource = 0;
    GCancellable* m_pCancellable = g_cancellable_new();
    GDBusConnection* m_pConnection = nullptr;
    guint m_signalSubscription = 0;
    int m_inhibitorFd = -1;
    bool m_bSleeping = false;
};

PowerManager::OSImpl::OSImpl() : m_connectSource(g_idle_add(&connect, this)) {}

PowerManager::OSImpl::~OSImpl()
{
    if (m_connectSource != 0)
        g_source_remove(m_connectSource);
    g_cancellable_cancel(m_pCancellable);
    if (m_pConnection != nullptr) {
        g_dbus_connection_signal_unsubscribe(m_pConnection, m_signalSubscription);
        g_dbus_connection_close(m_pConnection, nullptr, nullptr, nullptr);
        g_object_unref(m_pConnection);
    }
    releaseInhibitor();
    g_object_unref(m_pCancellable);
}

gboolean PowerManager::OSImpl::connect(gpointer data)
{
    auto* self = static_cast<OSImpl*>(data);
    self->m_connectSource = 0;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
    if (address != nullptr)
        g_dbus_connection_new_for_address(
            address,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, self->m_pCancellable, &onConnected, self);
    g_free(address);
    return G_SOURCE_REMOVE;
}

void PowerManager::OSImpl::onConnected(GObject*, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
    if (!succeeded(error))
        return;
    auto* self = static_cast<OSImpl*>(data);
    self->m_pConnection = connection;
    self->m_signalSubscription = g_dbus_connection_signal_subscribe(
        connection, kLogin1, kLogin1Manager, "PrepareForSleep", kLogin1Path, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &onPrepareForSleep, self, nullptr);
    self->takeInhibitor();
}

void PowerManager::OSImpl::takeInhibitor()
{
    const gchar* who = g_get_prgname() != nullptr ? g_get_prgname() : "application";
    g_dbus_connection_call_with_unix_fd_list(
        m_pConnection, kLogin1, kLogin1Path, kLogin1Manager, "Inhibit",
        g_variant_new("(ssss)", "sleep", who, "Closing what does not survive sleep", "delay"),
        G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, m_pCancellable, &onInhibited, this);
}

void PowerManager::OSImpl::onInhibited(GObject* source, GAsyncResult* result, gpointer data)
{
    GUnixFDList* fds = nullptr;
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), &fds, result, &error);
    if (!succeeded(error))
        return;
    auto* self = static_cast<OSImpl*>(data);
    gint32 index = -1;
    g_variant_get(reply, "(h)", &index);
    const int fd = fds != nullptr ? g_unix_fd_list_get(fds, index, nullptr) : -1;
    self->releaseInhibitor();
    // An answer that arrives after the system began to sleep would only hold it up.
    if (self->m_bSleeping) {
        if (fd >= 0)
            close(fd);
    } else {
        self->m_inhibitorFd = fd;
    }
    if (fds != nullptr)
        g_object_unref(fds);
    g_variant_unref(reply);
}

void PowerManager::OSImpl::releaseInhibitor()
{
    if (m_inhibitorFd >= 0)
        close(m_inhibitorFd);
    m_inhibitorFd = -1;
}

void PowerManager::OSImpl::onPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                             const gchar*, GVariant* parameters, gpointer data)
{
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
        return;
    auto* self = static_cast<OSImpl*>(data);
    gboolean goingToSleep = FALSE;
    g_variant_get(parameters, "(b)", &goingToSleep);
    self->m_bSleeping = goingToSleep;
    if (goingToSleep) {
        systemWillSleep();
        self->releaseInhibitor(); // lets the system go to sleep
    } else {
        systemHasPoweredOn();
        self->takeInhibitor();
    }
}

void PowerManager::createOSImpl()
{
    m_pOSImpl = new OSImpl;
}

void PowerManager::destroyOSImpl()
{
    delete m_pOSImpl;
    m_pOSImpl = nullptr;
}

} // namespace ZQ::APX
