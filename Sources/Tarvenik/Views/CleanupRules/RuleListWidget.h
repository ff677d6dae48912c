#pragma once

// The list under the rules: bordered, alternating rows, no selection, and reordering by drag.
// A drop only reports the move; the rows move when the model's rules change and the owner
// rebuilds the list (so nothing is ever moved twice).

#include <QListWidget>

#include <cstddef>

class QDrag;
class QFrame;

namespace tarvenik {

class RuleListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit RuleListWidget(QWidget* parent = nullptr);

    // The destination of a drop, as a position in the list before the move: the row under
    // the pointer when over its upper half, the next one over its lower half, the end below
    // the last row (row -1).
    static std::size_t dropDestination(int row, bool lowerHalf, int count);

    // The drag of `row` grabbed at `pressPos` (viewport coordinates): its picture is the row's,
    // held where the pointer took it.
    QDrag* makeRowDrag(int row, QPoint pressPos);

signals:
    void moveRequested(std::size_t from, std::size_t destination);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::size_t destinationAt(QPoint viewportPos) const;
    void showIndicator(std::size_t destination);

    int pressedRow_ = -1;
    QPoint pressPos_;
    QFrame* indicator_ = nullptr;
};

} // namespace tarvenik
