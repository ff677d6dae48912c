/*
 * Gives a node's file URL, or an empty one for null and synthetic nodes.
 */
#include "Tarvenik/Presentation/NodeURL.h"

#include "Tarvenik/Platform/Workspace.h"

namespace tarvenik {

QUrl fileURL(const FileNode* node) {
    if (!node || node->isSynthetic())
        return {};
    return localFileUrl(node->path(), node->isDirectory());
}

} // namespace tarvenik
