#pragma once

// The scan progress screen: a ring filling with the share of the expected bytes walked (or a
// spinning arc when no total is known), the walked size, the target's name, the counts of
// files, folders and unreadable entries, the path the walk has reached, and Cancel (Escape).

#include <QWidget>

#include <optional>

class QPushButton;

namespace tarvenik {

class AppModel;
class ElidedLabel;
class ScanProgressRing;
class SymbolLabel;
class ToneLabel;
struct ScanProgress;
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

    ScanProgressRing* ring() const { return ring_; }
    QPushButton* cancelButton() const { return cancel_; }
    QString titleText() const;
    QString filesText() const;
    QString foldersText() const;
    // Empty while the counter is hidden.
    QString inaccessibleText() const;
    ElidedLabel* pathLabel() const { return path_; }

    // Shows a target and a progress report (the model's, whenever it publishes one).
    void present(const std::optional<ScanTarget>& target, const ScanProgress& progress);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    ScanProgressRing* ring_;
    ToneLabel* title_;
    SymbolLabel* files_;
    SymbolLabel* folders_;
    SymbolLabel* inaccessible_;
    ElidedLabel* path_;
    QPushButton* cancel_;
};

} // namespace tarvenik
