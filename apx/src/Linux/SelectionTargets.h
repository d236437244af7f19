#pragma once
// Pasteboard types as GTK selection targets, shared by the clipboard and drags: text goes out
// through GTK's text targets, file lists as "text/uri-list" with one line per item, other types
// under their own names.

#include "zq/apx/ClipBoardFormat.h"

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace ZQ::APX::DETAIL {

enum eTargetKind : guint { eTargetText = 1, eTargetUriList, eTargetOther };

using tBlocksOfType = std::function<std::vector<ClipBoardDataBlock>(const std::string& type)>;

// Adds the targets that offer the type.
void addTargetsForType(GtkTargetList* list, const std::string& type);
// Answers a request for a target added by addTargetsForType from the blocks held per type.
void provideSelection(GtkSelectionData* selection, guint kind, const tBlocksOfType& blocksOf);
// The items in a selection's bytes of the type: a file list has one per line (comment lines and
// empty lines are not items), any other type one.
void appendSelectionItems(const std::string& type, ClipBoardDataBlock data,
                          std::vector<ClipBoardDataBlock>& items);

} // namespace ZQ::APX::DETAIL
