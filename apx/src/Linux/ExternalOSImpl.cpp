// The default handler of the address's scheme is started with the address as one argument of its
// command line; no shell ever sees it.

#include "zq/apx/External.h"

#include <gio/gio.h>

namespace ZQ::APX {

bool External::openURL(const char* url)
{
    return url && openPreprocessedURL(url);
}

bool External::openPreprocessedURL(const char* url)
{
    if (!g_uri_is_valid(url, G_URI_FLAGS_NONE, nullptr))
        return false;
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url, nullptr, &error))
        return true;
    g_message("cannot open %s: %s", url, error->message);
    g_error_free(error);
    return false;
}

} // namespace ZQ::APX
