#pragma once
// Hands web addresses to the user's default handler (the browser for http and https).

namespace ZQ::APX {

class External {
public:
    // False for a null address; otherwise openPreprocessedURL.
    static bool openURL(const char* url);
    // The address as it stands, UTF-8. False when it is no valid URI or nothing could open it.
    static bool openPreprocessedURL(const char* url);
};

} // namespace ZQ::APX
