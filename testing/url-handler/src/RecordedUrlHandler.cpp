/*
 * Writes a desktop entry and its default associations into a fresh temporary folder, then points
 * this process's XDG variables there, which programs it starts inherit. The recorder program
 * appends to a record file in that folder, and takeUrls polls the file, splits it into addresses
 * and empties it. The files are complete before the variables are set.
 */
#include "zq/testing/RecordedUrlHandler.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace ZQ::TESTING {

namespace {

void writeFile(const boost::filesystem::path& file, const std::string& contents)
{
    boost::filesystem::create_directories(file.parent_path());
    std::ofstream(file.string(), std::ios::binary) << contents;
}

std::string readFile(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

RecordedUrlHandler& RecordedUrlHandler::instance()
{
    // Built on the first call and destroyed at normal process exit, which removes the folder.
    static RecordedUrlHandler s_handler;
    return s_handler;
}

RecordedUrlHandler::RecordedUrlHandler()
    : m_root(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zq-urls-%%%%-%%%%"))
{
    m_record = (m_root / "record").string();
    const char* const schemes[] = {"x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto"};
    std::string mimeTypes;
    std::string defaults = "[Default Applications]\n";
    for (const char* scheme : schemes) {
        mimeTypes += std::string(scheme) + ";";
        defaults += std::string(scheme) + "=zq-url-recorder.desktop\n";
    }
    writeFile(m_root / "data/applications/zq-url-recorder.desktop",
              "[Desktop Entry]\nType=Application\nName=URL recorder\nNoDisplay=true\n"
              "Exec=" ZQ_URL_RECORDER " " + m_record + " %u\nMimeType=" + mimeTypes + "\n");
    writeFile(m_root / "config/mimeapps.list", defaults);
    // The recorder opens this file without O_CREAT, so it must exist beforehand; takeUrls likewise
    // empties it instead of deleting it.
    writeFile(m_record, "");
    setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
}

RecordedUrlHandler::~RecordedUrlHandler()
{
    boost::system::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    boost::filesystem::remove_all(m_root, ignored);
}

std::vector<std::string> RecordedUrlHandler::takeUrls(size_t count, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> urls;
    for (;;) {
        // Each address ends with a NUL byte, so any byte of the address itself comes through.
        const std::string record = readFile(m_record);
        // Each pass rereads the whole file, so the addresses of the previous pass must go first or
        // they would appear twice.
        urls.clear();
        // For "a\0b\0" the ends are 1 and 3, giving "a" and "b"; the search from 4 then finds
        // nothing. Bytes without a closing NUL are not returned.
        for (size_t start = 0, end; (end = record.find('\0', start)) != std::string::npos; start = end + 1)
            urls.push_back(record.substr(start, end - start));
        if (urls.size() >= count || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    writeFile(m_record, "");
    return urls;
}

} // namespace ZQ::TESTING
