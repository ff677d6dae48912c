#pragma once

// The scan progress screen: a ring filling with the share of the expected bytes walked (or a
// spinning arc when no total is known), the walked size, the target's name, the counts of
// files, folders and unreadable entries, the path the walk has reached, and Cancel (Escape).

#include "Tarvenik/Platform/Clock.h"
#include "TarvenikCore/DiskScanner.h"

#include <QWidget>

#include <chrono>
#include <optional>

class QPushButton;

namespace tarvenik {

class AppModel;
class ElidedLabel;
class LiveStatus;
class ScanProgressRing;
class SymbolLabel;
class ToneLabel;
struct ScanTarget;

class ScanningView : public QWidget {
    Q_OBJECT
public:
    explicit ScanningView(AppModel& model, QWidget* parent = nullptr);

    // The walked share of the expected bytes, at most 0.99; none without a target or without
    // expected bytes above 0.
    static std::optional<double> fraction(const std::optional<ScanTarget>& target,
                                          const ScanProgress& progress);
    static constexpr int maxPathWidth = 560;
    // Screen readers hear the walked size and the file count at most this often while the walk
    // runs (the first time this long after the screen appears), and once when it ends.
    static constexpr std::chrono::seconds announceInterval{5};

    ScanProgressRing* ring() const { return ring_; }
    QPushButton* cancelButton() const { return cancel_; }
    QString titleText() const;
    QString filesText() const;
    QString foldersText() const;
    // Empty while the counter is hidden.
    QString inaccessibleText() const;
    ElidedLabel* pathLabel() const { return path_; }
    // Where the announcements are spoken: the counters' row, read as a status.
    LiveStatus* liveStatus() const { return live_; }

    // Shows a target and a progress report (the model's, whenever it publishes one).
    void present(const std::optional<ScanTarget>& target, const ScanProgress& progress);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void phaseChanged();
    QString spokenFigures(const ScanProgress& progress) const;

    AppModel& model_;
    ScanProgressRing* ring_;
    ToneLabel* title_;
    SymbolLabel* files_;
    SymbolLabel* folders_;
    SymbolLabel* inaccessible_;
    ElidedLabel* path_;
    QPushButton* cancel_;
    LiveStatus* live_;
    ScanProgress shown_;
    Clock::Instant lastSpoken_;
    bool ended_ = false;
};

} // namespace tarvenik
