#pragma once
// A location as URL text, converted to and from the colon-separated file names of FileName.

#include "zq/fnd/CharSequence.h"
#include "zq/fnd/FileName.h"

#include <boost/filesystem/path.hpp>
#include <string>

namespace ZQ::FND {

class URI {
public:
    URI() = default;
    // The file URL of the name (its sub-path is not part of it); none when the name has no POSIX form.
    explicit URI(const FileName& name);

    // The URL text; empty without a URL.
    std::string get() const;
    bool isNull() const { return m_url.empty(); }

    void createFileLocation(const FileName& name);
    // Holds the text as the URL when it is a valid absolute URL; false (and no URL) otherwise.
    bool createCanonicalLocation(const CharSequence<char>& text);

    // The colon-separated path of a local file URL ("file" scheme, no host or "localhost"). False, with
    // out emptied, when the decoded text is not UTF-8; false, out untouched, for anything else refused.
    bool getFileNameString(std::string& out) const;
    // On success the name becomes the file named by the URL, taken literally (no container sub-path).
    bool getFileName(FileName& name) const;

private:
    std::string m_url;
};

namespace util {
// Percent-decoding with "+" as a blank; empty when a "%" is not followed by two hexadecimal digits.
std::string decodeURI(const std::string& text);
} // namespace util

// The POSIX path of the application bundle that holds the running program; empty without one.
const boost::filesystem::path& getCurrentBundlePath();

} // namespace ZQ::FND
