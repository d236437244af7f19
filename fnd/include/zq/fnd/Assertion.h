#pragma once
// Internal checks that failed: show where, then end the process (or throw, in throw mode).

#include <cstdint>
#include <exception>
#include <string>

namespace ZQ::FND {

class Assertion {
public:
    using Handler = void (*)();

    // Throw Assertion::exception instead of ending the process.
    static bool s_bThrowException;
    // Called before the message is shown, and before the process ends.
    static Handler s_PreAssertionHandler;
    static Handler s_TerminationHandler;
    static bool s_bSilent;

    static void setSilent(bool silent);

    // Shows "Error file:line" and the text in a message box, then exits with status 1. A file
    // or text that is not ASCII or is 1024 bytes or longer is left out. A failure while
    // another is being handled stops the process with a breakpoint trap.
    [[noreturn]] static void DoFail(const char* file, int line, const char* text);

    class exception : public std::exception {
    public:
        // file and text may be null; they are kept as given and must outlive the exception.
        exception(const char* file, std::int32_t line, const char* text);

        // "Assertion in file:line text", or without the text when there is none.
        const char* what() const noexcept override { return m_what.c_str(); }
        const char* file() const noexcept { return m_file; }
        std::int32_t line() const noexcept { return m_line; }
        const char* text() const noexcept { return m_text; }

    private:
        const char* m_file;
        std::int32_t m_line;
        const char* m_text;
        std::string m_what;
    };
};

} // namespace ZQ::FND
