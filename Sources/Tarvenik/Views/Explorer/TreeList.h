#pragma once

// Tree mode: the visible rows of the whole scan. Opening or closing a folder inserts or
// removes rows in place. A double click toggles a folder, so a single click waits for the
// double-click interval and is dropped when the double click comes.

#include "Tarvenik/Views/Explorer/OutlineItemModel.h"
#include "Tarvenik/Views/Explorer/RowContent.h"
#include "Tarvenik/Views/Explorer/RowListView.h"

#include <QTimer>

namespace tarvenik {

class TreeList final : public RowListView {
    Q_OBJECT
public:
    explicit TreeList(AppModel& model, QWidget* parent = nullptr);

    OutlineItemModel* items() const { return items_; }
    // Takes the model's rows: expansion changes in place, a new tree as a reset.
    void refresh(bool resetAll);
    // A single click waiting for the double-click interval.
    bool hasPendingClick() const { return pendingClick_.isActive(); }

    // The disclosure's turn in degrees: 90 when expanded, 0 when not, in between while the
    // disclosure's own ease-out runs.
    double disclosureAngle(const OutlineRow& row) const;

    RowContent contentAt(int row) const;
    RowGeometry layoutFor(const QRectF& rowRect, int depth, const RowContent& content) const;

    FileNode* nodeAt(int row) const override;
    int rowOf(const FileNode* node) const override;
    RowGeometry geometryAt(int row) const override;
    QString toolTipAt(int row, RowRegion region) const override;
    QString accessibleTextAt(int row) const override;
    const OutlineRow* outlineRowAt(int row) const override;
    bool showsTree() const override { return true; }

protected:
    void clickRow(int row, RowRegion region) override;
    void doubleClickRow(int row, RowRegion region) override;
    void showEvent(QShowEvent* event) override;

private:
    void toggle(int row);
    void centreCurrent();

    OutlineItemModel* items_;
    QTimer pendingClick_;
    const FileNode* pendingNode_ = nullptr; // checked against the rows before use
    bool shown_ = false;
    const FileNode* turning_ = nullptr; // the disclosure turning now; forgotten with the tree
    double turn_ = 1;
};

} // namespace tarvenik
