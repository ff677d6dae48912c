#include "Tarvenik/Shell/TarvenikApp.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Platform/TrayHostWatcher.h"
#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Shell/SingleInstance.h"
#include "Tarvenik/Shell/TrayHost.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace tarvenik {

ShellOptions ShellOptions::standard() {
    auto hosts = std::make_shared<TrayHostWatcher>();
    // The toolkit is asked only while a host is there: it keeps its first answer about a tray
    // on the bus for the whole run, and one asked before the panel started would show no icon.
    return ShellOptions{[hosts] { return hosts->hasHost() && QSystemTrayIcon::isSystemTrayAvailable(); },
                        QUrl(QStringLiteral(TARVENIK_WEBSITE)), hosts};
}

TarvenikApp::TarvenikApp(PlatformServices services, ShellOptions options, QObject* parent)
    : QObject(parent), model_(std::make_unique<AppModel>(std::move(services))) {
    CommandHost host;
    host.checkForUpdates = [this] { checkForUpdates(); };
    host.openSettings = [this] { openSettings(); };
    host.closeWindow = [this] {
        QWidget* window = QApplication::activeWindow();
        if (!window)
            window = mainWindow_;
        if (window)
            window->close();
    };
    host.quit = [this] { emit quitRequested(); };
    host.website = options.website;
    commands_ = new AppCommands(*model_, std::move(host), this);
    // Where the keyboard goes in every window: dialogs and popups that close give it back.
    FocusRule::install();
    // Ctrl+Q quits from every window, sheet and dialog, not only from the main window.
    qApp->installEventFilter(this);
    tray_ = new TrayHost(*model_, std::move(options.trayAvailable), this);
    connect(tray_, &TrayHost::openRequested, this, &TarvenikApp::showMainWindow);
    connect(tray_, &TrayHost::quitRequested, this, &TarvenikApp::quitRequested);
    connect(tray_, &TrayHost::settingsRequested, this, &TarvenikApp::openSettings);
    // A panel that starts after the program, or goes while it runs.
    trayHosts_ = std::move(options.trayHosts);
    if (trayHosts_)
        connect(trayHosts_.get(), &TrayHostWatcher::hostChanged, tray_, &TrayHost::update);
}

TarvenikApp::~TarvenikApp() {
    // The windows go before the model they show.
    delete settingsWindow_.data();
    delete mainWindow_.data();
    delete tray_;
    delete commands_; // it follows the model's signals
}

MainWindow& TarvenikApp::mainWindow() {
    if (!mainWindow_) {
        mainWindow_ = new MainWindow(*model_, commands_);
        mainWindow_->setAttribute(Qt::WA_DeleteOnClose);
        connect(mainWindow_, &MainWindow::closed, this, &TarvenikApp::windowClosed);
    }
    return *mainWindow_;
}

void TarvenikApp::launch() {
    const std::shared_ptr<Updater>& updater = model_->services().updater;
    isUpdaterRunning_ = updater && updater->start();
    showMainWindow();
}

void TarvenikApp::bringForward(QWidget* window) {
    // A minimised window comes back as it was before (a maximised one stays maximised).
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void TarvenikApp::showMainWindow() {
    bringForward(&mainWindow());
}

void TarvenikApp::openSettings() {
    if (!settingsWindow_) {
        settingsWindow_ = new SettingsWindow(*model_);
        settingsWindow_->addAction(commands_->action(Command::closeWindow)); // Ctrl+W closes it
        settingsWindow_->setAttribute(Qt::WA_DeleteOnClose);
        connect(settingsWindow_, &SettingsWindow::closed, this, &TarvenikApp::windowClosed);
    }
    bringForward(settingsWindow_);
}

void TarvenikApp::reopen() {
    // Starting the program again is how a user gets its window back on this desktop: the main
    // window opens even while only the settings window is shown.
    if (settingsWindow_ && settingsWindow_->isVisible())
        bringForward(settingsWindow_);
    showMainWindow();
}

void TarvenikApp::followInstance(SingleInstance& instance) {
    connect(&instance, &SingleInstance::activationRequested, this, &TarvenikApp::reopen);
    connect(&instance, &SingleInstance::lockTakenAgain, model_.get(), &AppModel::recordsFolderTakenAgain);
    connect(&instance, &SingleInstance::lockLost, model_.get(), &AppModel::recordsLockLost);
    // Before the quit itself runs (it is queued): a start that comes now is not answered and
    // waits for the lock, instead of being told its window is shown by a program that ends.
    connect(this, &TarvenikApp::quitRequested, &instance, &SingleInstance::stopAccepting);
}

void TarvenikApp::checkForUpdates() {
    // Read at the moment the command is chosen; a stopped updater does nothing.
    if (isUpdaterRunning_ && model_->services().updater)
        model_->services().updater->checkForUpdates();
}

bool TarvenikApp::quitsAfterLastWindowClosed() const {
    return !tray_->isVisible();
}

void TarvenikApp::windowClosed() {
    // Decided once the closing window has gone from the screen.
    QTimer::singleShot(0, this, [this] {
        const bool anyShown =
            (mainWindow_ && mainWindow_->isVisible()) || (settingsWindow_ && settingsWindow_->isVisible());
        if (anyShown)
            return;
        // The tray may have gone since the icon was made (the panel restarted or was removed):
        // ask again now, so the program never stays without a window and without an icon.
        tray_->update();
        if (quitsAfterLastWindowClosed())
            emit quitRequested();
    });
}

bool TarvenikApp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::WindowType type = widget->windowType();
    // Popups too (the tray panel), except menus: a menu would list the action as an entry.
    const bool popup = type == Qt::Popup && !qobject_cast<QMenu*>(widget);
    if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet && !popup))
        return false;
    if (QAction* quit = commands_->action(Command::quit); !widget->actions().contains(quit))
        widget->addAction(quit);
    return false;
}

} // namespace tarvenik
