/*
 * Keeps text as filtered UTF-8 plus a nil flag that tells no string from an empty one; both
 * createWith overloads go through assignFiltered.
 */
#include "zq/fnd/PlatformString.h"

#include "zq/fnd/StringUtil.h"

namespace ZQ::FND {

PlatformString::PlatformString(const CharSequence<char>& text)
    : m_text(StringUtil::filterUTF8(text)), m_bNil(false)
{
}

void PlatformString::createWith(const char* text, bool emptyIfNone)
{
    assignFiltered(CharSequence<char>(text), emptyIfNone);
}

void PlatformString::createWith(const std::string& text, bool emptyIfNone)
{
    assignFiltered(CharSequence<char>(text), emptyIfNone);
}

void PlatformString::reset()
{
    m_text.clear();
    m_bNil = true;
}

void PlatformString::assignFiltered(const CharSequence<char>& text, bool emptyIfNone)
{
    if (text.empty()) {
        m_text.clear();
        // Empty input becomes nil unless emptyIfNone is set, whereas the constructor never yields
        // nil.
        m_bNil = !emptyIfNone;
        return;
    }
    m_text = StringUtil::filterUTF8(text);
    m_bNil = false;
}

} // namespace ZQ::FND
