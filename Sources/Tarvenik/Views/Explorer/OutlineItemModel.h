#pragma once

// The rows of the sidebar's list or tree as a flat item model, plus an optional note row at the
// end ("and 234 more") that takes no clicks. A change of the tree's expansion inserts or
// removes the rows in between, so the view keeps its scroll position; anything else resets.

#include "TarvenikCore/Outline.h"

#include <QAbstractListModel>

#include <cstdint>
#include <vector>

namespace tarvenik {

class OutlineItemModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit OutlineItemModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // New rows and the count of items beyond them (0: no note row). Rows that only open or
    // close below a folder arrive as an insertion or removal; other changes as a reset.
    void setRows(std::vector<OutlineRow> rows, std::int64_t moreCount = 0);
    void reset(std::vector<OutlineRow> rows, std::int64_t moreCount = 0);

    const std::vector<OutlineRow>& rows() const { return rows_; }
    // The row at `row`; none for the note row and outside.
    const OutlineRow* rowAt(int row) const;
    bool isNote(int row) const { return moreCount_ > 0 && row == static_cast<int>(rows_.size()); }
    std::int64_t moreCount() const { return moreCount_; }
    // -1 when the node has no row.
    int rowOf(const FileNode* node) const;

private:
    std::vector<OutlineRow> rows_;
    std::int64_t moreCount_ = 0;
};

} // namespace tarvenik
