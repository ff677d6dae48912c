// The Delete List, the move to the Trash and its undo.
//
// Placeholders until the Delete List screen arrives; they keep the model linkable.

#include "Tarvenik/AppModel.h"

namespace tarvenik {

bool AppModel::isCollected(const FileNode* /*node*/) const {
    return false;
}

std::optional<QString> AppModel::collectBlockReason(const FileNode* /*node*/) const {
    return std::nullopt;
}

bool AppModel::isProtected(const FileNode* /*node*/) const {
    return false;
}

void AppModel::addToCollector(FileNode* /*node*/, bool /*explain*/) {}

void AppModel::addToCollector(const std::vector<FileNode*>& /*nodes*/) {}

void AppModel::removeFromCollector(FileNode* /*node*/) {}

void AppModel::clearCollector() {
    setCollector({});
}

bool AppModel::collectorHasSystemFolders() const {
    return false;
}

void AppModel::trashCollected() {}

void AppModel::undoLastTrash() {}

void AppModel::showTrashNoticeBriefly() {}

} // namespace tarvenik
