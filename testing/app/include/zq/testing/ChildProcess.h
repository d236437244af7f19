#pragma once
// A program started in its own process group with its standard error read line by line, so a
// test can wait for what it says and for its end, and stop it when the test gives up. Its end is
// checked with the tests' common rule (ChildOutcome.h); one never checked still fails the test
// when it wrote a fault report.

#include "zq/testing/ChildOutcome.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace ZQ::Testing {

class ChildProcess {
public:
    // argv[0] is a path; `environment` entries ("NAME=value") are added to the test's own, and its
    // sanitizers are given their own exit status.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
    // Kills a process group that is still running and collects the child.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // The first line from `from` on that matches; its index in `index`. Nullopt after the timeout
    // or when standard error closed first.
    std::optional<std::string> waitForLine(const std::function<bool(const std::string&)>& matches,
                                           std::chrono::milliseconds timeout, std::size_t from = 0,
                                           std::size_t* index = nullptr);
    // The lines read so far.
    std::vector<std::string> lines() const;
    std::size_t lineCount() const;
    // How it ended; nullopt while it still runs at the timeout.
    std::optional<ChildEnd> waitForEnd(std::chrono::milliseconds timeout);
    // Waits for the end and checks it: ended as `expected` within the timeout, no fault report.
    ::testing::AssertionResult endsAs(const ChildEnd& expected, std::chrono::milliseconds timeout);
    // The child's peak resident memory in KiB once it has ended, else -1.
    long peakResidentKiB() const { return m_peakResidentKiB; }
    // Sends the signal to the whole process group.
    void signal(int signalNumber);

private:
    void readStandardError(int fd);
    std::string standardError() const;

    pid_t m_pid = -1;
    std::optional<ChildEnd> m_end;
    bool m_endChecked = false;
    long m_peakResidentKiB = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_errorClosed = false;
};

} // namespace ZQ::Testing
