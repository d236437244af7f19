#pragma once
// The updater's application object: refuses a second instance, loads the stylesheet, installs
// the Help menu, builds the wizard and its window; answers the quit query (asking first while an
// update runs), the Help commands and About.

#include "zq/wdg/App.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace ZQ {

struct FirmwareUpdaterConfig;
class UpdateWizardMainWidget;

class FirmwareUpdaterApp : public WDG::App {
public:
    // Help menu commands.
    static constexpr int32_t kCommandKnowledgeBase = 40000;
    static constexpr int32_t kCommandMakerSite = 40001;

    explicit FirmwareUpdaterApp(const FirmwareUpdaterConfig& config);
    ~FirmwareUpdaterApp() override;

    bool init() override;
    void deInit(bool initResult) override;
    bool onEvent(unsigned code, APX::EventData* data) override;

    // The maker's web pages the Help menu opens.
    static std::string knowledgeBaseURL();
    static std::string makerSiteURL();

private:
    void installHelpMenu();
    bool answerQuitQuery(APX::EventData* data);
    bool answerCommand(int32_t command);

    boost::function<void()> m_fnShowAbout;
    const FirmwareUpdaterConfig* m_pConfig;
    // Its pane's timers are held while the quit question is up.
    std::weak_ptr<UpdateWizardMainWidget> m_wizard;
};

} // namespace ZQ
