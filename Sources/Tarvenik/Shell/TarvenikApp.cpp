#include "Tarvenik/Shell/TarvenikApp.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Platform/DesktopWindows.h"
#include "Tarvenik/Platform/TrayHostWatcher.h"
#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Shell/SingleInstance.h"
#include "Tarvenik/Shell/TrayHost.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <utility>

namespace tarvenik {

namespace {
// How long a start's windows wait for the window manager to hand the top one the keyboard.
constexpr int raisingWaitMs = 3000;
// How long the windows under it wait for the window manager to stack them there, and how often
// they look.
constexpr int stackingWaitMs = 250;
constexpr int stackingCheckMs = 20;
constexpr int panelWaitMs = 1000;

// The shown ones of `windows`, as the window system knows them.
QList<QWindow*> shownHandles(const QList<QPointer<QWidget>>& windows) {
    QList<QWindow*> handles;
    for (const QPointer<QWidget>& window : windows)
        if (window && window->isVisible() && window->windowHandle())
            handles << window->windowHandle();
    return handles;
}
} // namespace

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
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TarvenikApp::raiseChainOnceActive);
    stackingCheck_ = new QTimer(this);
    stackingCheck_->setInterval(stackingCheckMs);
    connect(stackingCheck_, &QTimer::timeout, this, &TarvenikApp::raiseChainUnlessStacked);
    // Where the keyboard goes in every window: dialogs and popups that close give it back.
    FocusRule::install();
    // Ctrl+Q quits from every window, sheet and dialog, not only from the main window.
    qApp->installEventFilter(this);
    tray_ = new TrayHost(*model_, std::move(options.trayAvailable), this);
    // The user's choice in the panel is as fresh as a launcher's time.
    connect(tray_, &TrayHost::openRequested, this, [this] {
        activate(StartupIds{{}, {}, DesktopWindows::serverTime()});
    });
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

void TarvenikApp::bringForward(QWidget* window, bool active, bool restore, bool under) {
    // A window that comes back under the one that takes the keyboard never takes it on the way
    // (xfwm4 hands it to a window mapped with a fresh time), which would be heard.
    const bool quiet = under && DesktopWindows::activatesWithTime();
    // A minimised window comes back as it was before (a maximised one stays maximised).
    if (restore && (window->windowState() & Qt::WindowMinimized)) {
        if (quiet)
            DesktopWindows::mapWithoutFocus(window->windowHandle());
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    const bool showing = window->isVisible();
    const bool withoutActivating = window->testAttribute(Qt::WA_ShowWithoutActivating);
    if (quiet && !showing)
        window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    if (quiet && !showing && !withoutActivating) {
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
        // The toolkit keeps the mark on the window for its later shows: a window the user opens
        // again takes the keyboard.
        if (QWindow* handle = window->windowHandle())
            handle->setProperty("_q_showWithoutActivating", QVariant());
    }
    DesktopWindows::bringToCurrentDesktop(window->windowHandle());
    if (!active)
        return;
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
    activate(StartupIds{{}, {}, DesktopWindows::serverTime()});
}

void TarvenikApp::activate(const StartupIds& ids) {
    // Bottom to top. Starting the program again is how a user gets its window back on this
    // desktop: the main window opens even while only the settings window is shown.
    QList<QWidget*> windows;
    const auto onTop = [&windows](QWidget* window) {
        windows.removeAll(window);
        windows.append(window);
    };
    onTop(&mainWindow());
    if (settingsWindow_ && settingsWindow_->isVisible())
        onTop(settingsWindow_);
    // A modal dialog comes last, over its owners: the keyboard stays in it, never going to a
    // window it blocks.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        QList<QWidget*> chain;
        for (QWidget* each = modal; each;
             each = each->parentWidget() ? each->parentWidget()->window() : nullptr)
            chain.prepend(each);
        for (QWidget* each : chain)
            onTop(each);
    }
    // On Wayland the toolkit hands this token to the compositor with its activation request.
    if (!ids.activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", ids.activationToken);
    // The user's time of the start (its launcher's, or the server's as it started): the window
    // manager weighs every window of the chain against it, and the one it lets take the
    // keyboard says so itself. The toolkit's own request would carry this program's last
    // event's time, older than what the user did since, and be refused.
    const unsigned time = ids.userTime ? ids.userTime : DesktopWindows::startupTime(ids.startupId);
    const bool byTime = time != 0 && DesktopWindows::activatesWithTime();
    // With the user's time a minimised window is left for the window manager to restore as it
    // activates the top one (which brings back the windows it is a dialog of): one the program
    // restored itself would be mapped again, which some window managers (xfwm4) answer by
    // handing it the keyboard. The rest follow once the top one has it.
    for (QWidget* window : windows)
        bringForward(window, !byTime && window == windows.last(), !byTime, window != windows.last());
    if (byTime) {
        // Only the top window asks for the keyboard: each window of the chain that got it on the
        // way would be announced. The others follow it up once it has the keyboard (a window
        // manager lets the program that has it restack its windows, and refuses the others).
        stackingCheck_->stop();
        stacking_.clear();
        raisingUnder_ = {windows.begin(), windows.end()};
        raisingUntil_ = QDeadlineTimer(raisingWaitMs);
        DesktopWindows::activateWithTime({windows.last()->windowHandle()}, time);
        raiseChainOnceActive();
    }
    // The keyboard shows where it is once the window has it (a window without a focused control
    // lands it by the focus rule as it activates). Given to a window that is not active yet, it
    // is only remembered: nothing is announced before the window system hands it the keyboard.
    if (QWidget* focus = windows.last()->focusWidget(); focus && FocusRule::canTake(focus))
        FocusRule::give(focus, Qt::ShortcutFocusReason);
    closePanelOnceActive(windows.last());
    DesktopWindows::completeLaunch(ids.startupId);
}

void TarvenikApp::closePanelOnceActive(QWidget* top) {
    // The panel's grab held the keys, not the window manager's focus, which stayed with the
    // program the user was in: closed before the window has the keyboard, the panel would give
    // it back to that program for an instant. A window manager that refuses has a moment, then
    // the panel goes all the same.
    QPointer<QWidget> panel = tray_->panel();
    if (!panel)
        return;
    QPointer<QWidget> window = top;
    auto watch = std::make_shared<QMetaObject::Connection>();
    const auto close = [panel, watch] {
        QObject::disconnect(*watch);
        if (panel)
            panel->close();
    };
    *watch = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [window, close](QWindow* now) {
        if (!window || (now && now == window->windowHandle()))
            close();
    });
    if (QGuiApplication::focusWindow() == top->windowHandle())
        close();
    QTimer::singleShot(panelWaitMs, this, close);
}

