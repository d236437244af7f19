#pragma once
// The platform's file panel as the file dialog configures it.

#include "zq/apx/FileDialog.h"

#include <string>
#include <vector>

namespace ZQ::APX::DETAIL {

struct FileChooserFilter {
    std::string title;
    std::vector<std::string> extensions; // without dots; empty for the filter of all files
};

struct FileChooserRequest {
    FileDialog::eFileAction action = FileDialog::eOpenFile;
    std::string title;       // empty: the panel's own
    std::string startFolder; // POSIX path; empty: the panel's own place
    std::string name;        // the save panel's name field
    bool canCreateDirectories = false;
    std::vector<FileChooserFilter> filters; // in the order offered; none: every file
    FileDialog::SavePanelHook savePanelHook;
};

// Runs the panel modally; true, with the chosen item's URL, when the user confirmed.
bool runFileChooser(const FileChooserRequest& request, std::string& chosenUrl);

} // namespace ZQ::APX::DETAIL
