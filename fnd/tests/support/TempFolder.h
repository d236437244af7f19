#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end,
// with the file types set up for the tests that name files.

#include "FixtureTree.h"
#include "zq/fnd/FileTypeManager.h"

#include <boost/filesystem.hpp>
#include <string>

namespace ZQ::FND::Testing {

class TempFolder {
public:
    TempFolder() { FileTypeManager::init(); }

    const boost::filesystem::path& path() const { return m_tree.root(); }
    std::string posix(const std::string& relative = "") const
    {
        return relative.empty() ? m_tree.root().string() : m_tree.path(relative);
    }
    // Writes a file below the folder, making its folders.
    std::string write(const std::string& relative, const std::string& content = "") const
    {
        m_tree.write(relative, content);
        return m_tree.path(relative);
    }

private:
    TEST::FixtureTree m_tree;
};

} // namespace ZQ::FND::Testing
