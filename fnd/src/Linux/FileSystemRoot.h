#pragma once
// The folder that stands for "/" when procfs, sysfs and mount tables are read, so tests can point
// a reader at a fixture tree.

#include <string>

namespace ZQ::FND::DETAIL {

class FileSystemRoot {
public:
    void set(const std::string& root) { m_root = root; }
    const std::string& get() const { return m_root; }

    // An absolute path below the root.
    std::string under(const std::string& absolutePath) const
    {
        if (m_root.empty() || m_root == "/")
            return absolutePath;
        return (m_root.back() == '/' ? m_root.substr(0, m_root.size() - 1) : m_root) + absolutePath;
    }

private:
    std::string m_root = "/";
};

} // namespace ZQ::FND::DETAIL
