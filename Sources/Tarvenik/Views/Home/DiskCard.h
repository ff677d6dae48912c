#pragma once

// The card of one mounted volume: its kind, how full it is (ring, bar, used and available
// space), the change between its last two stored scans, and Scan, or View Results and Rescan.
// A click on a scanned volume's card opens its results.

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Home/CardBackground.h"

#include <QDateTime>

#include <string_view>

namespace tarvenik {

class CapacityBar;
class CapacityRing;
class CardButton;
class ElidedLabel;
class OpenOnClick;
class SymbolLabel;
class ToneLabel;

class DiskCard final : public CardBackground {
    Q_OBJECT
public:
    DiskCard(AppModel& model, VolumeInfo volume, QWidget* parent = nullptr);

    // What the card shows of a volume.
    struct Content {
        std::string_view symbol; // "internaldrive.fill", "internaldrive" or "externaldrive.fill"
        QString name;
        QString kind;
        bool showsRing = false; // total of at least one byte
        double fraction = 0;    // used / (used + available)
        QString usedText;
        QString availableText;
        DeltaLabel change;
        bool isScanned = false;
        QString lastScanText; // "Last scan: …" when scanned
        QDateTime lastScanDate; // the date it tells; invalid when not scanned
    };
    static Content content(const VolumeInfo& volume, const QDateTime& now);
    // The card's figures as a screen reader reads them after its name.
    static QString accessibleFigures(const Content& content);
    // total − free, 0 when below 1: the space in use, as a scan of the volume finds it.
    static std::int64_t used(const VolumeInfo& volume);
    // used / (used + available), as df: what the ring, its percentage and the bar show.
    static double fillFraction(const VolumeInfo& volume);
    // The scan of the whole volume, expecting the space in use (total − free).
    static ScanTarget scanTarget(const VolumeInfo& volume);
    // last − previous scanned size when both scans carry one.
    static std::optional<std::int64_t> change(const std::optional<ScanSnapshotInfo>& last,
                                              const std::optional<ScanSnapshotInfo>& previous);

    const VolumeInfo& volume() const { return volume_; }
    void setVolume(const VolumeInfo& volume);

    CardButton* scanButton() const { return scan_; }
    CardButton* viewButton() const { return view_; }
    CardButton* rescanButton() const { return rescan_; }
    OpenOnClick* opener() const { return opener_; }

    // Shows the model's values again, relative dates against the clock's time now.
    void refresh();
    // The date its relative date tells; invalid when it shows none.
    const QDateTime& shownDate() const { return shownDate_; }

private:
    void applyLoading();

    AppModel& model_;
    VolumeInfo volume_;
    QWidget* icon_;
    ElidedLabel* name_;
    ToneLabel* kind_;
    CapacityRing* ring_;
    CapacityBar* bar_;
    ToneLabel* used_;
    ToneLabel* change_;
    ToneLabel* available_;
    QWidget* unscanned_;
    QWidget* scanned_;
    ToneLabel* notScanned_;
    SymbolLabel* lastScan_;
    CardButton* scan_;
    CardButton* view_;
    CardButton* rescan_;
    QWidget* body_;
    OpenOnClick* opener_;
    QDateTime shownDate_;
};

} // namespace tarvenik
