#include "zq/testing/ChildProcess.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ZQ::Testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    // The given entries replace the test's own of the same name.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env(environment);
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const auto& given : environment)
            replaced = replaced || nameOf(given) == nameOf(entry);
        if (!replaced)
            env.push_back(entry);
    }
    env = withSanitizerExitStatus(env);
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int err[2];
    if (pipe(err) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        setpgid(0, 0);
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        close(err[1]);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(err[1]);
    if (m_pid < 0) {
        close(err[0]);
        return;
    }
    setpgid(m_pid, m_pid);
    m_reader = std::thread([this, fd = err[0]] { readStandardError(fd); });
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_end) {
        signal(SIGKILL);
        waitForEnd(std::chrono::seconds(10));
    }
    if (m_reader.joinable())
        m_reader.join();
    const std::vector<std::string> reports = faultReports(standardError());
    if (!m_endChecked && !reports.empty())
        ADD_FAILURE() << "a child whose end no one checked reported: " << ::testing::PrintToString(reports);
}

void ChildProcess::readStandardError(int fd)
{
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, std::size_t(n));
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            m_lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        m_changed.notify_all();
    }
    close(fd);
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unterminated last line is stored under the same lock as m_errorClosed, so waitForLine,
    // which scans before testing the flag, cannot give up without having seen it.
    if (!pending.empty())
        m_lines.push_back(pending);
    m_errorClosed = true;
    m_changed.notify_all();
}

std::optional<std::string> ChildProcess::waitForLine(const std::function<bool(const std::string&)>& matches,
                                                     std::chrono::milliseconds timeout, std::size_t from,
                                                     std::size_t* index)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (std::size_t next = from;;) {
        for (; next < m_lines.size(); ++next) {
            if (matches(m_lines[next])) {
                if (index)
                    *index = next;
                return m_lines[next];
            }
        }
        if (m_errorClosed || m_changed.wait_until(lock, deadline) == std::cv_status::timeout)
            return std::nullopt;
    }
}

std::vector<std::string> ChildProcess::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

std::size_t ChildProcess::lineCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines.size();
}

std::optional<ChildEnd> ChildProcess::waitForEnd(std::chrono::milliseconds timeout)
{
    if (m_end || m_pid <= 0)
        return m_end;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        rusage usage{};
        if (wait4(m_pid, &status, WNOHANG, &usage) == m_pid) {
            m_peakResidentKiB = usage.ru_maxrss;
            m_end = ChildEnd::fromWaitStatus(status);
            return m_end;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

::testing::AssertionResult ChildProcess::endsAs(const ChildEnd& expected, std::chrono::milliseconds timeout)
{
    m_endChecked = true;
    if (!started())
        return ::testing::AssertionFailure() << "the child did not start";
    const std::optional<ChildEnd> end = waitForEnd(timeout);
    // What it wrote last may still be in the pipe (a program it started may hold the pipe open).
    if (end) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(2), [this] { return m_errorClosed; });
    }
    return endedAs(end, expected, standardError());
}

std::string ChildProcess::standardError() const
{
    std::string text;
    for (const std::string& line : lines())
        text += line + "\n";
    return text;
}

void ChildProcess::signal(int signalNumber)
{
    if (m_pid > 0 && !m_end)
        kill(-m_pid, signalNumber);
}

} // namespace ZQ::Testing