void TarvenikApp::raiseChainOnceActive() {
    // A window manager that took a raise for a request of the keyboard handed it to a window
    // under the top one: the top one asks again, at the server's time now (the same request of
    // the user's, later than that move).
    if (QWindow* focused = QGuiApplication::focusWindow();
        focused && reassertTop_ && !reassertUntil_.hasExpired() && focused != reassertTop_->windowHandle()) {
        for (const QPointer<QWidget>& window : std::as_const(reassertUnder_))
            if (window && window->windowHandle() == focused) {
                DesktopWindows::activateWithTime({reassertTop_->windowHandle()},
                                                 DesktopWindows::serverTime());
                break;
            }
    }
    if (raisingUnder_.isEmpty())
        return;
    QWidget* top = raisingUnder_.last();
    if (raisingUntil_.hasExpired() || !top) {
        raisingUnder_.clear(); // refused: the windows only ask for attention
        return;
    }
    if (!top->windowHandle() || QGuiApplication::focusWindow() != top->windowHandle())
        return;
    stacking_ = std::exchange(raisingUnder_, {});
    bool restored = false;
    for (const QPointer<QWidget>& window : std::as_const(stacking_))
        if (window && window != top && (window->windowState() & Qt::WindowMinimized)) {
            bringForward(window, false, true, true);
            restored = true;
        }
    // A window manager that takes a minimised window's return for the user's wish to use it
    // (openbox) hands it the keyboard: the top one asks again, and a reader hears nothing of it.
    if (restored) {
        Announce::holdActivation(top, raisingWaitMs);
        reassertTop_ = top;
        reassertUnder_ = stacking_;
        reassertUntil_ = QDeadlineTimer(raisingWaitMs);
    }
    const QList<QWindow*> handles = shownHandles(stacking_);
    if (handles.isEmpty() || DesktopWindows::stackedOverOthers(handles)) {
        stacking_.clear();
        return;
    }
    // Under the top one, not raised: a window manager that takes a raise for a request of the
    // keyboard would hand it to each window under the top one in turn, each heard as activated.
    stackingUntil_ = QDeadlineTimer(stackingWaitMs);
    placesBefore_ = DesktopWindows::stackingPlaces(handles);
    DesktopWindows::stackUnderTop(handles);
    stackingCheck_->start();
}

void TarvenikApp::raiseChainUnlessStacked() {
    const QList<QWindow*> handles = shownHandles(stacking_);
    const bool stacked = handles.isEmpty() || DesktopWindows::stackedOverOthers(handles);
    // A window manager that took the request for a lowering (to the bottom) is not waited for.
    bool lowered = false;
    if (const QList<qsizetype> now = DesktopWindows::stackingPlaces(handles);
        now.size() == placesBefore_.size())
        for (qsizetype i = 0; i + 1 < now.size(); ++i)
            lowered = lowered || (now[i] >= 0 && now[i] < placesBefore_[i]);
    if (!stacked && !lowered && !stackingUntil_.hasExpired())
        return;
    stackingCheck_->stop();
    const QList<QPointer<QWidget>> chain = std::exchange(stacking_, {});
    // A window manager that ignored the request, or lowered the windows instead, is asked to
    // raise them; none of those measured moves the keyboard for it. Not once the user has gone
    // elsewhere.
    if (stacked || !chain.last() || QGuiApplication::focusWindow() != chain.last()->windowHandle())
        return;
    Announce::holdActivation(chain.last(), raisingWaitMs);
    reassertTop_ = chain.last();
    reassertUnder_ = chain;
    reassertUntil_ = QDeadlineTimer(raisingWaitMs);
    for (const QPointer<QWidget>& window : chain)
        if (window && window->isVisible())
            window->raise();
}

void TarvenikApp::followInstance(SingleInstance& instance) {
    connect(&instance, &SingleInstance::activationRequested, this, &TarvenikApp::activate);
    connect(&instance, &SingleInstance::lockTakenAgain, model_.get(), &AppModel::recordsFolderTakenAgain);
    connect(&instance, &SingleInstance::lockLost, model_.get(), &AppModel::recordsLockTakenByAnother);
    // A start that cannot reach this one says so in its own window; this one says it in its
    // window, and stops saying it once another start can reach it again.
    auto told = std::make_shared<QString>();
    const auto tellUnreachable = [this, &instance, told] {
        *told = instance.error();
        model_->setAlertMessage(*told);
    };
    connect(&instance, &SingleInstance::listeningFailed, this, tellUnreachable);
    connect(&instance, &SingleInstance::listening, this, [this, told] {
        if (model_->alertMessage() == *told)
            model_->setAlertMessage(std::nullopt);
    });
    if (!instance.error().isEmpty() && instance.holdsLock() && !instance.isListening())
        tellUnreachable();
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
