#pragma once
// Another process for the window tests, run while this process's main loop keeps serving X: a
// command run to its end, or one left running in the background (stopped with the object).

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace ZQ::APX::TEST {

class ExternalProcess {
public:
    // Starts argv; input, when given, is written to its standard input, which is then closed.
    explicit ExternalProcess(const std::vector<std::string>& argv, const std::string& input = {})
    {
        std::vector<gchar*> args;
        for (const auto& arg : argv)
            args.push_back(const_cast<gchar*>(arg.c_str()));
        args.push_back(nullptr);
        gint in = -1;
        m_bStarted = g_spawn_async_with_pipes(nullptr, args.data(), nullptr,
                                              GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL),
                                              nullptr, nullptr, &m_pid, &in, &m_out, nullptr, nullptr);
        if (!m_bStarted)
            return;
        if (!input.empty() && write(in, input.data(), input.size()) != ssize_t(input.size()))
            m_bStarted = false;
        close(in);
        g_child_watch_add(m_pid, &ExternalProcess::onExit, this);
    }
    ~ExternalProcess()
    {
        if (m_bStarted && !m_bExited) {
            kill(m_pid, SIGTERM);
            while (!m_bExited)
                g_main_context_iteration(nullptr, TRUE);
        }
        if (m_out >= 0)
            close(m_out);
    }
    ExternalProcess(const ExternalProcess&) = delete;
    ExternalProcess& operator=(const ExternalProcess&) = delete;

    // Serves the main loop until the process ends (killed after the bound); its output and success.
    bool finish(std::string& output)
    {
        const gint64 giveUp = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        while (m_bStarted && !m_bExited) {
            if (g_get_monotonic_time() > giveUp)
                kill(m_pid, SIGKILL);
            g_main_context_iteration(nullptr, FALSE);
            g_usleep(1000);
        }
        char buffer[4096];
        ssize_t n;
        while (m_out >= 0 && (n = read(m_out, buffer, sizeof buffer)) > 0)
            output.append(buffer, size_t(n));
        return m_bStarted && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
    }

private:
    static void onExit(GPid pid, gint status, gpointer self)
    {
        auto* process = static_cast<ExternalProcess*>(self);
        process->m_status = status;
        process->m_bExited = true;
        g_spawn_close_pid(pid);
    }

    GPid m_pid = 0;
    gint m_out = -1;
    gint m_status = 0;
    bool m_bStarted = false;
    bool m_bExited = false;
};

} // namespace ZQ::APX::TEST
