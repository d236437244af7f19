/*
 * Turns a failed check into a C++ exception or the end of the process. DoFail cleans both texts,
 * then throws if s_bThrowException is set. Otherwise it runs the pre-assertion handler, shows the
 * message, runs the termination handler and exits with status 1.
 */
#include "zq/fnd/Assertion.h"

#include "zq/fnd/DebugTrace.h"
#include "zq/fnd/Message.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace ZQ::FND {

bool Assertion::s_bThrowException = false;
Assertion::Handler Assertion::s_PreAssertionHandler = nullptr;
Assertion::Handler Assertion::s_TerminationHandler = nullptr;
bool Assertion::s_bSilent = false;

namespace {

constexpr std::size_t kMaxPart = 1024;

// Only goes down: the first failure is handled, one that arrives meanwhile traps.
std::atomic<std::int32_t> s_iAssertReenter{1};

// Text that is not ASCII or is too long is left out rather than shown garbled.
const char* cleaned(const char* s)
{
    if (!s)
        return nullptr;
    // The terminator must lie within the first 1024 bytes: 1023 characters pass, 1024 give null.
    for (std::size_t i = 0; i < kMaxPart; ++i) {
        const auto byte = static_cast<unsigned char>(s[i]);
        if (byte == 0)
            return s;
        if (byte >= 0x80)
            return nullptr;
    }
    return nullptr;
}

const char* orNull(const char* s)
{
    return s ? s : "(null)";
}

} // namespace

Assertion::exception::exception(const char* file, std::int32_t line, const char* text)
    : m_file(file), m_line(line), m_text(text)
{
    char what[kMaxPart];
    if (text)
        std::snprintf(what, sizeof what, "Assertion in %s:%d %s", orNull(file), line, text);
    else
        std::snprintf(what, sizeof what, "Assertion in %s:%d", orNull(file), line);
    m_what = what;
}

void Assertion::setSilent(bool silent)
{
    s_bSilent = silent;
}

void Assertion::DoFail(const char* file, int line, const char* text)
{
    file = cleaned(file);
    text = cleaned(text);
    // Throwing before the counter is touched leaves it at 1, so later failures are still handled
    // in full.
    if (s_bThrowException)
        throw exception(file, line, text);

    // fetch_sub returns the old value: the first failure sees 1 and goes on, leaving 0. Another,
    // raised by a handler or a second thread, sees 0, restores the count and traps.
    if (s_iAssertReenter.fetch_sub(1) <= 0) {
        s_iAssertReenter.fetch_add(1);
        std::raise(SIGTRAP);
        std::abort(); // a debugger let the trap go on
    }

    if (s_PreAssertionHandler)
        s_PreAssertionHandler();

    char message[kMaxPart];
    if (text)
        std::snprintf(message, sizeof message, "Error %s:%d\n\n%s", orNull(file), line, text);
    else
        std::snprintf(message, sizeof message, "Error %s:%d", orNull(file), line);
    Message::show(CharSequence<char>(message), Message::eTypeOK, Message::eButtonNone, Message::eIconNone,
                  nullptr);

    if (s_TerminationHandler)
        s_TerminationHandler();
    ZQ::FND::fcloseall();
    std::exit(1);
}

} // namespace ZQ::FND
