#pragma once
// A started toolkit whose skin is the "skin" folder (with "pictures" and "stylesheets") of a
// temporary current directory; the toolkit stops and the directory goes away with the object.

#include "support/FixtureTree.h"

#include "zq/wdg/Lib.h"

#include <boost/filesystem.hpp>

namespace ZQ::WDG::TEST {

class SkinFolderToolkit {
public:
    SkinFolderToolkit()
    {
        m_tree.makeFolder("skin/stylesheets");
        m_tree.makeFolder("skin/pictures");
        boost::filesystem::current_path(m_tree.root());
        Lib::setSearchSkinDirectory(true);
        m_started = Lib::init();
    }
    ~SkinFolderToolkit()
    {
        Lib::deInit();
        Lib::setSearchSkinDirectory(false);
        boost::filesystem::current_path(m_previous);
    }
    SkinFolderToolkit(const SkinFolderToolkit&) = delete;
    SkinFolderToolkit& operator=(const SkinFolderToolkit&) = delete;

    bool started() const { return m_started; }
    FND::TEST::FixtureTree& tree() { return m_tree; }

private:
    FND::TEST::FixtureTree m_tree;
    boost::filesystem::path m_previous = boost::filesystem::current_path();
    bool m_started = false;
};

} // namespace ZQ::WDG::TEST
