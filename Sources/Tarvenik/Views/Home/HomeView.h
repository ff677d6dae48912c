#pragma once

// The home screen: the program's header, the Full Disk Access banner and the getting-started
// card when they apply, a card per disk, a card per saved folder and the add-folder card, and
// the cleanup-history footer. Folders dropped anywhere on it become saved folders.

#include <QList>
#include <QWidget>

#include <vector>

class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace tarvenik {

class AddFolderCard;
class AppModel;
class CardGrid;
class CleanupHistoryFooter;
class DiskCard;
class FolderCard;
class FullDiskAccessBanner;
class GettingStartedCard;
struct SavedFolder;
struct VolumeInfo;

class HomeView : public QWidget {
    Q_OBJECT
public:
    // Made each time the phase becomes home: refreshes the volumes and the access state first.
    explicit HomeView(AppModel& model, QWidget* parent = nullptr);

    // No volume and no saved folder has a stored scan (empty lists included).
    static bool isFirstRun(const std::vector<VolumeInfo>& volumes, const std::vector<SavedFolder>& folders);
    static constexpr int maxWidth = 1100;
    static constexpr int inset = 36;

    bool isDropTargeted() const { return dropTargeted_; }
    QScrollArea* scrollArea() const { return scroll_; }
    CardGrid* diskGrid() const { return diskGrid_; }
    CardGrid* folderGrid() const { return folderGrid_; }
    const QList<DiskCard*>& diskCards() const { return diskCards_; }
    const QList<FolderCard*>& folderCards() const { return folderCards_; }
    AddFolderCard* addFolderCard() const { return addFolder_; }
    FullDiskAccessBanner* accessBanner() const { return accessBanner_; }
    GettingStartedCard* gettingStartedCard() const { return gettingStarted_; }
    CleanupHistoryFooter* historyFooter() const { return footer_; }
    QWidget* contentColumn() const { return column_; }
    // Renews the cards' relative dates ("4 minutes ago") while the screen stays open: every
    // second while one counts seconds, else every dateRefreshInterval.
    QTimer* dateTimer() const { return dateTimer_; }
    static constexpr int dateRefreshInterval = 30'000; // ms: a minute's step never shows late

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* makeHeader();
    void refreshDisks();
    void refreshFolders();
    void refreshGettingStarted();
    void refreshAccessBanner();
    void refreshFooter();
    void dismissGettingStarted();
    void setDropTargeted(bool on);
    void updateTabOrder();
    void paceDateTimer();

    AppModel& model_;
    QScrollArea* scroll_;
    QWidget* column_;
    QVBoxLayout* columnLayout_;
    QWidget* diskHost_;
    QWidget* folderHost_;
    CardGrid* diskGrid_;
    CardGrid* folderGrid_;
    QList<DiskCard*> diskCards_;
    QList<FolderCard*> folderCards_;
    AddFolderCard* addFolder_;
    FullDiskAccessBanner* accessBanner_ = nullptr;
    GettingStartedCard* gettingStarted_ = nullptr;
    CleanupHistoryFooter* footer_;
    QTimer* dateTimer_ = nullptr;
    bool dropTargeted_ = false;
};

} // namespace tarvenik
