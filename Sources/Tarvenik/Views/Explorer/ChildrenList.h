#pragma once

// List mode: the open folder's first children, largest first, then "and … more" when the
// folder holds more; the empty and unreadable texts when it holds nothing. A new open folder
// resets the list.

#include "Tarvenik/Views/Explorer/OutlineItemModel.h"
#include "Tarvenik/Views/Explorer/RowContent.h"
#include "Tarvenik/Views/Explorer/RowListView.h"

namespace tarvenik {

class ChildrenList final : public RowListView {
    Q_OBJECT
public:
    ChildrenList(AppModel& model, int displayLimit, QWidget* parent = nullptr);

    OutlineItemModel* items() const { return items_; }
    // Rebuilds the rows from the open folder.
    void reload();
    // The text shown instead of rows (empty while there are rows).
    QString emptyText() const;
    QString noteText() const;

    RowContent contentAt(int row) const;
    RowGeometry layoutFor(const QRectF& rowRect, const RowContent& content) const;

    FileNode* nodeAt(int row) const override;
    int rowOf(const FileNode* node) const override;
    RowGeometry geometryAt(int row) const override;
    QString toolTipAt(int row, RowRegion region) const override;
    QString accessibleTextAt(int row) const override;

protected:
    void clickRow(int row, RowRegion region) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int displayLimit_;
    OutlineItemModel* items_;
};

} // namespace tarvenik
