#pragma once
// The platform type of a clipboard format. "trellan.unicodetext" names the platform's UTF-16 plain
// text, "trellan.filelist" its list of file locations; any other name is taken as the type itself.

#include <string>

namespace ZQ::APX {

class ClipBoardFormatHandle {
public:
    explicit ClipBoardFormatHandle(const std::string& name);

    // The UTF-8 plain text that reading text prefers.
    static const ClipBoardFormatHandle& utf8PlainText();

    const std::string& getType() const { return m_type; }
    bool operator==(const ClipBoardFormatHandle& other) const { return m_type == other.m_type; }

private:
    std::string m_type;
};

} // namespace ZQ::APX
