#pragma once
// Runs a program in a child process from a given folder and returns what it printed on standard
// output, followed by what was wrong when it did not end with status 0 (the tests' common rule).

#include "zq/testing/ChildOutcome.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ZQ::FND::TEST {

// With `searchPath`, PATH is set to it and `program` is looked up there; otherwise `program` is
// a path. `args` follow the program name.
inline std::string runProgram(const std::string& program, const std::string& folder,
                              const std::vector<std::string>& args = {},
                              const std::optional<std::string>& searchPath = std::nullopt)
{
    int out[2];
    if (pipe(out) != 0)
        return "pipe failed";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = Testing::childEnvironment();
    if (searchPath) {
        environment.erase(std::remove_if(environment.begin(), environment.end(),
                                         [](const std::string& entry) { return entry.rfind("PATH=", 0) == 0; }),
                          environment.end());
        environment.push_back("PATH=" + *searchPath);
    }
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        // execvpe looks the program up on this process's PATH.
        if (searchPath) {
            setenv("PATH", searchPath->c_str(), 1);
            execvpe(program.c_str(), argv.data(), envp.data());
        } else {
            execve(program.c_str(), argv.data(), envp.data());
        }
        _exit(127);
    }
    close(out[1]);
    std::string output;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const ::testing::AssertionResult ended =
        Testing::endedAs(Testing::ChildEnd::fromWaitStatus(status), Testing::ChildEnd::exited(0), "");
    if (!ended)
        output += ended.message();
    return output;
}

} // namespace ZQ::FND::TEST
