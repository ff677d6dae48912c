#pragma once

// The notice above the Delete List bar after a move to the Trash: what moved, Undo, and a
// button that dismisses it. The screen shows it while the model's notice flag is set and a
// batch is held.

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace tarvenik {

class AppModel;
struct TrashBatch;

class TrashNotice : public QWidget {
    Q_OBJECT
public:
    explicit TrashNotice(AppModel& model, QWidget* parent = nullptr);

    // "Moved N item(s) (size) to the Trash." for the batch.
    static QString message(const TrashBatch& batch);

    QString messageText() const;
    QPushButton* undoButton() const { return undo_; }
    QToolButton* dismissButton() const { return dismiss_; }

signals:
    // The user dismissed the notice (the screen hides it with the default animation).
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshColours();

    AppModel& model_;
    QLabel* symbol_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* undo_ = nullptr;
    QToolButton* dismiss_ = nullptr;
};

} // namespace tarvenik
