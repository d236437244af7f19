/*
 * Bridges libusb hot-plug notifications to a handler by way of a queue held in a heap-allocated
 * State. onHotplug appends to the queue and wakes the main context; dispatchSource pumps libusb
 * and then hands the entries over one by one. The GSource owns the State and deletes it on
 * finalisation, while s_liveStates tells callbacks which States they may still touch. Where both
 * mutexes are needed, s_registryMutex is taken before queueMutex.
 */
#include "USB/Linux/HotplugSource.h"

#include "USB/Linux/LibUSB.h"

#include <glib.h>

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace ZQ::HWA2 {

struct HotplugSource::State {
    Handler handler;
    libusb_context* context = nullptr;
    libusb_hotplug_callback_handle callback = 0;
    GMainContext* mainContext = nullptr;
    GSource* source = nullptr;
    // Set by the destructor so that a dispatch loop still on the stack stops after the current
    // handler call.
    bool destroyed = false;
    std::map<int, gpointer> fdTags; // guarded by s_registryMutex

    std::mutex queueMutex; // taken last: never held while another lock is acquired
    std::deque<std::pair<USBDeviceOSHandle, bool>> queue;

    bool hasQueued()
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        return !queue.empty();
    }
};

namespace {

// Sources that libusb may still call into; its callbacks test membership before touching one.
std::mutex s_registryMutex;
std::set<HotplugSource::State*> s_liveStates;
bool s_notifiersInstalled = false;

// base must stay first: GLib allocates the record and passes it around as a GSource, and the
// callbacks cast that pointer back.
struct SourceRecord {
    GSource base;
    HotplugSource::State* state;
};

void addFd(HotplugSource::State* state, int fd, short events)
{
    // A descriptor can come twice: listed by libusb_get_pollfds in create, then announced by a
    // notifier that was waiting for the registry lock. A second add would overwrite the first tag,
    // and onPollfdRemoved could then no longer remove that poll.
    if (state->fdTags.count(fd) == 0)
        state->fdTags[fd] = g_source_add_unix_fd(state->source, fd, static_cast<GIOCondition>(events));
}

void onPollfdAdded(int fd, short events, void*)
{
    std::lock_guard<std::mutex> lock(s_registryMutex);
    for (HotplugSource::State* state : s_liveStates)
        addFd(state, fd, events);
}

void onPollfdRemoved(int fd, void*)
{
    std::lock_guard<std::mutex> lock(s_registryMutex);
    for (HotplugSource::State* state : s_liveStates) {
        const auto found = state->fdTags.find(fd);
        if (found != state->fdTags.end()) {
            g_source_remove_unix_fd(state->source, found->second);
            state->fdTags.erase(found);
        }
    }
}

int LIBUSB_CALL onHotplug(libusb_context*, libusb_device* device, libusb_hotplug_event event, void* userData)
{
    auto* state = static_cast<HotplugSource::State*>(userData);
    std::lock_guard<std::mutex> lock(s_registryMutex);
    // Only the address is compared here, so a State already deleted is not read.
    if (s_liveStates.count(state) == 0)
        return 0;
    {
        std::lock_guard<std::mutex> queueLock(state->queueMutex);
        state->queue.emplace_back(USBDeviceOSHandle(device), event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
    }
    // The poll has no timeout of its own, so without this the context could sleep on after another
    // thread queued an event.
    g_main_context_wakeup(state->mainContext);
    return 0;
}

gboolean prepareSource(GSource* source, gint* timeout)
{
    *timeout = -1;
    return reinterpret_cast<SourceRecord*>(source)->state->hasQueued();
}

gboolean checkSource(GSource* source)
{
    // GLib dispatches on its own when one of the descriptors is ready.
    return reinterpret_cast<SourceRecord*>(source)->state->hasQueued();
}

gboolean dispatchSource(GSource* source, GSourceFunc, gpointer)
{
    HotplugSource::State* state = reinterpret_cast<SourceRecord*>(source)->state;
    timeval zero = {0, 0};
    // The zero timeout keeps the main loop from blocking; hot-plug events handled here land in the
    // queue drained just below.
    libusb_handle_events_timeout_completed(state->context, &zero, nullptr);
    // The handler may destroy the watch; the state lives until the source is finalised.
    while (!state->destroyed) {
        std::pair<USBDeviceOSHandle, bool> event;
        {
            std::lock_guard<std::mutex> lock(state->queueMutex);
            if (state->queue.empty())
                break;
            event = std::move(state->queue.front());
            state->queue.pop_front();
        }
        // Called with no lock held, because a handler that destroys the watch enters the
        // destructor, which takes both mutexes.
        state->handler(event.first, event.second);
    }
    return G_SOURCE_CONTINUE;
}

void finalizeSource(GSource* source)
{
    delete reinterpret_cast<SourceRecord*>(source)->state;
}

GSourceFuncs s_sourceFuncs = {prepareSource, checkSource, dispatchSource, finalizeSource, nullptr, nullptr};

} // namespace

std::unique_ptr<HotplugSource> HotplugSource::create(Handler handler)
{
    libusb_context* context = LibUSB::context();
    if (!context || !libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG))
        return nullptr;
    auto* state = new State;
    state->handler = std::move(handler);
    state->context = context;
    state->source = g_source_new(&s_sourceFuncs, sizeof(SourceRecord));
    reinterpret_cast<SourceRecord*>(state->source)->state = state;
    g_source_set_name(state->source, "ZQ USB hot-plug");
    state->mainContext = g_main_context_ref_thread_default();
    std::unique_ptr<HotplugSource> result(new HotplugSource(state));

