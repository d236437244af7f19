#pragma once
// A started widget toolkit dressed in the shipped skin, from one of the two places a program finds
// it: the assembled skin folder (as "skin" in a temporary current directory) or, with the skin
// search off and no bundle, the skin compiled into the program. Every message of the toolkit's log
// is kept; the toolkit stops with the object.

#include "support/FixtureTree.h"

#include "zq/app/FirmwareUpdaterSkin.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/StyleSheetErrorsLogSource.h"
#include "zq/wdg/StyleSheetManager.h"

#include <boost/filesystem.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ZQ::TEST {

class ShippedSkinToolkit {
public:
    enum eSource { eSkinFolder, eCompiledIn };

    static constexpr const char* kSheetName = "FirmwareUpdaterStyles.txt";

    explicit ShippedSkinToolkit(eSource source)
    {
        auto messages = m_messages;
        WDG::StyleSheetErrorsLogSource::m_logSinks.push_back(
            [messages](std::string message) { messages->push_back(std::move(message)); });
        if (source == eSkinFolder) {
            boost::filesystem::create_directory_symlink(ZQ_UPDATER_SKIN_DIR, m_tree.root() / "skin");
            boost::filesystem::current_path(m_tree.root());
        } else {
            registerFirmwareUpdaterSkin();
        }
        WDG::Lib::setSearchSkinDirectory(source == eSkinFolder);
        m_started = WDG::Lib::init();
        if (m_started)
            WDG::StyleSheetManager::get()->loadDefault(kSheetName);
    }
    ~ShippedSkinToolkit()
    {
        if (m_started)
            WDG::Lib::deInit();
        WDG::Lib::setSearchSkinDirectory(false);
        boost::filesystem::current_path(m_previous);
        WDG::StyleSheetErrorsLogSource::m_logSinks.pop_back();
    }
    ShippedSkinToolkit(const ShippedSkinToolkit&) = delete;
    ShippedSkinToolkit& operator=(const ShippedSkinToolkit&) = delete;

    bool started() const { return m_started; }
    const std::vector<std::string>& messages() const { return *m_messages; }

private:
    std::shared_ptr<std::vector<std::string>> m_messages = std::make_shared<std::vector<std::string>>();
    FND::TEST::FixtureTree m_tree;
    boost::filesystem::path m_previous = boost::filesystem::current_path();
    bool m_started = false;
};

} // namespace ZQ::TEST
