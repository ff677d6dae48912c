#pragma once

// The compact card of one saved folder: icon, name and short path, the scan status (not found,
// not scanned yet, or size, change and age of the last scan), Scan or View Results and Scan
// Again, and a More menu (Show in File Manager, Remove from List) that is also its context menu.

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Home/CardBackground.h"

#include <QDateTime>

#include <string_view>

class QMenu;

namespace tarvenik {

class CardButton;
class ElidedLabel;
class OpenOnClick;
class SymbolLabel;
class ToneLabel;

class FolderCard final : public CardBackground {
    Q_OBJECT
public:
    FolderCard(AppModel& model, SavedFolder folder, QWidget* parent = nullptr);

    enum class Status { notFound, notScanned, scanned };
    struct Content {
        std::string_view symbol; // "folder.fill" or "questionmark.folder"
        bool accentIcon = false; // tint colour, else secondary
        QString name;
        QString shortPath;
        QString toolTip; // the full path
        Status status = Status::notScanned;
        QString statusHelp;          // hover help of the status
        DeltaLabel change;           // scanned only
        std::optional<QString> size; // scanned, when the scan carries its size
        QString relativeDate;        // scanned only
        QDateTime date;              // the date relativeDate tells; invalid when none
        bool hasResults = false;     // icon buttons instead of Scan
        bool actionsEnabled = false; // the folder exists
        bool opensOnClick = false;   // exists and has a stored scan
    };
    static Content content(const SavedFolder& folder, const std::string& home, const QDateTime& now);
    // The card's place and state as a screen reader reads them after its name.
    static QString accessibleFigures(const Content& content);
    // None for a folder that does not exist.
    static std::optional<ScanTarget> scanTarget(const SavedFolder& folder);

    static constexpr int rowHeight = 36;

    const SavedFolder& folder() const { return folder_; }
    void setFolder(const SavedFolder& folder);
    // The menu of the More button and of the context menu, made afresh.
    QMenu* makeMenu(QWidget* parent);

    CardButton* scanButton() const { return scan_; }
    CardButton* viewButton() const { return view_; }
    CardButton* rescanButton() const { return rescan_; }
    CardButton* moreButton() const { return more_; }
    OpenOnClick* opener() const { return opener_; }
    QWidget* statusWidget() const { return statusStack_; }

    // Shows the model's values again, relative dates against the clock's time now.
    void refresh();
    // The date its relative date tells; invalid when it shows none.
    const QDateTime& shownDate() const { return shownDate_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLoading();
    void scan();

    AppModel& model_;
    SavedFolder folder_;
    QWidget* row_;
    QWidget* icon_;
    ElidedLabel* name_;
    ElidedLabel* path_;
    QWidget* statusStack_;
    SymbolLabel* notFound_;
    ToneLabel* notScanned_;
    QWidget* scannedStatus_;
    ToneLabel* change_;
    ToneLabel* size_;
    ToneLabel* age_;
    QWidget* actions_;
    CardButton* scan_;
    CardButton* view_;
    CardButton* rescan_;
    CardButton* more_;
    OpenOnClick* opener_;
    QDateTime shownDate_;
};

} // namespace tarvenik
