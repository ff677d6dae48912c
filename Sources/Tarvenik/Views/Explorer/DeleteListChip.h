#pragma once

// One item of the Delete List bar: icon, name, size and a button that takes it off the list, on
// a capsule. Its tooltip is the item's path; its menu reveals it in the file manager.

#include <QWidget>

class QGraphicsOpacityEffect;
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
    QString sizeText() const;
    // How far the chip has appeared, 0 to 1 (it grows from nothing and fades in).
    void setAppearance(double progress);
    // A leaving chip no longer acts on its node.
    void setLeaving() { leaving_ = true; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColours();

    AppModel& model_;
    FileNode* node_;
    bool leaving_ = false;
    QLabel* icon_ = nullptr;
    ElidedLabel* name_ = nullptr;
    QLabel* size_ = nullptr;
    QToolButton* remove_ = nullptr;
    QGraphicsOpacityEffect* fade_ = nullptr;
};

} // namespace tarvenik
