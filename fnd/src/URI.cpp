/*
 * Holds a URL as text and converts between it and file names. A file name goes from colon form to
 * POSIX form to a file URL, and reading it back runs the other way. An empty text stands for no
 * valid location.
 */
#include "zq/fnd/URI.h"

#include "FileSystemOS.h"
#include "URIOS.h"
#include "zq/fnd/Bundle.h"
#include "zq/fnd/DebugTrace.h"
#include "zq/fnd/StringUtil.h"

#include <fmt/format.h>

#include <locale>

namespace ZQ::FND {

URI::URI(const FileName& name)
{
    createFileLocation(name);
}

std::string URI::get() const
{
    return m_url;
}

void URI::createFileLocation(const FileName& name)
{
    m_url = DETAIL::OS::fileUrlFromPosix(DETAIL::OS::colonToPosix(name.getFull()),
                                         name.getMode() == FileName::eDirectory);
}

// The text is stored before it is checked, so a rejected one also discards the URL held before.
bool URI::createCanonicalLocation(const CharSequence<char>& text)
{
    m_url = text.str();
    if (!DETAIL::OS::isValidUrl(m_url))
        m_url.clear();
    return !m_url.empty();
}

bool URI::getFileNameString(std::string& out) const
{
    if (m_url.empty())
        return false;
    // The decoded text serves this check alone. The path is read from the raw URL, because
    // decodeURI would turn a '+' in a file name into a space.
    if (!DETAIL::OS::isValidUtf8(util::decodeURI(m_url))) {
        out.clear();
        return false;
    }
    // File names are byte-exact here: the bytes are kept as they are, without normalisation.
    std::string posix;
    if (!DETAIL::OS::posixFromFileUrl(m_url, posix))
        return false;
    std::string colon = DETAIL::OS::posixToColon(posix);
    if (colon.empty())
        return false;
    out = std::move(colon);
    return true;
}

bool URI::getFileName(FileName& name) const
{
    std::string full;
    if (!getFileNameString(full))
        return false;
    name.setFullLiteral(full);
    return true;
}

namespace util {

// "a%20b+c" becomes "a b c". One malformed escape, such as "%4" at the end, makes the whole result
// empty.
std::string decodeURI(const std::string& text)
{
    const std::locale& locale = DETAIL::getUtf8Locale();
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c != '%') {
            decoded += c;
        } else if (i + 2 < text.size() && std::isxdigit(text[i + 1], locale) &&
                   std::isxdigit(text[i + 2], locale)) {
            // Both digits were tested above, so stoi cannot throw; "%C3" yields the single byte
            // 0xC3.
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            DebugTrace::printLine("decodeURI", fmt::format("Warning: could not decode URI {}", text));
            return {};
        }
    }
    return decoded;
}

} // namespace util

const boost::filesystem::path& getCurrentBundlePath()
{
    // Worked out on the first call and then kept, even when there is no bundle and the path is
    // empty.
    static const boost::filesystem::path path = [] {
        const Bundle* bundle = getCurrentDSOHandle();
        return bundle ? boost::filesystem::path(bundle->getPath()) : boost::filesystem::path();
    }();
    return path;
}

} // namespace ZQ::FND
