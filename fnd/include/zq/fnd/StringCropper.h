#pragma once
// Shortens a UTF-8 display text to a width in pixels. The caller measures: `measure` gives the
// width of a NUL-terminated text and `fit` the byte offset of the character boundary at a width.

#include "zq/fnd/CharSequence.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace ZQ::FND {

class FileName;

class StringCropper {
public:
    enum eMode : uint32_t {
        eUnchanged = 0,
        eAppend = 1,
        ePrepend = 2,
        eFileName = 3,
        eFileNameAliases = 4,
        eFileNameNoTrailingColon = 5,
        eFileNameAliasesNoTrailingColon = 6,
        eShrink = 7,
        eShrink2 = 8,
        eShrink3 = 9,
        eMiddle = 10,
        eMiddle2 = 11,
    };
    using Measure = std::function<int(const char*)>;
    using Fit = std::function<int(const char*, int)>;
    using Abbreviations = std::map<std::string, std::string>;

    StringCropper();
    // Mode, crop text (the mark of a cut) and the abbreviations tried by mode 9.
    void setCropping(uint32_t mode, const std::string& cropText, const Abbreviations& abbreviations);

    std::string cropString(const CharSequence<char>& text, int width, const Measure& measure,
                           const Fit& fit) const;

    std::string cropStringAppend(const CharSequence<char>& text, const Measure& measure, const Fit& fit,
                                 int width) const;
    std::string cropStringPrepend(const CharSequence<char>& text, const Measure& measure, const Fit& fit,
                                  int width) const;
    std::string cropStringFileName(const CharSequence<char>& text, const Measure& measure, const Fit& fit,
                                   int width) const;
    std::string cropStringShrink(const CharSequence<char>& text, const Measure& measure, const Fit& fit,
                                 int width) const;
    std::string cropStringShrink2(const CharSequence<char>& text, const Measure& measure, const Fit& fit,
                                  int width) const;
    std::string cropStringShrink3(const CharSequence<char>& text, const Measure& measure, const Fit& fit,
                                  int width) const;
    std::string cropStringMiddle(const CharSequence<char>& text, const Measure& measure, const Fit& fit,
                                 int width) const;
    std::string cropStringMiddle2(const CharSequence<char>& text, const Measure& measure, const Fit& fit,
                                  int width) const;

    // The standard folders shown by their alias ("[Documents]") in modes 4 and 6.
    static void initFileNameAliasMap();
    static void addAlias(const FileName& folder);
    // Colon path of a standard folder (no final ':') -> its alias text.
    static std::map<std::string, std::string> s_mapSymbolicFolders;

private:
    uint32_t m_mode;
    std::string m_cropText;
    Abbreviations m_abbreviations;
};

} // namespace ZQ::FND
