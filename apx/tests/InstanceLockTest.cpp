/*
 * Starts real copies of the probe program and checks, by the line each one prints, whether it got
 * the instance lock. The fixture puts the probe into a bundle folder and points XDG_RUNTIME_DIR at
 * a private folder, so that a test can look at the lock files left there. The tests rely on a
 * probe staying alive until its input pipe closes: reading its answer first and closing the pipe
 * later keeps the lock held in between.
 */
#include "support/FixtureTree.h"
#include "zq/testing/ChildOutcome.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using ZQ::FND::TEST::FixtureTree;
using ZQ::Testing::ChildEnd;

// A probe copy with a pipe on its standard input and output. It must end with status 0, or by
// SIGKILL once the test has killed it.
class ProbeProcess {
public:
    // The argument and environment arrays are built before the fork, so the child has only system
    // calls left to make. If a pipe cannot be made, m_pid stays -1, readLine() returns an empty
    // string and wait() does nothing.
    ProbeProcess(const std::string& program, const std::vector<std::string>& args)
    {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const std::vector<std::string> environment = ZQ::Testing::childEnvironment();
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            // A child that kept its own copy of in[1] would never see the end of its input.
            for (const int fd : {in[0], in[1], out[0], out[1]})
                close(fd);
            // execve returns only on failure. Status 127 then fails the check in wait(), and _exit
            // skips the exit handlers copied from the test process.
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        close(in[0]);
        // With the write end open here, readLine() would block instead of ending when the probe
        // dies without an answer.
        close(out[1]);
        m_input = in[1];
        m_output = out[0];
    }
    // The input closes before the wait; the other way round, a probe waiting for the end of its
    // input would block the test.
    ~ProbeProcess()
    {
        closeInput();
        if (m_output >= 0)
            close(m_output);
        wait();
    }
    ProbeProcess(const ProbeProcess&) = delete;
    ProbeProcess& operator=(const ProbeProcess&) = delete;

    // Reads byte by byte so that nothing after the newline is consumed. End of file or an error
    // also ends the line, with whatever came before it.
    std::string readLine()
    {
        std::string line;
        char c;
        while (read(m_output, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    void closeInput()
    {
        if (m_input >= 0)
            close(m_input);
        m_input = -1;
    }
    void kill()
    {
        ::kill(m_pid, SIGKILL);
        m_expected = ChildEnd::killedBy(SIGKILL);
    }
    // Clearing m_pid makes a second call do nothing, so the destructor may follow an explicit
    // wait().
    void wait()
    {
        int status = 0;
        if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid) {
            EXPECT_TRUE(ZQ::Testing::endedAs(ChildEnd::fromWaitStatus(status), m_expected, "")) << "the probe";
        }
        m_pid = -1;
    }

private:
    ChildEnd m_expected = ChildEnd::exited(0);
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

// Sets a variable, or removes it when no value is given, and puts the earlier state back at the
// end. Nested overrides of one name work because locals go in reverse order. The name is kept as a
// pointer and must outlive the object.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvironmentOverride()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class InstanceLockTest : public ::testing::Test {
protected:
    InstanceLockTest()
    {
        // The identifier holds a slash, which cannot be part of a file name.
        m_tree.write("X.app/Contents/Info.plist",
                     "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                     "<string>com.example.instance/probe</string></dict></plist>\n");
        m_tree.makeFolder("X.app/Contents/MacOS");
        boost::filesystem::copy_file(ZQ_MODULE_PROBE, probe());
        m_tree.makeFolder("runtime");
        chmod(m_tree.path("runtime").c_str(), 0700);
    }

    std::string probe() const { return m_tree.path("X.app/Contents/MacOS/probe"); }
    std::vector<std::string> lockFiles(const std::string& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : boost::filesystem::directory_iterator(m_tree.path(folder)))
            names.push_back(entry.path().filename().string());
        return names;
    }

    FixtureTree m_tree;
    // Declared after m_tree because its value comes from m_tree.path().
    EnvironmentOverride m_runtime{"XDG_RUNTIME_DIR", m_tree.path("runtime")};
};

TEST_F(InstanceLockTest, TwoCopiesRacingHaveExactlyOneWinnerEachRound)
{
    for (int round = 0; round < 20; ++round) {
        ProbeProcess a(probe(), {"instance"});
        // This fork also copies the test's end of a's input pipe into b. Since b is destroyed
        // first, that copy is gone when a waits.
        ProbeProcess b(probe(), {"instance"});
        std::vector<std::string> answers{a.readLine(), b.readLine()};
        // Either copy may win, so the order of the answers says nothing.
        std::sort(answers.begin(), answers.end());
        // The winner also keeps winning when it asks again.
        EXPECT_EQ((std::vector<std::string>{"alone alone", "conflict conflict"}), answers) << "round " << round;
    }
    EXPECT_EQ(1u, lockFiles("runtime").size());
}

TEST_F(InstanceLockTest, KilledHolderFreesTheLockThoughAProgramItStartedRuns)
{
    ProbeProcess holder(probe(), {"instance", "spawn"});
    const std::string answer = holder.readLine();
    ASSERT_EQ(0u, answer.rfind("alone alone ", 0)) << answer;
    // The prefix "alone alone " is 12 characters long; the process id of the started program
    // follows it.
    const pid_t started = std::stoi(answer.substr(12));
    EXPECT_EQ("conflict conflict", ProbeProcess(probe(), {"instance"}).readLine());

    holder.kill();
    holder.wait();
    // The started program is still running here, so this copy wins only if that program does not
    // keep the lock.
    ProbeProcess next(probe(), {"instance"});
    EXPECT_EQ("alone alone", next.readLine());
    kill(started, SIGKILL);
    waitpid(started, nullptr, 0);
}

TEST_F(InstanceLockTest, UntrustedFoldersAndLinksAreNotUsed)
{
    // A runtime folder others may write to is passed over for the temporary folder.
    m_tree.makeFolder("shared");
    chmod(m_tree.path("shared").c_str(), 0777);
    m_tree.makeFolder("tmp");
    EnvironmentOverride runtime("XDG_RUNTIME_DIR", m_tree.path("shared"));
    EnvironmentOverride tmp("TMPDIR", m_tree.path("tmp"));
    {
        ProbeProcess holder(probe(), {"instance"});
        EXPECT_EQ("alone alone", holder.readLine());
        EXPECT_EQ("conflict conflict", ProbeProcess(probe(), {"instance"}).readLine());
    }
    EXPECT_TRUE(lockFiles("shared").empty());
    const std::vector<std::string> locks = lockFiles("tmp");
    ASSERT_EQ(1u, locks.size());

    // A link planted where the lock goes is never followed: no copy is held back and the link's
    // target is not created.
    boost::filesystem::remove(m_tree.path("tmp/" + locks[0]));
    m_tree.symlink(m_tree.path("victim"), "tmp/" + locks[0]);
    ProbeProcess first(probe(), {"instance"});
    EXPECT_EQ("alone alone", first.readLine());
    // The first copy is still running, yet this one is not refused either.
    EXPECT_EQ("alone alone", ProbeProcess(probe(), {"instance"}).readLine());
    EXPECT_FALSE(boost::filesystem::exists(m_tree.path("victim")));
}

} // namespace
