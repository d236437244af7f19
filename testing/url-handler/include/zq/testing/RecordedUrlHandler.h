#pragma once
// The user's default handler of web and mail addresses, for tests: a private XDG data and
// configuration tree whose handler for http, https and mailto writes every address it is started
// with to a record file, byte for byte. One per process, because GLib reads the XDG folders once:
// take it before anything in the process asks GIO about applications.

#include <boost/filesystem.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace ZQ::TESTING {

class RecordedUrlHandler {
public:
    static RecordedUrlHandler& instance();

    // Waits up to `timeout` until `count` addresses have arrived; returns those that did, in the
    // order they arrived, and forgets them.
    std::vector<std::string> takeUrls(size_t count,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    RecordedUrlHandler();
    ~RecordedUrlHandler();

    boost::filesystem::path m_root;
    std::string m_record;
};

} // namespace ZQ::TESTING
