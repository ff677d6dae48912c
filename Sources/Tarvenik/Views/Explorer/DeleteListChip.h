#pragma once

// One item of the Delete List bar: icon, name, size and a button that takes it off the list, on
// a capsule. Its tooltip is the item's path; its menu (also by the Menu key or Shift+F10 while
// it has the focus) reveals it in the file manager. It takes the keyboard focus by Tab and shows
// it with a ring.

#include <QWidget>

class QLabel;
class QToolButton;

namespace tarvenik {

class AppModel;
class ElidedLabel;
class FileNode;

class DeleteListChip : public QWidget {
    Q_OBJECT
public:
    DeleteListChip(AppModel& model, FileNode* node, QWidget* parent = nullptr);

    // Identity only: never read after the node left the list.
    const FileNode* node() const { return node_; }
    QToolButton* removeButton() const { return remove_; }
    QString nameText() const;
    // The name as it is drawn now (cut in the middle only when it is wider than its room).
    QString shownNameText() const;
    QString sizeText() const;
    // How far the chip has appeared, 0 to 1: it is drawn scaled about its centre and faded by
    // that much, while its place in the row and its contents keep their full size.
    void setAppearance(double progress);
    double appearance() const { return appearance_; }
    // A leaving chip no longer acts on its node.
    void setLeaving() { leaving_ = true; }
    // While its own button takes it off the list (it must outlive that press).
    bool isRemovingItself() const { return removingItself_; }

    QSize sizeHint() const override;
    // A chip's height in the screens' fonts (the bar makes room for it).
    static int neededHeight();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColours();
    bool isListed() const;

    AppModel& model_;
    FileNode* node_;
    bool leaving_ = false;
    bool removingItself_ = false;
    double appearance_ = 1;
    QLabel* icon_ = nullptr;
    ElidedLabel* name_ = nullptr;
    QLabel* size_ = nullptr;
    QToolButton* remove_ = nullptr;
};

} // namespace tarvenik