    const libusb_pollfd** pollfds = libusb_get_pollfds(context);
    {
        std::lock_guard<std::mutex> lock(s_registryMutex);
        // A libusb context holds one pair of notifiers, so they are installed once and serve every
        // live State.
        if (!s_notifiersInstalled) {
            libusb_set_pollfd_notifiers(context, &onPollfdAdded, &onPollfdRemoved, nullptr);
            s_notifiersInstalled = true;
        }
        for (const libusb_pollfd** p = pollfds; p && *p; ++p)
            addFd(state, (*p)->fd, (*p)->events);
        // Must precede registration, which calls onHotplug for the present devices: a State not
        // yet in the set would lose them. The lock is released before that call because onHotplug
        // takes it.
        s_liveStates.insert(state);
    }
    libusb_free_pollfds(pollfds);
    g_source_attach(state->source, state->mainContext);

    // Present devices are queued during this call and ignored later as already seen.
    const int registered = libusb_hotplug_register_callback(
        context,
        static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                          LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
        LIBUSB_HOTPLUG_ENUMERATE, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
        LIBUSB_HOTPLUG_MATCH_ANY, &onHotplug, state, &state->callback);
    if (registered != LIBUSB_SUCCESS) {
        // Zero tells the destructor of result, which undoes the rest, that there is nothing to
        // deregister.
        state->callback = 0;
        return nullptr;
    }
    return result;
}

HotplugSource::~HotplugSource()
{
    State* state = m_state;
    state->destroyed = true;
    if (state->callback)
        libusb_hotplug_deregister_callback(state->context, state->callback);
    // Receives the queued handles so that they are destroyed after both locks are released.
    std::deque<std::pair<USBDeviceOSHandle, bool>> dropped;
    {
        std::lock_guard<std::mutex> lock(s_registryMutex);
        s_liveStates.erase(state);
        std::lock_guard<std::mutex> queueLock(state->queueMutex);
        dropped.swap(state->queue);
    }
    // Copied out because g_source_unref may delete the State.
    GMainContext* mainContext = state->mainContext;
    g_source_destroy(state->source);
    g_source_unref(state->source); // finalises the state unless a dispatch is running
    g_main_context_unref(mainContext);
}

} // namespace ZQ::HWA2
