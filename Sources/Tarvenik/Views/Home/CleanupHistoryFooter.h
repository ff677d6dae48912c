#pragma once

// One line under the cards: the space cleaned up so far and a History button whose popup lists
// the recent cleanups.

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class QFrame;

namespace tarvenik {

class AppModel;
class CardButton;
class ToneLabel;

class CleanupHistoryFooter final : public QWidget {
    Q_OBJECT
public:
    explicit CleanupHistoryFooter(AppModel& model, QWidget* parent = nullptr);
    ~CleanupHistoryFooter() override;

    static QString totalText(std::int64_t bytes);
    QString shownTotal() const;
    CardButton* historyButton() const { return history_; }
    // The open popup, or none.
    QFrame* popup() const;
    bool isShowingList() const;
    // A click that closed the popup (it closes on the press) must not reopen it.
    static constexpr int reopenGuardMs = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggleList();
    void refresh();

    AppModel& model_;
    ToneLabel* total_;
    CardButton* history_;
    QPointer<QFrame> popup_;
    // The popup as the event filter sees it: compared by address, also while it is destroyed.
    const QObject* popupIdentity_ = nullptr;
    QElapsedTimer closedAt_;
};

} // namespace tarvenik
