#pragma once

// The application: the one model of the process with the system's services, the main menu's
// commands, the main window, the settings window and the tray icon around it, and the rules of
// the program's life: the updater's start, bringing the window back when the program is started
// again, and quitting when the last window closes unless the tray icon stays.

#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/SettingsWindow.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QTimer;

namespace tarvenik {

class AppCommands;
class AppModel;
class SingleInstance;
struct StartupIds;
class TrayHost;
class TrayHostWatcher;
struct PlatformServices;

struct ShellOptions {
    // Whether the desktop shows tray icons.
    std::function<bool()> trayAvailable;
    // The product's web site (empty: no menu item).
    QUrl website;
    // Tells when a tray's host came or went, so the icon follows (none: only the setting and
    // the last window's close ask again).
    std::shared_ptr<TrayHostWatcher> trayHosts;
    // The system's tray and its hosts, and the build's web site.
    static ShellOptions standard();
};

class TarvenikApp : public QObject {
    Q_OBJECT
public:
    // Builds the model on `services` (the system's own in the program, fakes in tests).
    explicit TarvenikApp(PlatformServices services, ShellOptions options = ShellOptions::standard(),
                         QObject* parent = nullptr);
    ~TarvenikApp() override;

    AppModel& model() { return *model_; }
    AppCommands& commands() { return *commands_; }
    TrayHost& tray() { return *tray_; }
    // The main window, made anew when it was closed.
    MainWindow& mainWindow();
    // The main window while one exists.
    MainWindow* existingMainWindow() const { return mainWindow_; }
    SettingsWindow* settingsWindow() const { return settingsWindow_; }

    // The launch: starts the updater when this build has a feed, then shows the main window.
    void launch();
    // Shows the main window, restored from minimised, and raises it.
    void showMainWindow();
    // Shows the settings window, restored from minimised, and raises it.
    void openSettings();
    // Another start asked for the program: the main window opens again (or comes forward),
    // with a shown settings window brought forward too.
    void reopen();
    // Another start (with what its launcher gave it) or the tray's "Open Tarvenik": the tray's
    // panel closes, the main window opens again and a shown settings window comes too, all on
    // the user's desktop; the window the user was working in comes last and gets the keyboard:
    // the topmost modal dialog over its owners, never a window a dialog blocks.
    void activate(const tarvenik::StartupIds& ids);
    // Lives as the one instance: another start brings the main window back, the records go to
    // a program folder made anew when its lock was taken there again, and quitting stops
    // answering other starts before anything is torn down.
    void followInstance(SingleInstance& instance);
    bool isUpdaterRunning() const { return isUpdaterRunning_; }
    void checkForUpdates();
    // Whether closing the last window ends the program now: only without the tray icon (the
    // tray's presence is asked again when the last window closes).
    bool quitsAfterLastWindowClosed() const;

protected:
    // Gives every window, sheet and dialog the Quit key as it opens.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The program should end (Quit, the tray's Quit, or the last window closed).
    void quitRequested();

private:
    void windowClosed();
    // Shows `window` on the user's desktop, restored from minimised unless `restore` is false;
    // raises and activates it when `active` (the window manager is asked by the toolkit, with
    // its own time). A window `under` the one that is to take the keyboard is mapped without it.
    static void bringForward(QWidget* window, bool active = true, bool restore = true, bool under = false);

    std::unique_ptr<AppModel> model_;
    AppCommands* commands_ = nullptr;
    TrayHost* tray_ = nullptr;
    std::shared_ptr<TrayHostWatcher> trayHosts_;
    QPointer<MainWindow> mainWindow_;
    QPointer<SettingsWindow> settingsWindow_;
    // An activation's windows, bottom to top, stacked under the top one once it has the
    // keyboard; raised where the window manager does not stack them so.
    void raiseChainOnceActive();
    void raiseChainUnlessStacked();
    void closePanelOnceActive(QWidget* top);
    QList<QPointer<QWidget>> raisingUnder_;
    QDeadlineTimer raisingUntil_;
    // The windows asked to go under the top one, until the window manager has stacked them.
    QList<QPointer<QWidget>> stacking_;
    QDeadlineTimer stackingUntil_;
    QList<qsizetype> placesBefore_; // of the windows under the top one, as the request went
    QTimer* stackingCheck_ = nullptr;
    // After the raise: the top one, which takes the keyboard back from a window under it.
    QPointer<QWidget> reassertTop_;
    QList<QPointer<QWidget>> reassertUnder_;
    QDeadlineTimer reassertUntil_;
    bool isUpdaterRunning_ = false;
};

} // namespace tarvenik
