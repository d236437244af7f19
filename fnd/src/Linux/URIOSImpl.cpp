/*
 * Converts between POSIX paths and file URLs and checks URLs and UTF-8, all through GLib. Failure
 * shows as an empty string or false.
 */
#include "URIOS.h"

#include <glib.h>

#include <cstring>

namespace ZQ::FND::DETAIL::OS {

namespace {

// Frees a GLib string when the scope ends.
struct GString_ {
    gchar* text = nullptr;
    ~GString_() { g_free(text); }
};

} // namespace

std::string fileUrlFromPosix(const std::string& posixPath, bool directory)
{
    if (posixPath.empty())
        return {};
    GString_ absolute;
    // GLib makes URLs from absolute paths only, so "a/b" in "/home" becomes "/home/a/b". An
    // absolute path leaves absolute.text null and is used as it is.
    if (!g_path_is_absolute(posixPath.c_str())) {
        GString_ current{g_get_current_dir()};
        absolute.text = g_build_filename(current.text, posixPath.c_str(), nullptr);
    }
    GString_ url{g_filename_to_uri(absolute.text ? absolute.text : posixPath.c_str(), nullptr, nullptr)};
    if (!url.text)
        return {};
    std::string result = url.text;
    if (directory && result.back() != '/')
        result += '/';
    return result;
}

bool isValidUrl(const std::string& text)
{
    // GLib stops at the first NUL and would judge only the text before it.
    return !text.empty() && std::memchr(text.data(), 0, text.size()) == nullptr &&
           g_uri_is_valid(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
}

bool posixFromFileUrl(const std::string& url, std::string& posixPath)
{
    if (!isValidUrl(url))
        return false;
    // The encoded flag keeps escapes in the path as written, which lets the checks below find them
    // before g_filename_from_uri decodes them.
    GUri* parsed = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr);
    if (!parsed)
        return false;
    const char* scheme = g_uri_get_scheme(parsed);
    const char* host = g_uri_get_host(parsed);
    // Copied, because the parsed URI owns its strings and is released before the path is examined.
    const std::string path = g_uri_get_path(parsed);
    const bool local = scheme && g_ascii_strcasecmp(scheme, "file") == 0 &&
                       (!host || !*host || g_ascii_strcasecmp(host, "localhost") == 0);
    g_uri_unref(parsed);
    // An escaped NUL would cut the path short, an escaped "/" would add a folder that is not there.
    if (!local || g_strstr_len(path.c_str(), -1, "%00") || g_strrstr(path.c_str(), "%2F") ||
        g_strrstr(path.c_str(), "%2f"))
        return false;
    GString_ file{g_filename_from_uri(url.c_str(), nullptr, nullptr)};
    if (!file.text)
        return false;
    posixPath = file.text;
    return true;
}

bool isValidUtf8(const std::string& text)
{
    // With the length passed, an embedded NUL makes the text invalid instead of ending it.
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

} // namespace ZQ::FND::DETAIL::OS
