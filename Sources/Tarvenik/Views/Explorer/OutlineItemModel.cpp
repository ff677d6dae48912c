/*
 * Serves a flat list of outline rows to a view and turns each new list into the smallest change it
 * can report. It compares the old and new rows by node from both ends; if what is left between
 * them is purely added or purely removed, it signals just that range, otherwise it resets. The
 * note row is not stored but follows from a positive count, so every row number past the stored
 * rows needs care.
 */
#include "Tarvenik/Views/Explorer/OutlineItemModel.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <algorithm>

namespace tarvenik {

OutlineItemModel::OutlineItemModel(QObject* parent) : QAbstractListModel(parent) {}

int OutlineItemModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return static_cast<int>(rows_.size()) + (moreCount_ > 0 ? 1 : 0);
}

QVariant OutlineItemModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    // The note row has no outline row behind it and yields an empty value here.
    if (const OutlineRow* row = rowAt(index.row()))
        return QString::fromStdString(unicode::displayText(row->node->name()));
    return {};
}

const OutlineRow* OutlineItemModel::rowAt(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return nullptr;
    return &rows_[static_cast<std::size_t>(row)];
}

int OutlineItemModel::rowOf(const FileNode* node) const {
    if (!node)
        return -1;
    auto it =
        std::find_if(rows_.begin(), rows_.end(), [node](const OutlineRow& r) { return r.node == node; });
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

void OutlineItemModel::reset(std::vector<OutlineRow> rows, std::int64_t moreCount) {
    beginResetModel();
    rows_ = std::move(rows);
    moreCount_ = std::max<std::int64_t>(0, moreCount);
    endResetModel();
}

void OutlineItemModel::setRows(std::vector<OutlineRow> rows, std::int64_t moreCount) {
    moreCount = std::max<std::int64_t>(0, moreCount);
    // The note row would appear or vanish too, which the single range signalled below does not
    // cover.
    if ((moreCount > 0) != (moreCount_ > 0))
        return reset(std::move(rows), moreCount);
    const std::size_t oldSize = rows_.size();
    const std::size_t newSize = rows.size();
    const std::size_t shorter = std::min(oldSize, newSize);
    std::size_t prefix = 0;
    while (prefix < shorter && rows_[prefix].node == rows[prefix].node)
        ++prefix;
    std::size_t suffix = 0;
    // Stopping at what the prefix left over keeps a row from being counted at both ends. Old A B C
    // and new A X Y B C give prefix 1 and suffix 2, so rows 1 to 2 are inserted.
    while (suffix < shorter - prefix && rows_[oldSize - 1 - suffix].node == rows[newSize - 1 - suffix].node)
        ++suffix;
    const int first = static_cast<int>(prefix);
    // Rows remain on both sides, so some were replaced and not only added or removed.
    if (oldSize - prefix - suffix > 0 && newSize - prefix - suffix > 0)
        return reset(std::move(rows), moreCount);
    if (newSize > oldSize) {
        beginInsertRows({}, first, first + static_cast<int>(newSize - oldSize) - 1);
        rows_ = std::move(rows);
        endInsertRows();
    } else if (newSize < oldSize) {
        beginRemoveRows({}, first, first + static_cast<int>(oldSize - newSize) - 1);
        rows_ = std::move(rows);
        endRemoveRows();
    } else {
        // Equal sizes that got this far hold the same nodes in the same order; only their flags
        // can differ.
        rows_ = std::move(rows);
    }
    // Both counts are zero or both positive here, so this leaves the number of rows as it was.
    moreCount_ = moreCount;
    // Flags (expanded, depth) of the rows that stayed may have changed.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

} // namespace tarvenik
