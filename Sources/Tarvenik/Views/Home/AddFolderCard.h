#pragma once

// The last card of the folders grid: opens the folder chooser, and shows with its dashed
// border whether folders are being dragged over the home screen.

#include <QAbstractButton>

namespace tarvenik {

class AppModel;

class AddFolderCard final : public QAbstractButton {
    Q_OBJECT
public:
    explicit AddFolderCard(AppModel& model, QWidget* parent = nullptr);

    void setDropTargeted(bool on);
    bool isDropTargeted() const { return dropTargeted_; }
    bool isHovering() const { return hovering_; }
    // The border's colour (accent while targeted or hovered) and the fill (accent at 0.08 while
    // targeted, else none).
    QColor borderColour() const;
    QColor fillColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    AppModel& model_;
    bool dropTargeted_ = false;
    bool hovering_ = false;
};

} // namespace tarvenik
