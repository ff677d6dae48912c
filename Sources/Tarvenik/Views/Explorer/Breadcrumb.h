#pragma once

// The path of the open folder: the home button, then one crumb per folder from the scan's root
// to the open folder. Scrolls sideways without indicators and keeps the open folder's crumb at
// its trailing edge whenever the open folder changes.

#include <QCoreApplication>
#include <QRectF>
#include <QWidget>

#include <vector>

namespace tarvenik {

class AppModel;

class Breadcrumb final : public QWidget {
    Q_OBJECT
public:
    explicit Breadcrumb(AppModel& model, QWidget* parent = nullptr);

    struct Item {
        QRectF rect;  // in content coordinates (before scrolling)
        QString text; // empty for the home button and the separators
        enum class Kind { home, separator, crumb } kind = Kind::crumb;
        int depth = -1; // crumbs: the index in the open folder's ancestry
        bool isCurrent = false;
    };
    // The row's items laid out from x = 0, vertically centred in `height`.
    static std::vector<Item> layout(const std::vector<QString>& names, double height);
    const std::vector<Item>& items() const { return items_; }
    double contentWidth() const;
    // How far the row is scrolled (0: its start shows).
    double offset() const { return offset_; }
    QString homeHelp() const;
    // An item's rect in the widget, as scrolled now.
    QRectF itemRect(const Item& item) const;
    // What a click on an item does: the home button goes home, a crumb opens its folder.
    void press(const Item& item);
    // The item the keyboard is on (an index into items(), -1 for none). Tab and the arrows move
    // it while the bar has the focus; Space and Return press it.
    int keyboardItem() const { return keyboardItem_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

signals:
    // A new path (not a scroll or resize).
    void itemsChanged();

private:
    void rebuild();
    void relayout();
    double maxOffset() const;
    void scrollToEnd();
    const Item* itemAt(QPointF point) const;
    // The next button (not separator) from `from` in `step` direction; -1 past the ends.
    int nextButton(int from, int step) const;
    void setKeyboardItem(int index);
    // Tells screen readers which button has the keyboard now.
    void announceKeyboardItem();

    AppModel& model_;
    std::vector<Item> items_;
    double offset_ = 0;
    bool pinnedToEnd_ = true;
    int hoveredItem_ = -1;
    int keyboardItem_ = -1;
};

} // namespace tarvenik
