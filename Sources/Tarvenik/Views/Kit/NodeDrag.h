#pragma once

#include "TarvenikCore/FileNode.h"

#include <optional>
#include <string>

class QMimeData;

namespace tarvenik {

// Node dragging: the node's absolute path as plain text, plus the raw path bytes under
// nodePathMimeType so a drop on the Delete List finds the node even when its name is not
// valid UTF-8. None for no node and for the hidden-space node (nothing can be dropped).
inline constexpr const char* nodePathMimeType = "application/x-tarvenik-node-path";
QMimeData* mimeDataForNode(const FileNode* node);
// The raw path a drop carries: the private bytes when present, else the plain text.
std::optional<std::string> droppedNodePath(const QMimeData* data);

} // namespace tarvenik
