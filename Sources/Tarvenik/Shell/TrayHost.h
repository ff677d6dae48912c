#pragma once

// The system-tray icon: present while the setting "ShowMenuBarExtra" is on and the desktop has
// a tray, following both at once. Its tooltip is the startup disk's free space; a click opens
// the panel in a small frameless popup; its menu opens the main window or quits.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>

class QMenu;
class QSystemTrayIcon;

namespace tarvenik {

class AppModel;

class TrayHost : public QObject {
    Q_OBJECT
public:
    // `trayAvailable` tells whether the desktop shows tray icons (tests inject it).
    TrayHost(AppModel& model, std::function<bool()> trayAvailable, QObject* parent = nullptr);
    ~TrayHost() override;

    // Whether the icon is present.
    bool isVisible() const;
    QSystemTrayIcon* icon() const { return icon_; }
    QMenu* menu() const { return menu_; }
    // The panel's popup while it is open.
    QWidget* panel() const { return panel_; }
    // Opens the panel, as a click on the icon does.
    void showPanel();
    // Closes the panel when it is open.
    void closePanel();
    // Adds or removes the icon after the setting or the tray's availability changed.
    void update();
    // The tooltip for a free-space reading (none: not read yet).
    static QString toolTip(const std::optional<std::int64_t>& available);

signals:
    void openRequested();
    void quitRequested();
    void settingsRequested();

private:
    void refreshToolTip();

    AppModel& model_;
    std::function<bool()> trayAvailable_;
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    QPointer<QWidget> panel_;
};

} // namespace tarvenik
