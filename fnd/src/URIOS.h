#pragma once
// The platform half of URI: file URLs made from and read back into POSIX paths.

#include <string>

namespace ZQ::FND::DETAIL::OS {

// The file URL of a POSIX path (a relative one is taken from the current folder); a folder's URL ends
// with "/". Empty when the platform refuses the path.
std::string fileUrlFromPosix(const std::string& posixPath, bool directory);
// A syntactically valid absolute URL.
bool isValidUrl(const std::string& text);
// The POSIX path of a local file URL: the "file" scheme with no host or "localhost", no escaped NUL
// and no escaped "/". False for any other URL.
bool posixFromFileUrl(const std::string& url, std::string& posixPath);
bool isValidUtf8(const std::string& text);

} // namespace ZQ::FND::DETAIL::OS
