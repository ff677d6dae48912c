/*
 * Keeps the result nodes as a flat list and maps between rows and nodes. It holds plain pointers
 * and deletes none, so the nodes must outlive their stay in the list.
 */
#include "Tarvenik/Views/Explorer/SearchResultsItemModel.h"

#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <algorithm>

namespace tarvenik {

SearchResultsItemModel::SearchResultsItemModel(QObject* parent) : QAbstractListModel(parent) {}

int SearchResultsItemModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(nodes_.size());
}

QVariant SearchResultsItemModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    return QString::fromStdString(
        unicode::displayText(nodes_[static_cast<std::size_t>(index.row())]->name()));
}

void SearchResultsItemModel::reset(std::vector<FileNode*> nodes) {
    beginResetModel();
    nodes_ = std::move(nodes);
    endResetModel();
}

// Null for a row outside the list, -1 included, so the result of rowOf can be passed on unchecked.
FileNode* SearchResultsItemModel::nodeAt(int row) const {
    if (row < 0 || row >= static_cast<int>(nodes_.size()))
        return nullptr;
    return nodes_[static_cast<std::size_t>(row)];
}

int SearchResultsItemModel::rowOf(const FileNode* node) const {
    auto it = std::find(nodes_.begin(), nodes_.end(), node);
    return it == nodes_.end() ? -1 : static_cast<int>(it - nodes_.begin());
}

} // namespace tarvenik
