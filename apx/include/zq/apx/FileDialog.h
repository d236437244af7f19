#pragma once
// Asks the user for a file to open, a name to save under, or a folder, with the platform's file
// panel run modally, and hands back the answer as a file name.

#include "zq/fnd/FileName.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZQ::FND {
class FileTypeGroupDescr;
}

namespace ZQ::APX {

class WindowBase;

class FileDialog {
public:
    enum eFileAction : int32_t { eOpenFile = 0, eSaveFile = 1, eChooseFolder = 2 };
    // Called with the platform's save panel just before it runs.
    using SavePanelHook = std::function<void(void* platformPanel)>;

    FileDialog() = default;

    void setCaption(const std::string& utf8) { m_caption = utf8; }
    void setInitialFileOrDirectory(const FND::FileName& name) { m_initialFileOrDirectory = name; }
    // The groups whose types the panel offers (not owned), in the order offered; the standard
    // group of all files lets any file be chosen.
    void setFileTypeGroups(std::vector<const FND::FileTypeGroupDescr*> groups) { m_fileTypeGroups = std::move(groups); }
    void setCanCreateDirectories(bool can) { m_bCanCreateDirectories = can; }
    void setSavePanelHook(SavePanelHook hook) { m_savePanelHook = std::move(hook); }

    const FND::FileName& getFileName() const { return m_fileName; }

    // True when the user confirmed a choice; the parent is not used (the panel is application-modal).
    bool doModal(eFileAction action, WindowBase* parent);

private:
    FND::FileName m_fileName;
    FND::FileName m_initialFileOrDirectory;
    std::vector<const FND::FileTypeGroupDescr*> m_fileTypeGroups;
    bool m_bCanCreateDirectories = true;
    std::string m_caption;
    SavePanelHook m_savePanelHook;
};

} // namespace ZQ::APX
