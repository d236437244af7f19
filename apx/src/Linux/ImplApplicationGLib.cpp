// The main-thread task queue on the GLib default main context: delayed tasks are timeouts, tasks
// for the main thread idle sources, both added from any thread and dispatched by the main loop.

#include "Application/ImplApplication.h"

#include <gtk/gtk.h>

namespace ZQ::APX::DETAIL {

struct ImplApplication::DelayedTask {
    ImplApplication* owner;
    TimerHandle id;
    std::function<void()> fn;
};

namespace {

gboolean runOnce(gpointer fn)
{
    (*static_cast<std::function<void()>*>(fn))();
    return G_SOURCE_REMOVE;
}

void deleteFunction(gpointer fn)
{
    delete static_cast<std::function<void()>*>(fn);
}

guint delayInMilliseconds(std::chrono::microseconds delay)
{
    if (delay.count() <= 0)
        return 0;
    // Rounded up, so a task never runs before its time.
    const auto ms = (delay.count() + 999) / 1000;
    return ms > G_MAXUINT ? G_MAXUINT : static_cast<guint>(ms);
}

gboolean terminateNow(gpointer)
{
    if (gtk_main_level() > 0)
        gtk_main_quit();
    return G_SOURCE_REMOVE;
}

} // namespace

ImplApplication::~ImplApplication()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [id, source] : m_mapTimers)
        g_source_remove(source);
    m_mapTimers.clear();
}

TimerHandle ImplApplication::executeAfter(std::chrono::microseconds delay, std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TimerHandle id = m_nextTimerId++;
    auto* task = new DelayedTask{this, id, std::move(fn)};
    // The task cannot forget its id before it is stored: that needs the mutex held here.
    m_mapTimers[id] = g_timeout_add_full(
        G_PRIORITY_DEFAULT, delayInMilliseconds(delay),
        [](gpointer t) { return gboolean(runDelayedTask(t)); }, task,
        [](gpointer t) { delete static_cast<DelayedTask*>(t); });
    return id;
}

int ImplApplication::runDelayedTask(void* data)
{
    auto* task = static_cast<DelayedTask*>(data);
    task->fn();
    task->owner->forget(task->id);
    return G_SOURCE_REMOVE;
}

void ImplApplication::forget(TimerHandle id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapTimers.erase(id);
}

void ImplApplication::cancelTimer(TimerHandle timer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapTimers.find(timer);
    if (it == m_mapTimers.end())
        return;
    g_source_remove(it->second);
    m_mapTimers.erase(it);
}

void ImplApplication::executeOnMainThread(std::function<void()> fn)
{
    g_idle_add_full(G_PRIORITY_DEFAULT, &runOnce, new std::function<void()>(std::move(fn)), &deleteFunction);
}

void ImplApplication::postTerminate()
{
    g_idle_add_full(G_PRIORITY_DEFAULT, &terminateNow, nullptr, nullptr);
}

} // namespace ZQ::APX::DETAIL
