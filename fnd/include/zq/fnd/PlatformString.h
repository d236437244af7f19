#pragma once
// Text handed to or taken from the platform (GTK, GLib). It always holds valid UTF-8, cleaned
// with the filtering conversion, and it tells "no string" (nil) apart from an empty string, as
// the platform's own string arguments do (a null pointer against "").

#include <string>

#include "zq/fnd/CharSequence.h"

namespace ZQ::FND {

class PlatformString {
public:
    // Nil.
    PlatformString() = default;
    // Never nil: an empty view gives the empty string.
    explicit PlatformString(const CharSequence<char>& text);

    // Replaces the held string. A null or empty text gives the empty string when emptyIfNone is
    // set, else nil. Also the way to take in text that comes from the platform.
    void createWith(const char* text, bool emptyIfNone);
    void createWith(const std::string& text, bool emptyIfNone);
    void reset();

    bool isNil() const noexcept { return m_bNil; }
    // Null when nil: the form platform calls take.
    const char* c_str() const noexcept { return m_bNil ? nullptr : m_text.c_str(); }
    // Empty when nil.
    const std::string& str() const noexcept { return m_text; }

private:
    void assignFiltered(const CharSequence<char>& text, bool emptyIfNone);

    std::string m_text;
    bool m_bNil = true;
};

} // namespace ZQ::FND
