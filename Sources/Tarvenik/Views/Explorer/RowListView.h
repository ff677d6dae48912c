#pragma once

// What the sidebar's three lists share: a QListView whose selection, focus and current index
// live in the model; the row under the pointer (also after scrolling, which sends no move) and
// the model's pointed item under the 0.6-second keyboard rule; clicks and tooltips by region;
// the node menu; dragging a row out as its path; and the model's scroll requests.

#include "Tarvenik/Views/Explorer/RowLayout.h"

#include <QListView>
#include <QPoint>

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace tarvenik {

class AppModel;
class FileNode;
struct OutlineRow;

class RowListView : public QListView {
    Q_OBJECT
public:
    RowListView(AppModel& model, QWidget* parent);

    AppModel& appModel() const { return model_; }
    // The row under the pointer, -1 for none (view state).
    int hoveredRow() const { return hoveredRow_; }
    // The node of a row; none for a note row.
    virtual FileNode* nodeAt(int row) const = 0;
    virtual int rowOf(const FileNode* node) const = 0;
    // The geometry of a row in viewport coordinates.
    virtual RowGeometry geometryAt(int row) const = 0;
    virtual QString toolTipAt(int row, RowRegion region) const = 0;
    // What a screen reader reads for a row (its name, size, share and state).
    virtual QString accessibleTextAt(int row) const = 0;
    // The outline row behind a row (tree rows: depth and expansion); none elsewhere.
    virtual const OutlineRow* outlineRowAt(int) const { return nullptr; }
    // Whether the rows are a tree (their levels and expansion), read as one by screen readers.
    virtual bool showsTree() const { return false; }
    // A click on a part of a row, as the mouse does it (also the accessible press).
    void activateRow(int row, RowRegion region) { clickRow(row, region); }
    // How far the Delete List look of a row has come in (1 unless the model animates a change
    // of the list that changed this row).
    double markerOpacity(const FileNode* node) const;
    // The rect a row paints in, inside its item rect (spacing removed).
    static QRectF rowRect(const QRect& itemRect);
    // Opens the node menu of the model's selected item at its row, scrolled into view (the Menu
    // key, Shift+F10); false when the selection has no row here or no menu.
    bool openMenuForSelection();

protected:
    // A click released on the row where it was pressed.
    virtual void clickRow(int row, RowRegion region) = 0;
    virtual void doubleClickRow(int row, RowRegion region);
    // Rows of the search list tint themselves only; list and tree rows also point the model.
    virtual bool writesPointedItem() const { return true; }
    // Acts on every new scroll request (the one present at construction excluded).
    void scrollRequested();
    void actOnScrollRequest(std::int64_t serial);

    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Sets the item model; rows that change forget the row under the pointer until it moves.
    void setItemModel(QAbstractItemModel* items);
    void setHoveredRow(int row);
    void collectorChanged();
    void rememberCollectedRows();
    // Tells screen readers about the selected row: selected, and focused while the list has the
    // keyboard (Qt's item views do so for their current index, which these lists leave alone).
    void announceSelection();
    // The selected row as the one with the keyboard, while the list has it.
    void announceFocus();
    // The same once back in the event loop: Qt's own focus event, sent after the list takes the
    // keyboard (a Tab, a click, a closed menu), names the list, not the row; and remade rows may
    // give the row another index (told only if they did).
    enum class FocusNews { always, ifMoved };
    void announceFocusedRowSoon(FocusNews news);
    void updateHoverAt(std::optional<QPoint> position);
    void updateRow(int row);
    std::int64_t lastSerial_ = 0;

private:
    AppModel& model_;
    int hoveredRow_ = -1;
    std::optional<QPoint> pointer_; // last pointer position in the viewport
    std::optional<QPoint> pressPos_;
    int pressRow_ = -1;
    RowRegion pressRegion_ = RowRegion::none;
    bool dragging_ = false;
    bool swallowRelease_ = false;
    std::optional<std::int64_t> pendingSerial_; // a request that came before the view was shown
    bool rowFocusPending_ = false;              // announceFocusedRowSoon() waits for the event loop
    // The row last announced with the keyboard (compared by identity only).
    int focusedRow_ = -1;
    const FileNode* focusedNode_ = nullptr;
    // Node-keyed, forgotten with the rows: the shown rows on the Delete List, and the rows whose
    // listing the running animation brings in.
    std::unordered_set<const FileNode*> collectedRows_;
    std::unordered_set<const FileNode*> fading_;
    double fadeProgress_ = 1;
};

} // namespace tarvenik
