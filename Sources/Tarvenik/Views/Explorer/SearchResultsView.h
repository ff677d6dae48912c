#pragma once

// The rows of the search results. A click shows the result in the chart (ending the search);
// hovering tints the row only, the model's pointed item stays.

#include "Tarvenik/Views/Explorer/RowContent.h"
#include "Tarvenik/Views/Explorer/RowListView.h"
#include "Tarvenik/Views/Explorer/SearchResultsItemModel.h"

namespace tarvenik {

class SearchResultsView final : public RowListView {
    Q_OBJECT
public:
    explicit SearchResultsView(AppModel& model, QWidget* parent = nullptr);

    SearchResultsItemModel* items() const { return items_; }
    void reload();

    RowContent contentAt(int row) const;
    // The folder text of a row against the open folder (the searched scope).
    QString folderTextAt(int row) const;
    RowGeometry layoutFor(const QRectF& rowRect, const RowContent& content) const;

    FileNode* nodeAt(int row) const override;
    int rowOf(const FileNode* node) const override;
    RowGeometry geometryAt(int row) const override;
    QString toolTipAt(int row, RowRegion region) const override;
    QString accessibleTextAt(int row) const override;

protected:
    void clickRow(int row, RowRegion region) override;
    bool writesPointedItem() const override { return false; }

private:
    SearchResultsItemModel* items_;
};

} // namespace tarvenik
