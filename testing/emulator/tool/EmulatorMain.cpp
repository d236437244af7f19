// oskara-t3-emulator [options] -- COMMAND [ARGS...]: runs COMMAND with emulated Oskara T3 devices
// on its USB bus and writes a JSON report of what the devices went through when it ends.
#include "zq/testing/EmulatedBus.h"
#include "zq/testing/EmulatorOptions.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

// POSIX leaves this declaration to the program. Handing it to posix_spawnp() passes on the preload
// and the variables set below.
extern char** environ;

namespace {

// umockdev's uevents and device lookups work only in a process that runs with its preload, so the
// emulator starts itself again under umockdev-wrapper; COMMAND inherits the preload from it.
void runUnderUmockdev(int argc, char** argv)
{
    // The variable marks the second pass. It survives execv(), and without it the process would
    // start itself again without end.
    if (std::getenv("ZQ_T3_EMULATOR_UNDER_UMOCKDEV"))
        return;
    setenv("ZQ_T3_EMULATOR_UNDER_UMOCKDEV", "1", 1);
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    // AddressSanitizer refuses to start when a preloaded library comes before its runtime, so that
    // check is turned off. Other options stay: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0". A caller who already set this option keeps their
    // value.
    if (asan.find("verify_asan_link_order") == std::string::npos)
        setenv("ASAN_OPTIONS", (asan.empty() ? "" : asan + ":").append("verify_asan_link_order=0").c_str(),
               1);
    char self[4096];
    // readlink() does not terminate what it writes, so one byte is held back for the zero. On
    // failure length is -1, self becomes empty and argv[0] is used instead.
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    self[length > 0 ? length : 0] = '\0';
    std::vector<char*> wrapped{const_cast<char*>(ZQ_UMOCKDEV_WRAPPER), length > 0 ? self : argv[0]};
    wrapped.insert(wrapped.end(), argv + 1, argv + argc);
    wrapped.push_back(nullptr);
    execv(ZQ_UMOCKDEV_WRAPPER, wrapped.data());
    // Reached only if execv() failed, as it does not return otherwise. 127 is the shell's status
    // for a command that could not be run.
    std::cerr << "oskara-t3-emulator: cannot run " << ZQ_UMOCKDEV_WRAPPER << ": " << std::strerror(errno)
              << "\n";
    std::exit(127);
}

std::string jsonString(std::string const& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Returns the status a shell would give: the command's own exit code, 127 if it could not be
// started, or 128 plus the signal number, so that a kill by signal 9 gives 137. The command needs
// at least one word, because the first names the program.
int runCommand(std::vector<std::string> const& command)
{
    // The pointers borrow the strings in command, which must stay unchanged until the spawn is
    // done.
    std::vector<char*> argv;
    for (std::string const& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The error is the return value, not errno, and the program is looked up in PATH.
    int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        std::cerr << "oskara-t3-emulator: cannot start " << command[0] << ": " << std::strerror(error)
                  << "\n";
        return 127;
    }
    int status = 0;
    // A signal handled here can interrupt the wait without the child having ended, so only other
    // errors leave the loop.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace ZQ::Testing;
    // Has to come first: on the first pass it replaces the process, and nothing set up before it
    // would survive.
    runUnderUmockdev(argc, argv);
    EmulatorOptions options;
    try {
        options = EmulatorOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (std::invalid_argument const& e) {
        std::cerr << "oskara-t3-emulator: " << e.what() << "\n" << EmulatorOptions::usage();
        return 2;
    }
    if (options.help) {
        std::cout << EmulatorOptions::usage();
        return 0;
    }

    // The bus lives until main() returns, so the devices are there for the whole run of the
    // command and for the report after it.
    EmulatedBus bus;
    // Kept in the order of the options, which is also their order in the report.
    std::vector<EmulatedDevice*> devices;
    try {
        for (T3DeviceSettings const& settings : options.devices)
            devices.push_back(&bus.addDevice(settings, options.faults));
    } catch (std::exception const& e) {
        std::cerr << "oskara-t3-emulator: " << e.what() << "\n";
        return 1;
    }
    int status = runCommand(options.command);
    // A device the command sent off to re-enumerate finishes doing so before the report is made.
    bus.settle(std::chrono::seconds(10));

    std::string json = "{\n  \"command\": [";
    for (std::size_t i = 0; i < options.command.size(); ++i)
        json += (i ? ", " : "") + jsonString(options.command[i]);
    json += "],\n  \"exitStatus\": " + std::to_string(status) + ",\n  \"devices\": [\n";
    for (std::size_t i = 0; i < devices.size(); ++i)
        json += devices[i]->report().toJson(4) + (i + 1 < devices.size() ? ",\n" : "\n");
    json += "  ]\n}\n";
    if (options.reportPath.empty()) {
        // The command inherits this same standard output, so its own output comes before the
        // report there.
        std::cout << json;
    } else {
        std::ofstream file(options.reportPath, std::ios::trunc);
        file << json;
        if (!file)
            std::cerr << "oskara-t3-emulator: cannot write " << options.reportPath << "\n";
    }
    // The command's status is passed on even when the report could not be written.
    return status;
}
