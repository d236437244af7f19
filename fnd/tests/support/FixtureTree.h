/*
 * Gives each object its own randomly named folder, made by the constructor and deleted by the
 * destructor. Names are resolved below that folder and missing parents are created on the way, so
 * entries can be added in any order.
 */
#pragma once
// A temporary folder tree for tests: files are written by relative path and everything is
// removed when the fixture goes out of scope.

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>

namespace ZQ::FND::TEST {

class FixtureTree {
public:
    FixtureTree()
        : m_root(boost::filesystem::temp_directory_path() /
                 boost::filesystem::unique_path("zq-%%%%-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(m_root);
    }
    ~FixtureTree()
    {
        // Takes the error code form so that a failed removal does not throw out of the destructor.
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_root, ignored);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    FixtureTree(const FixtureTree&) = delete;
    FixtureTree& operator=(const FixtureTree&) = delete;

    const boost::filesystem::path& root() const { return m_root; }
    std::string path(const std::string& relative) const { return (m_root / relative).string(); }

    void write(const std::string& relative, const std::string& contents) const
    {
        boost::filesystem::path file = m_root / relative;
        boost::filesystem::create_directories(file.parent_path());
        // Replaces earlier contents. The temporary stream closes at the end of the statement, so
        // the file is complete on return.
        std::ofstream(file.string(), std::ios::binary) << contents;
    }
    void makeFolder(const std::string& relative) const
    {
        boost::filesystem::create_directories(m_root / relative);
    }
    void symlink(const std::string& target, const std::string& relative) const
    {
        boost::filesystem::path link = m_root / relative;
        boost::filesystem::create_directories(link.parent_path());
        boost::filesystem::create_symlink(target, link);
    }

private:
    boost::filesystem::path m_root;
};

} // namespace ZQ::FND::TEST
