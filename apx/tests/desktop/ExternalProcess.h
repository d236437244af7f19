#pragma once
// Another process for the window tests, run while this process's main loop keeps serving X: a
// command run to its end, or one left running in the background until it is stopped. How it
// ended is checked with the tests' common rule for children.

#include "zq/testing/ChildOutcome.h"

#include <glib.h>
#include <signal.h>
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
        const std::vector<std::string> environment = Testing::childEnvironment();
        std::vector<gchar*> envp;
        for (const auto& entry : environment)
            envp.push_back(const_cast<gchar*>(entry.c_str()));
        envp.push_back(nullptr);
        gint in = -1;
        m_bStarted = g_spawn_async_with_pipes(nullptr, args.data(), envp.data(),
                                              GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                                              nullptr, nullptr, &m_pid, &in, &m_out, &m_err, nullptr);
        if (!m_bStarted)
            return;
        if (!input.empty() && write(in, input.data(), input.size()) != ssize_t(input.size()))
            m_bStarted = false;
        close(in);
        g_child_watch_add(m_pid, &ExternalProcess::onExit, this);
    }
    // One neither finished nor stopped (its test has failed already) is killed without a check.
    ~ExternalProcess()
    {
        if (m_bStarted && !m_bExited) {
            kill(m_pid, SIGKILL);
            while (!m_bExited)
                g_main_context_iteration(nullptr, TRUE);
        }
        for (const gint fd : {m_out, m_err})
            if (fd >= 0)
                close(fd);
    }
    ExternalProcess(const ExternalProcess&) = delete;
    ExternalProcess& operator=(const ExternalProcess&) = delete;

    // Serves the main loop until the process ends (killed after the bound); its standard output,
    // and whether it ended as `expected`.
    ::testing::AssertionResult finish(const Testing::ChildEnd& expected, std::string& output)
    {
        if (!m_bStarted)
            return ::testing::AssertionFailure() << "the process did not start";
        const gint64 giveUp = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        while (!m_bExited) {
            if (g_get_monotonic_time() > giveUp)
                kill(m_pid, SIGKILL);
            g_main_context_iteration(nullptr, FALSE);
            g_usleep(1000);
        }
        output = readAll(m_out);
        return Testing::endedAs(Testing::ChildEnd::fromWaitStatus(m_status), expected, readAll(m_err));
    }
    // Ends one left running in the background, which must have run until now.
    ::testing::AssertionResult stop()
    {
        if (m_bStarted && m_bExited)
            return ::testing::AssertionFailure() << "the process ended before it was stopped, with "
                                                 << Testing::ChildEnd::fromWaitStatus(m_status) << ": "
                                                 << readAll(m_err);
        if (m_bStarted)
            kill(m_pid, SIGTERM);
        std::string output;
        return finish(Testing::ChildEnd::killedBy(SIGTERM), output);
    }

private:
    static void onExit(GPid pid, gint status, gpointer self)
    {
        auto* process = static_cast<ExternalProcess*>(self);
        process->m_status = status;
        process->m_bExited = true;
        g_spawn_close_pid(pid);
    }
    static std::string readAll(gint fd)
    {
        std::string text;
        char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        return text;
    }

    GPid m_pid = 0;
    gint m_out = -1;
    gint m_err = -1;
    gint m_status = 0;
    bool m_bStarted = false;
    bool m_bExited = false;
};

} // namespace ZQ::APX::TEST
