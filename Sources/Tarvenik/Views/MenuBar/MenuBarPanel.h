#pragma once

// The panel of the system-tray item: the mounted volumes with their free space and a capacity
// bar, what was cleaned up so far, and buttons to open the main window, the settings and to
// quit. Each time it is shown it refreshes the volumes and the startup disk's space.

#include <QWidget>

#include <cstdint>
#include <functional>

class QVBoxLayout;

namespace tarvenik {

class AppModel;
struct VolumeInfo;

class MenuBarPanel : public QWidget {
    Q_OBJECT
public:
    explicit MenuBarPanel(AppModel& model, QWidget* parent = nullptr);

    // What "Open Tarvenik" and the settings button do (the shell's windows).
    void setOpenWindow(std::function<void()> open) { openWindow_ = std::move(open); }
    void setOpenSettings(std::function<void()> open) { openSettings_ = std::move(open); }
    // What the power button does; without one the application quits.
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }

    // The used share of a volume, as its disk card shows it: 0 without a total.
    static double usedFraction(const VolumeInfo& volume);
    // Red free space: a total of at least one byte and more than 90 % used.
    static bool isNearlyFull(const VolumeInfo& volume);

protected:
    void showEvent(QShowEvent* event) override;
    // Return (and Enter) is "Open Tarvenik" while the panel itself has the keyboard, as it does
    // when it opens; a focused button keeps its own.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void fitWidth();

    AppModel& model_;
    QVBoxLayout* volumes_ = nullptr;
    QWidget* cleaned_ = nullptr;
    std::function<void()> openWindow_;
    std::function<void()> openSettings_;
    std::function<void()> quit_;
};

} // namespace tarvenik
