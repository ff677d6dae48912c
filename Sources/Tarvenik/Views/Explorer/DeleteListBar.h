#pragma once

// The Delete List bar along the bottom of the results screen: its count and total, the listed
// items as chips in a row that scrolls sideways, Clear and Move to Trash. Nodes dragged onto it
// are listed through the model, and it flashes red for a moment on every addition.

#include <QHash>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tarvenik {

class AppModel;
class DeleteListChip;
class ElidedLabel;
class FileNode;

class DeleteListBar : public QWidget {
    Q_OBJECT
public:
    // Runs `done` on the main thread after `wait` (the flash's pause).
    using Scheduler = std::function<void(std::chrono::milliseconds wait, std::function<void()> done)>;
    static constexpr std::chrono::milliseconds flashHold{450};

    explicit DeleteListBar(AppModel& model, QWidget* parent = nullptr);

    // "Empty", else the inflected item count and the total of the listed sizes.
    static QString summary(const std::vector<FileNode*>& list);

    QString summaryText() const;
    ElidedLabel* hintLabel() const { return hint_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* trashButton() const { return trash_; }
    // The chips shown for the list, in its order (leaving chips not included).
    QList<DeleteListChip*> chips() const;
    bool isTargeted() const { return targeted_; }
    bool isFlashing() const { return flashing_; }
    double flashLevel() const { return flashLevel_; }
    // Replaces the timer that ends each flash (tests drive time themselves).
    void setScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void syncChips();
    void dropAllChips();
    void removeChip(DeleteListChip* chip, bool animated);
    // A leaving chip that has the keyboard hands it to a neighbour.
    void passFocusOn(DeleteListChip* leaving);
    void addToList(const std::string& path);
    void flash();
    // Scrolls the row so that `chip` shows whole.
    void showWhole(DeleteListChip* chip);
    void fadeFlash(bool on, double seconds);
    void setTargeted(bool on);
    void refreshColours();
    // The block's width and the bar's height for the screens' fonts.
    void fitToFont();

    AppModel& model_;
    QWidget* block_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* titleText_ = nullptr;
    ElidedLabel* summary_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    ElidedLabel* hint_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* trash_ = nullptr;
    // Chips by node identity; removed from the map as soon as their node leaves the list.
    QHash<const FileNode*, DeleteListChip*> chips_;
    bool targeted_ = false;
    bool flashing_ = false;
    double flashLevel_ = 0;
    QPointer<QVariantAnimation> flashFade_;
    Scheduler scheduler_;
};

} // namespace tarvenik
