/*
 * Turns the dialog's settings into one request for the platform's file panel, runs it modally and
 * keeps the chosen item as a typed file name. File type groups become extension filters on the way
 * in; the URL that comes back is made canonical and converted to a file name on the way out. The
 * result is stored only after these steps have succeeded, so a cancelled or refused choice leaves
 * it empty.
 */
#include "zq/apx/FileDialog.h"

#include "Dialogs/FileChooser.h"
#include "zq/fnd/FileTypeManager.h"
#include "zq/fnd/URI.h"

namespace ZQ::APX {

namespace {

using FND::FileTypeManager;

std::vector<DETAIL::FileChooserFilter> filtersFor(const std::vector<const FND::FileTypeGroupDescr*>& groups)
{
    std::vector<DETAIL::FileChooserFilter> filters;
    const FND::FileTypeGroupDescr* allFiles = FileTypeManager::getStdGroup(FileTypeManager::eGroupAllFiles);
    for (const FND::FileTypeGroupDescr* listed : groups) {
        if (listed == allFiles) {
            filters.push_back({allFiles->getPluralName(), {}});
            continue;
        }
        const FND::FileTypeGroupDescr* group = FileTypeManager::getGroupDescrFor(listed);
        DETAIL::FileChooserFilter filter{group->getPluralName(), {}};
        for (const FND::FileTypeDescr* member : group->getMembers())
            for (const std::string& extension : member->getExtensions())
                filter.extensions.push_back(extension);
        // A group without extensions is dropped, because an empty list would reach the panel as
        // the filter of all files.
        if (!filter.extensions.empty())
            filters.push_back(std::move(filter));
    }
    return filters;
}

} // namespace

bool FileDialog::doModal(eFileAction action, WindowBase*)
{
    m_fileName.clear();
    if (action != eOpenFile && action != eSaveFile && action != eChooseFolder)
        return false;

    DETAIL::FileChooserRequest request;
    request.action = action;
    request.title = m_caption;
    // Saving always allows new folders, opening never does, and only the folder chooser follows
    // the member.
    request.canCreateDirectories = action == eChooseFolder ? m_bCanCreateDirectories : action == eSaveFile;
    if (m_initialFileOrDirectory.getMode() != FND::FileName::eEmpty) {
        request.startFolder =
            FND::FileName(m_initialFileOrDirectory.getVolume() + m_initialFileOrDirectory.getPath()).getFilesystemPath();
        if (action == eSaveFile && m_initialFileOrDirectory.getMode() == FND::FileName::eFile)
            request.name = m_initialFileOrDirectory.getName() + m_initialFileOrDirectory.getExtension();
    }
    if (action != eChooseFolder)
        request.filters = filtersFor(m_fileTypeGroups);
    if (action == eSaveFile)
        request.savePanelHook = m_savePanelHook;

    std::string url;
    if (!DETAIL::runFileChooser(request, url))
        return false;
    // A name that is not UTF-8 has no file name: the choice is refused.
    FND::URI uri;
    FND::FileName chosen;
    if (!uri.createCanonicalLocation(url) || !uri.getFileName(chosen))
        return false;
    // A chosen folder gets the directory type outright; for a file the type manager works it out.
    if (action == eChooseFolder)
        chosen.setType(FileTypeManager::getStdType(FileTypeManager::eTypeDirectory));
    else
        FileTypeManager::determineType(chosen);
    m_fileName = chosen;
    return true;
}

} // namespace ZQ::APX
