#pragma once
// The updater started as a user starts it, from its bundle in its own process, on the emulated
// device: follows the wizard's pages through their trace lines on standard error and reads the
// emulator's report when the run has ended.

#include "zq/testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ZQ::TEST {

using namespace std::chrono_literals;

// The pages a run of the program has traced so far, in order.
inline std::vector<int> tracedPages(const Testing::ChildProcess& process)
{
    std::vector<int> shown;
    for (const auto& l : process.lines()) {
        if (l.rfind("WizardPage: ", 0) == 0)
            shown.push_back(std::stoi(l.substr(12)));
    }
    return shown;
}

// The environment entry naming the runs' work folder as their runtime folder, made private first:
// the one-copy lock falls back to the shared temporary folder otherwise, where any other copy of
// the program on the machine would keep this one from starting.
inline std::string privateRuntimeFolder()
{
    mkdir(ZQ_E2E_WORK_DIR, S_IRWXU);
    chmod(ZQ_E2E_WORK_DIR, S_IRWXU);
    return "XDG_RUNTIME_DIR=" ZQ_E2E_WORK_DIR;
}

class UpdaterRun {
public:
    // One run of the bundle's program under the emulator with these options.
    explicit UpdaterRun(const std::vector<std::string>& emulatorOptions)
        : m_report(std::string(ZQ_E2E_WORK_DIR) + "/report-" + std::to_string(getpid()) + "-" +
                   std::to_string(++s_runs) + ".json")
    {
        std::remove(m_report.c_str());
        std::vector<std::string> argv{ZQ_EMULATOR, "--report", m_report};
        argv.insert(argv.end(), emulatorOptions.begin(), emulatorOptions.end());
        argv.push_back("--");
        argv.push_back(ZQ_UPDATER_PROGRAM);
        m_process = std::make_unique<Testing::ChildProcess>(argv, environment());
    }

    // The updater alone, without the emulator (no device on its bus).
    static std::unique_ptr<Testing::ChildProcess> startWithoutDevice(const std::vector<std::string>& environmentExtra = {})
    {
        auto env = environment();
        env.insert(env.end(), environmentExtra.begin(), environmentExtra.end());
        return std::make_unique<Testing::ChildProcess>(std::vector<std::string>{ZQ_UPDATER_PROGRAM}, env);
    }

    Testing::ChildProcess& process() { return *m_process; }

    // Waits for the wizard to show `page` after the pages seen so far; false after the timeout.
    bool waitForPage(int page, std::chrono::milliseconds timeout = 30s)
    {
        const std::string line = "WizardPage: " + std::to_string(page);
        std::size_t index = 0;
        if (!m_process->waitForLine([&](const std::string& l) { return l == line; }, timeout, m_nextLine, &index))
            return false;
        m_nextLine = index + 1;
        return true;
    }
    std::vector<int> pages() const { return tracedPages(*m_process); }

    // Waits for the end of the run (the emulator ends with its command's status) and checks it.
    ::testing::AssertionResult endsAs(const Testing::ChildEnd& expected, std::chrono::milliseconds timeout = 60s)
    {
        return m_process->endsAs(expected, timeout);
    }

    // The emulator's report, once the run has ended; empty when there is none.
    std::string report() const
    {
        std::ifstream in(m_report);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool reportSays(const std::string& entry) const { return report().find(entry) != std::string::npos; }

private:
    static std::vector<std::string> environment()
    {
        // GTK's process-lifetime caches are no leaks of ours (sanitizer builds).
        std::vector<std::string> env{"ZQ_TRACE_GROUPS=WizardPage", privateRuntimeFolder(),
                                     "GDK_BACKEND=x11", "NO_AT_BRIDGE=1",
                                     "LSAN_OPTIONS=suppressions=" ZQ_LSAN_SUPPRESSIONS};
        const std::string extra = ZQ_E2E_ENVIRONMENT;
        if (!extra.empty())
            env.push_back(extra);
        return env;
    }

    static inline int s_runs = 0;
    std::string m_report;
    std::unique_ptr<Testing::ChildProcess> m_process;
    std::size_t m_nextLine = 0;
};

} // namespace ZQ::TEST
