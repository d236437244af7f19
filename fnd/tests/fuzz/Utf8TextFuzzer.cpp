// Any bytes: filtering gives valid UTF-8 that walks never reject, the UTF-16 round trip agrees
// with the filter, and walks over the raw bytes either answer or throw std::out_of_range.

#include "zq/fnd/StringUtil.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace ZQ::FND;

namespace {

// Uses abort instead of assert so that the checks also work with NDEBUG defined, and the fuzzer
// sees a failure as a crash.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::string clean = StringUtil::fromUTF_filter<char>(raw);
    // Rules out replacing bad bytes: U+FFFD takes three bytes in UTF-8, so one bad byte would make
    // the text grow.
    check(clean.size() <= raw.size());
    check(StringUtil::fromUTF_filter<char>(clean) == clean);

    const auto utf16 = utf_to_utf_chseqref<char16_t, char>(raw);
    check(StringUtil::fromUTF<char16_t>(utf16.data(), utf16.length()) == clean);
    // Pairs the bytes low byte first and ignores an odd last one. Bytes 41 D8 give 0xD841, a lone
    // surrogate, which the filter has to cope with.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    const std::string fromUnits = StringUtil::fromUTF_filter<char16_t>(units);
    check(StringUtil::fromUTF_filter<char>(fromUnits) == fromUnits);

    // The comparison takes C strings, so the text is cut at its first null character, or kept
    // whole when it has none.
    const std::string cText = clean.substr(0, clean.find('\0'));
    check(StringUtil::wstrcmpc<char>(cText.c_str(), cText.c_str(), false) == 0);
    if (!clean.empty()) {
        check(StringUtil::countMatchingCharacters(clean, clean, 0, true) == clean.size());
        check(StringUtil::findPosOfSubStringNoCase(clean, clean, 0) == 0);
    }

    // Only out_of_range is accepted for unfiltered bytes. Any other exception escapes and ends the
    // run.
    try {
        const std::string rawC = raw.substr(0, raw.find('\0'));
        StringUtil::wstrcmpc<char>(rawC.c_str(), cText.c_str(), false);
        StringUtil::findPosOfSubStringNoCase(raw, "a", 0);
        StringUtil::countMatchingCharacters(raw, clean, 0, false);
    } catch (const std::out_of_range&) {
    }
    return 0;
}
