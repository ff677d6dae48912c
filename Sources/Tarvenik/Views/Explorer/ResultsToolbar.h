#pragma once

// The results screen's toolbar: Home at the leading edge, the window subtitle, then Enclosing
// Folder, Show in File Manager and Rescan. The buttons carry no key sequences (the main menu's
// commands own them); their help texts name the commands' keys. While it lives it also gives
// the top-level window the scanned target's name as its title.

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

class QAction;

namespace tarvenik {

class AppModel;
class ElidedLabel;

class ResultsToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit ResultsToolbar(AppModel& model, QWidget* parent = nullptr);
    ~ResultsToolbar() override;

    // Parts joined with " · ": size and file count of the root; "Scanned …" when the scan has a
    // date; the root's change since the previous scan when there is a comparison. Empty without
    // a root. `now` anchors the relative dates.
    static QString subtitle(const AppModel& model, const QDateTime& now);
    // The target's name, or "Tarvenik" without one.
    static QString windowTitle(const AppModel& model);

    QAction* homeAction() const { return home_; }
    QAction* enclosingFolderAction() const { return enclosing_; }
    QAction* showInFileManagerAction() const { return reveal_; }
    QAction* rescanAction() const { return rescan_; }
    QString subtitleText() const;
    // Renews the subtitle's relative dates: every second while one counts seconds, else every
    // dateRefreshInterval.
    QTimer* dateTimer() { return &clock_; }
    static constexpr int dateRefreshInterval = 60'000; // ms
    // Titles the top-level window it is in now (the screen calls it again when it is moved
    // into another window).
    void applyWindowTitle();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshIcons();

    AppModel& model_;
    QAction* home_ = nullptr;
    QAction* enclosing_ = nullptr;
    QAction* reveal_ = nullptr;
    QAction* rescan_ = nullptr;
    ElidedLabel* subtitle_ = nullptr;
    QTimer clock_; // relative dates age
    QPointer<QWidget> titledWindow_;
};

} // namespace tarvenik
