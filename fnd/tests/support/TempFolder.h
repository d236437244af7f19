#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.

#include "zq/fnd/FileTypeManager.h"

#include <boost/filesystem.hpp>
#include <fstream>
#include <string>

namespace ZQ::FND::Testing {

class TempFolder {
public:
    TempFolder()
        : m_path(boost::filesystem::temp_directory_path() /
                 boost::filesystem::unique_path("zq-fnd-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(m_path);
        FileTypeManager::init();
    }
    ~TempFolder()
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_path, ignored);
    }

    const boost::filesystem::path& path() const { return m_path; }
    std::string posix(const std::string& relative = "") const
    {
        return relative.empty() ? m_path.string() : (m_path / relative).string();
    }
    // Writes a file below the folder, making its folders.
    std::string write(const std::string& relative, const std::string& content = "") const
    {
        const boost::filesystem::path file = m_path / relative;
        boost::filesystem::create_directories(file.parent_path());
        std::ofstream(file.string(), std::ios::binary) << content;
        return file.string();
    }

private:
    boost::filesystem::path m_path;
};

} // namespace ZQ::FND::Testing
