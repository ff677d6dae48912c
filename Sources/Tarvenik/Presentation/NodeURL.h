#pragma once

#include "TarvenikCore/FileNode.h"

#include <QUrl>

namespace tarvenik {

// The file URL of a node's path, marked as a folder (trailing "/") exactly when its kind is
// `directory`; raw name bytes are percent-encoded. Empty for no node and the hidden-space node.
QUrl fileURL(const FileNode* node);

} // namespace tarvenik
