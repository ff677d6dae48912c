// The application around the model: tray icon, quit rule, settings window, updater, a second
// start, the folder dialog.
#include "AppModelTests.h"
#include "PrivateBus.h"
#include "ProgramStarts.h"
#include "Tarvenik/Platform/TrayHostWatcher.h"
#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/ContentView.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Shell/SingleInstance.h"
#include "Tarvenik/Shell/TarvenikApp.h"
#include "Tarvenik/Shell/TrayHost.h"
#include "Tarvenik/Views/Kit/FolderDialog.h"
#include "Tarvenik/Views/MenuBar/MenuBarPanel.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include "TarvenikCore/CleanupHistory.h"
#include "TarvenikCore/Platform/AppPaths.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <map>

namespace tarvenik::testing {
namespace {

// Builds the whole application object on the fixture's platform services and checks what keeps the
// program running, what brings its windows back and how a second start behaves. Most tests go
// through makeApp, whose tray callback reads trayShown anew when asked, so a test can take the
// tray away while the shell runs. The tests about second starts use SingleInstance in this process
// or run the built executable as child processes, and compare snapshots of the data folder from
// before and after. The folder dialog is tested apart from the shell, first alone and then through
// a model. A short wait after closing a window lets the event loop finish the close before
// anything is counted.
class ShellAppTest : public ModelTest {
protected:
    // Set before a shell exists, so the first start's tour does not open over the main window. The
    // one test about the tour sets it back to false before it calls makeApp.
    ShellAppTest() { platform.settings->setValue(SettingsKey::onboardingDone, true); }
    // Calling this again replaces the shell, but the new one is built before the old one is
    // destroyed. A test that needs several shells therefore resets app in between, or two would
    // live on the same settings for a moment.
    TarvenikApp& makeApp(bool trayAvailable) {
        app = std::make_unique<TarvenikApp>(platform.services(),
                                            ShellOptions{[this] { return trayShown; }, QUrl()});
        trayShown = trayAvailable;
        // trayShown got its value after the constructor ran, so the tray has to ask the callback
        // again.
        app->tray().update();
        return *app;
    }
    // The shell ends here, while trayShown, which its callback reads, and the base class's
    // platform, whose services it was built from, still exist.
    ~ShellAppTest() override { app.reset(); }

    // Read through the callback that makeApp hands to the shell. Changing it tells the shell
    // nothing by itself; the tray sees the new value the next time it asks.
    bool trayShown = false;
    std::unique_ptr<TarvenikApp> app;
};

// The program may stay without a window just when the icon is visible, and that takes both a tray
// and the setting.
TEST_F(ShellAppTest, ClosingTheLastWindowQuitsUnlessTheTrayIconStays) {
    struct Case {
        bool trayAvailable;
        bool setting;
        bool quits;
    };
    // The fields are tray, setting, quits. {true, true} leaves an icon, so closing the last window
    // asks for no quit; {true, false} and {false, true} leave none, so each asks once.
    for (const Case& c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true}}) {
        platform.settings->setValue(SettingsKey::showMenuBarExtra, c.setting);
        TarvenikApp& shell = makeApp(c.trayAvailable);
        EXPECT_EQ(shell.tray().isVisible(), c.trayAvailable && c.setting);
        // The spy just counts the request. Nothing here connects it to the application's own quit,
        // so the loop can go on to its next case.
        QSignalSpy quit(&shell, &TarvenikApp::quitRequested);
        shell.launch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell.mainWindow()));
        // Opens and closes a second window first: a close that leaves the main window open must
        // not count as the last one.
        shell.openSettings();
        shell.settingsWindow()->close();
        // Turns the event loop, so that work posted by the close is done. Without it the count of
        // 0 could be read too early and pass for the wrong reason.
        QTest::qWait(1);
        EXPECT_EQ(quit.count(), 0) << "the main window is still open";
        shell.mainWindow().close();
        QTest::qWait(1);
        EXPECT_EQ(quit.count(), c.quits ? 1 : 0) << c.trayAvailable << c.setting;
        // Ends this shell before the next case writes the setting, so that one cannot react to it.
        app.reset();
    }
}

// No event loop turn lies between a change of the setting and the check, so the tray has to react
// inside setValue.
TEST_F(ShellAppTest, TheTrayIconFollowsTheSettingAtOnce) {
    TarvenikApp& shell = makeApp(true);
    TrayHost& tray = shell.tray();
    ASSERT_TRUE(tray.isVisible()) << "on by default";
    platform.settings->setValue(SettingsKey::showMenuBarExtra, false);
    EXPECT_FALSE(tray.isVisible());
    platform.settings->setValue(SettingsKey::showMenuBarExtra, true);
    ASSERT_TRUE(tray.isVisible());
    EXPECT_FALSE(tray.icon()->icon().isNull());
    // Without a number the tip is the program's name. With one it is a size in decimal units:
    // 12,300,000,000 bytes give 12.3 GB, where units of 1024 would give about 11.5.
    EXPECT_EQ(TrayHost::toolTip(std::nullopt), QStringLiteral("Tarvenik"));
    EXPECT_EQ(TrayHost::toolTip(12'300'000'000), QStringLiteral("12.3 GB"));

    // Its panel and its menu.
    tray.showPanel();
    ASSERT_TRUE(tray.panel());
    EXPECT_TRUE(tray.panel()->findChild<MenuBarPanel*>());
    EXPECT_TRUE(tray.panel()->windowFlags() & Qt::Popup);
    tray.panel()->close();
    QSignalSpy quit(&shell, &TarvenikApp::quitRequested);
    const QList<QAction*> items = tray.menu()->actions();
    // The order counts as well as the number: other tests in this class reach Open as item 0 and
    // Quit as item 1.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Open Tarvenik"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Quit Tarvenik"));
    items[0]->trigger();
    // launch() was not called in this test, so the window found here came from the menu item.
    // existingMainWindow returns a pointer that may be null, hence the ASSERT before it is used.
    ASSERT_TRUE(shell.existingMainWindow());
    EXPECT_TRUE(shell.existingMainWindow()->isVisible());
    items[1]->trigger();
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(ShellAppTest, SettingsWindowUpdaterAndReopen) {
    TarvenikApp& shell = makeApp(true);
    shell.launch();
    // canRun is left as the fixture has it, and launch() then leaves the updater stopped.
    // AFeedStartsTheUpdaterAndItsCheck covers the other case.
    EXPECT_FALSE(shell.isUpdaterRunning()) << "no feed in this build";
    shell.commands().action(Command::checkForUpdates)->trigger();
    EXPECT_EQ(platform.updater->checks, 0) << "a stopped updater does nothing";

    shell.commands().action(Command::settings)->trigger();
    ASSERT_TRUE(shell.settingsWindow());
    EXPECT_TRUE(shell.settingsWindow()->isVisible());
    EXPECT_EQ(shell.settingsWindow()->windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(AppCommands::keySequence(Command::settings).toString(QKeySequence::NativeText),
              QStringLiteral("Ctrl+,"));

    // Closed main window (the tray keeps the program): a reopen brings it back, also while the
    // settings window is still open (a relaunch is how a user gets the window back).
    shell.mainWindow().close();
    // The shell gives up its main window in the course of the close, so existingMainWindow is null
    // after this wait. A reference taken from mainWindow() earlier must not be used past this
    // point.
    QTest::qWait(1);
    EXPECT_FALSE(shell.existingMainWindow());
    // The settings window has to be open still, or the reopen below would not test the mixed case.
    ASSERT_TRUE(shell.settingsWindow() && shell.settingsWindow()->isVisible());
    shell.reopen();
    ASSERT_TRUE(shell.existingMainWindow());
    EXPECT_TRUE(shell.existingMainWindow()->isVisible());
    EXPECT_TRUE(shell.settingsWindow()->isVisible());
    // Second round, now with both windows closed, so that reopen starts from the tray icon alone.
    shell.mainWindow().close();
    shell.settingsWindow()->close();
    QTest::qWait(1);
    EXPECT_FALSE(shell.existingMainWindow());
    shell.reopen();
    ASSERT_TRUE(shell.existingMainWindow());
    EXPECT_TRUE(shell.existingMainWindow()->isVisible());
}

// Four ways to bring a window forward, each tried on a window minimised from its normal state and,
// for the main window, from the maximised one.
TEST_F(ShellAppTest, EveryWindowBroughtForwardComesBackFromMinimised) {
    TarvenikApp& shell = makeApp(true);
    shell.launch();
    shell.openSettings();
    // Both references are used through the whole test. That holds because the windows are
    // minimised and restored here but never closed.
    MainWindow& main = shell.mainWindow();
    SettingsWindow& settings = *shell.settingsWindow();
    const auto minimised = [](const QWidget& window) {
        return window.windowState().testFlag(Qt::WindowMinimized);
    };
    struct Way {
        const char* name;
        std::function<void()> bring;
        QWidget* window;
    };
    // A second start is listed twice because reopen has to restore both windows, and each row
    // checks one of them. The lambdas capture local variables by reference, so the list must not
    // outlive this test.
    const std::vector<Way> ways{
        {"the tray's Open Tarvenik", [&] { shell.tray().menu()->actions().at(0)->trigger(); }, &main},
        {"a second start", [&] { shell.reopen(); }, &main},
        {"a second start, the settings window", [&] { shell.reopen(); }, &settings},
        {"the Settings command", [&] { shell.commands().action(Command::settings)->trigger(); }, &settings},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (const bool maximised : {false, true}) {
            // Clears the state left by the previous round, so that a maximised window does not
            // carry over into the next one.
            way.window->showNormal();
            if (maximised && way.window == &main)
                way.window->showMaximized();
            // Qt keeps the maximised flag beside the minimised one. Bringing the window forward
            // must drop the minimised flag and leave the other, which a plain showNormal() would
            // clear too.
            way.window->showMinimized();
            // Guards the checks below: on a platform that ignored the request they would pass
            // without anything having been restored.
            ASSERT_TRUE(minimised(*way.window));
            way.bring();
            EXPECT_FALSE(minimised(*way.window));
            EXPECT_TRUE(way.window->isVisible());
            // For the main window this expects false in the first round and true in the second.
            // The settings window is not maximised in either, so it expects false twice.
            EXPECT_EQ(way.window->windowState().testFlag(Qt::WindowMaximized),
                      maximised && way.window == &main)
                << "restored as it was";
        }
    }
}

TEST_F(ShellAppTest, ATrayThatWentAwayNoLongerKeepsTheProgram) {
    TarvenikApp& shell = makeApp(true);
    QSignalSpy quit(&shell, &TarvenikApp::quitRequested);
    shell.launch();
    ASSERT_TRUE(shell.tray().isVisible());
    // No update() follows on purpose. The shell must ask for the tray again when the last window
    // closes, instead of relying on the icon it showed at launch.
    trayShown = false; // the panel that showed tray icons has gone
    shell.mainWindow().close();
    QTest::qWait(1);
    EXPECT_EQ(quit.count(), 1) << "no window and no icon left: the program ends";
    EXPECT_FALSE(shell.tray().isVisible());
}

TEST_F(ShellAppTest, TheSettingsWindowTakesTheSizeOfTheTabShown) {
    // Without launch() there is no main window, and the settings window is opened alone.
    TarvenikApp& shell = makeApp(false);
    shell.openSettings();
    SettingsWindow* window = shell.settingsWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTabWidget* tabs = window->view()->tabs();
    ASSERT_EQ(tabs->currentIndex(), 0);
    // Read once the window is exposed, so that it is the size really shown; the way back from the
    // second tab is compared with it.
    const QSize general = window->size();
    QWidget* generalPage = tabs->widget(0);
    // The General tab fills the window but for the margins: no half-empty window.
    EXPECT_LE(general.width() - generalPage->width(), 60) << general.width() << " " << generalPage->width();
    // Uses the page's size hint, not its height, because a page stretches with its window and
    // would hide empty space. The 120 pixels leave room for the tab bar and the margins.
    EXPECT_LE(general.height() - generalPage->sizeHint().height(), 120);
    tabs->setCurrentIndex(1);
    // Lets the resize that follows the tab change take place before the size is read.
    QCoreApplication::processEvents();
    EXPECT_GE(window->width(), 640) << "the rules list gets its room";
    EXPECT_GE(window->height(), 480);
    tabs->setCurrentIndex(0);
    QCoreApplication::processEvents();
    // Exact equality: the room the rules list needed must not stay behind as a larger size for the
    // General tab.
    EXPECT_EQ(window->size(), general);
}

// Quitting while the first start's tour is open: the tray's Quit ends the event loop.
TEST_F(ShellAppTest, TheTraysQuitQuitsWhileTheTourIsOpen) {
    // Undoes what the fixture's constructor set, and must come before the launch that opens the
    // tour.
    platform.settings->setValue(SettingsKey::onboardingDone, false);
    TarvenikApp& shell = makeApp(true);
    // Here the request really ends the event loop. The connection is queued so that quit runs
    // after the menu item's handler has returned, not in the middle of it.
    QObject::connect(&shell, &TarvenikApp::quitRequested, qApp, &QApplication::quit, Qt::QueuedConnection);
    shell.launch();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell.mainWindow()));
    // A QPointer turns null if the sheet is deleted while the program quits, so the last check can
    // still look at it.
    QPointer<LockedSheet> sheet;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Asked for again on each poll, since the sheet may appear later than the window.
        sheet = shell.mainWindow().contentView()->sheets().onboardingSheet();
        return sheet && sheet->isVisible();
    }));
    // exec() below blocks, so the click on Quit is scheduled beforehand and happens once the loop
    // runs. Item 1 is Quit.
    QTimer::singleShot(0, &shell, [&] { shell.tray().menu()->actions().at(1)->trigger(); });
    bool refused = false;
    // A way out if the quit is refused, or exec() would never return. The shell is the timer's
    // context, so a timer still pending dies with it and cannot write to the local variable in a
    // later test.
    QTimer::singleShot(3000, &shell, [&] {
        refused = true;
        QCoreApplication::exit(1); // ends the loop without asking the windows
    });
    // 0 is the code of a normal quit; the timer above leaves with 1.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(refused) << "the tour's sheet refused the quit";
    EXPECT_FALSE(sheet && sheet->isVisible());
}

TEST_F(ShellAppTest, AFeedStartsTheUpdaterAndItsCheck) {
    // Must be set before launch(), which decides whether the updater starts.
    platform.updater->canRun = true;
    TarvenikApp& shell = makeApp(false);
    shell.launch();
    EXPECT_TRUE(shell.isUpdaterRunning());
    shell.commands().action(Command::checkForUpdates)->trigger();
    EXPECT_EQ(platform.updater->checks, 1);
}

// Two sessions of one user share the data folder but not their runtime folders: a second start
// from another one, or from one without XDG_RUNTIME_DIR, brings the first forward and ends
// without touching the data folder, so the history the first keeps loses nothing: after a move
// in the first following each second start, the file holds every record.
TEST_F(ShellAppTest, ASecondStartFromAnySessionBringsTheFirstForwardAndChangesNothing) {
    const std::string programFolder = platform.folders.programFolder();
    const CleanupHistory history = storeThreeMoves(programFolder);
    // Never claimed. It is made just to read the path used when no folder is given, and the rest
    // of the test stays in the fixture's own folder.
    SingleInstance byDefault;
    EXPECT_EQ(byDefault.lockPath().toStdString(), paths::programFolder())
        << "the lock is on the folder of the files it protects";
    // Plays the first start's part inside this process and holds the lock until the test ends.
    SingleInstance inDataFolder(QString::fromStdString(programFolder));
    ASSERT_TRUE(inDataFolder.claim()) << inDataFolder.error().toStdString();
    // A second object in the same process is refused as well, so the lock tells two holders apart
    // even without a second process.
    EXPECT_FALSE(SingleInstance(QString::fromStdString(programFolder)).claim()) << "the lock is held";

    TarvenikApp& shell = makeApp(true); // the tray keeps it running without a window
    // Joins the two by hand: a request from another start arrives as this signal and brings the
    // shell's window back.
    QObject::connect(&inDataFolder, &SingleInstance::activationRequested, &shell, &TarvenikApp::reopen);
    shell.launch();
    AppModel& first = shell.model();
    ASSERT_EQ(first.history(), history);
    const std::string scanned = makeTree("scanned");
    platform.settings->setValue(SettingsKey::allowSystemFolderDeletion, true); // it lies under /tmp
    first.startScan(folderTarget(scanned));
    ASSERT_TRUE(waitFor([&] { return first.phase() == AppModel::Phase::results; }));
    // Work still running in the first start could write to the data folder later and look like a
    // change made by the second.
    first.waitForBackgroundWork();
    std::vector<CleanupRecord> expected = history.records;
    // One start with a runtime folder of its own and one with the variable missing. Neither may
    // matter for finding the first start.
    for (const std::optional<std::string>& runtime :
         {std::optional<std::string>(dir / "runtime-other"), std::optional<std::string>()}) {
        SCOPED_TRACE(runtime ? "XDG_RUNTIME_DIR=" + *runtime : "no XDG_RUNTIME_DIR");
        // Closed in each round, so that a visible main window afterwards can only have come from
        // the second start's request.
        shell.mainWindow().close();
        QTest::qWait(1);
        ASSERT_FALSE(shell.existingMainWindow());
        // Taken after the first start has come to rest and right before the second begins, so a
        // difference is the second one's doing.
        const auto before = folderState(platform.folders.data);
        const Ended second =
            runToEnd(startEnvironment(platform.folders.home, platform.folders.data, runtime));
        ASSERT_TRUE(second.ended) << "the second start did not end";
        EXPECT_EQ(second.status, 0) << second.output;
        // The program puts this prefix before its messages, as the test of an unanswered start
        // shows, so its absence means the second start had nothing to complain about.
        EXPECT_EQ(second.output.find("tarvenik:"), std::string::npos) << second.output;
        ASSERT_TRUE(
            waitFor([&] { return shell.existingMainWindow() && shell.existingMainWindow()->isVisible(); }));
        EXPECT_EQ(QApplication::activeWindow(), shell.existingMainWindow()) << "raised and active";
        EXPECT_EQ(folderState(platform.folders.data), before) << "the second start touched the data folder";

        // Picks a different file in each round. With three stored records the first round takes
        // sub/f0, and with the fourth added the next takes sub/f1.
        FileNode* item = first.root()->descendant(scanned + "/sub/f" + std::to_string(expected.size() - 3));
        ASSERT_TRUE(item);
        first.addToCollector(item, true);
        // One item in the second round too, so trashing must have emptied the collector in the
        // first.
        ASSERT_EQ(first.collector().size(), 1u) << first.alertMessage().value_or(QString()).toStdString();
        first.trashCollected();
        first.waitForBackgroundWork();
        ASSERT_TRUE(first.lastTrash()) << first.alertMessage().value_or(QString()).toStdString();
        expected.push_back(first.lastTrash()->record);
        // Read from disk and not from the model. Had the second start written an older history, or
        // the first lost its own, a record would be missing here.
        EXPECT_EQ(CleanupHistory::load(programFolder).records, expected);
    }
}

// The same with the program on both sides: the second start ends at once, whatever its
// session, and the history file stays as it was, byte for byte. A lock left by a start that was
// killed does not hold the next one off.
TEST_F(ShellAppTest, TwoStartsOfTheProgramOnOneDataFolderMakeOneInstance) {
    const std::string home = platform.folders.home, data = platform.folders.data;
    const std::string programFolder = platform.folders.programFolder();
    const CleanupHistory history = storeThreeMoves(programFolder);
    const std::string historyPath = CleanupHistory::filePath(programFolder);
    // Snapshot of the history file alone, compared at the end; the loop below compares the whole
    // data folder.
    const auto historyBytes = folderState(historyPath);

    QProcess first;
    first.setProcessEnvironment(startEnvironment(home, data, dir / "runtime-first"));
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(QStringLiteral(TARVENIK_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted());
    // Also stops waiting when the process ends, so that a failed start is reported at once and not
    // after fifteen seconds. The checks that follow tell the two outcomes apart.
    waitFor([&] { return listensAt(programFolder) || first.state() == QProcess::NotRunning; }, 15000);
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAll().toStdString();
    EXPECT_TRUE(listensAt(programFolder)) << "the first start does not listen";
    settle(500); // the first start's own start-up writes
    for (const std::optional<std::string>& runtime :
         {std::optional<std::string>(dir / "runtime-second"), std::optional<std::string>()}) {
        SCOPED_TRACE(runtime ? "XDG_RUNTIME_DIR=" + *runtime : "no XDG_RUNTIME_DIR");
        const auto before = folderState(data);
        const Ended second = runToEnd(startEnvironment(home, data, runtime));
        ASSERT_TRUE(second.ended) << "the second start did not end";
        EXPECT_EQ(second.status, 0) << second.output;
        EXPECT_EQ(first.state(), QProcess::Running) << "the first start ended";
        EXPECT_EQ(folderState(data), before) << "the second start touched the data folder";
    }
    // The bytes show that the file was not rewritten; the line after it shows that it still loads
    // as the same history.
    EXPECT_EQ(folderState(historyPath), historyBytes);
    EXPECT_EQ(CleanupHistory::load(programFolder), history);

    // Killed, its lock and its socket go with it: the next start takes over.
    first.kill();
    // The system releases a killed process's lock and socket when the process is gone, so the
    // checks below have to wait for that.
    first.waitForFinished();
    EXPECT_FALSE(listensAt(programFolder));
    QProcess next;
    next.setProcessEnvironment(startEnvironment(home, data, std::nullopt));
    next.start(QStringLiteral(TARVENIK_EXECUTABLE), {});
    ASSERT_TRUE(next.waitForStarted());
    // A start that finds another one running ends soon. Still running after three seconds means
    // this one took the place.
    settle(3000);
    EXPECT_EQ(next.state(), QProcess::Running)
        << "a stale lock held the next start off: " << next.readAll().toStdString();
    // The refused claim shows that the new process holds the lock, and the answer shows that it
    // listens too.
    SingleInstance probe(QString::fromStdString(programFolder));
    EXPECT_FALSE(probe.claim());
    EXPECT_TRUE(answers(probe)) << probe.error().toStdString();
    next.terminate();
    next.waitForFinished();
    EXPECT_EQ(CleanupHistory::load(programFolder), history);
}

// A first start that holds the lock but does not answer (stopped, or hanging): a second start
// says so within its five seconds, not after a long wait, and the first is left as it was.
TEST_F(ShellAppTest, ASecondStartThatIsNotAnsweredSaysSoWithinFiveSeconds) {
    const std::string home = platform.folders.home, data = platform.folders.data;
    const std::string programFolder = platform.folders.programFolder();
    QProcess first;
    first.setProcessEnvironment(startEnvironment(home, data, std::nullopt));
    first.start(QStringLiteral(TARVENIK_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted());
    // An ASSERT here, because a process stopped before it listens would make this a test of
    // something else.
    ASSERT_TRUE(
        waitFor([&] { return listensAt(programFolder) || first.state() == QProcess::NotRunning; }, 15000));
    ASSERT_EQ(first.state(), QProcess::Running);
    // Ends a child process when the test leaves its scope, also after a failed ASSERT, so that no
    // stopped or waiting program is left behind. SIGCONT wakes a stopped one first.
    struct Ends {
        QProcess& process;
        ~Ends() {
            ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
            process.kill();
            process.waitForFinished();
        }
    } firstEnds{first};
    // A stopped process keeps what it has open, so the lock stays held while nobody behind it can
    // answer.
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);

    QProcess second;
    second.setProcessEnvironment(startEnvironment(home, data, std::nullopt));
    second.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    // Started before the process, so the measured time includes the program's own start. That is
    // why the limit below is 9000 ms and not 5000.
    clock.start();
    second.start(QStringLiteral(TARVENIK_EXECUTABLE), {});
    ASSERT_TRUE(second.waitForStarted());
    Ends secondEnds{second};
    // Gathers the output over several reads, since the message may arrive in pieces.
    QByteArray said;
    // Five seconds of waiting, and the start of a program around them.
    waitFor([&] { return (said += second.readAll()).contains("does not answer"); }, 20000);
    // The wait above allows 20 seconds, more than the limit, so a message that comes too late is
    // still caught and its time reported.
    const qint64 took = clock.elapsed();
    EXPECT_TRUE(said.contains("does not answer")) << said.toStdString();
    EXPECT_LT(took, 9000) << "said after " << took << " ms";
    EXPECT_EQ(said.count("tarvenik: "), 1) << said.toStdString();
    // The answer is said in a window as well, for a start from a menu; it stays until read.
    EXPECT_EQ(second.state(), QProcess::Running);
}

// The instance's socket needs no file: none is made in its folder, however deep the folder
// lies (deeper than a socket file's address holds, 107 bytes). A start is answered and passes
// on its launcher's startup id and activation token; once the instance ended the next start
// takes over.
TEST_F(ShellAppTest, TheInstanceAnswersWithoutAFileInItsFolder) {
    // 60 + 1 + 60 + 9 makes 130 characters below the test's folder, more than the 107 bytes a
    // socket file's address can hold.
    const std::string folder = dir / (std::string(60, 'l') + "/" + std::string(60, 'm') + "/Tarvenik");
    // Held by pointer so that the instance can be ended in the middle of the test.
    auto first = std::make_unique<SingleInstance>(QString::fromStdString(folder));
    ASSERT_TRUE(first->claim());
    EXPECT_TRUE(first->error().isEmpty()) << first->error().toStdString();
    EXPECT_TRUE(first->isListening());
    EXPECT_TRUE(folderState(folder).empty()) << "a file was made in the folder";
    QSignalSpy asked(first.get(), &SingleInstance::activationRequested);
    SingleInstance second(QString::fromStdString(folder));
    ASSERT_FALSE(second.claim());
    // Being second is an ordinary answer and not a failure, so no error text may come with it.
    EXPECT_TRUE(second.error().isEmpty());
    // The space, tab, quotes and line break are there on purpose: both values must arrive byte for
    // byte, whatever separates them on the way.
    const StartupIds ids{QByteArrayLiteral("launcher 7\t\"x\"_TIME42"), QByteArrayLiteral("token\n1")};
    // activateRunning waits for the reply, and the instance that has to reply lives on this
    // thread. Asking from another thread leaves this one free to serve the request.
    std::future<bool> answered = std::async(std::launch::async, [&] { return second.activateRunning(5000, ids); });
    // Polls without blocking. Its limit is longer than the 5000 ms given to the request, so get()
    // below should find the result ready.
    waitFor([&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15000);
    EXPECT_TRUE(answered.get()) << second.error().toStdString();
    ASSERT_EQ(asked.count(), 1);
    const auto got = asked.front().front().value<StartupIds>();
    EXPECT_EQ(got.startupId, ids.startupId);
    EXPECT_EQ(got.activationToken, ids.activationToken);
    first.reset();
    EXPECT_FALSE(answers(second)) << "answered after its instance ended";
    EXPECT_TRUE(SingleInstance(QString::fromStdString(folder)).claim()) << "the next start takes over";
}

TEST_F(ShellAppTest, TheFolderDialogAnswersWithTheChosenFoldersOrNothing) {
    const std::string base = dir / "pick";
    fixtures::makeDirs(base + "/one");
    fixtures::makeDirs(base + "/two");
    fixtures::writeFile(base + "/file.txt", 10);

    // Empty until the callback runs, which tells a cancel, answered with an empty list, from no
    // answer at all.
    std::optional<QList<QUrl>> answer;
    FolderDialog* dialog = FolderDialog::open(nullptr, FolderDialog::savedFolderOptions(),
                                              [&](const QList<QUrl>& folders) { answer = folders; });
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Add"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose folders you want to check regularly"));
    // listView is the object name inside Qt's own file dialog. A native dialog would have no such
    // child, and the selection below depends on it.
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    dialog->reject();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isEmpty()) << "cancel gives nothing";

    // Two folders selected in the list at once.
    answer.reset();
    dialog = FolderDialog::open(nullptr, FolderDialog::savedFolderOptions(),
                                [&](const QList<QUrl>& folders) { answer = folders; });
    dialog->setDirectory(QString::fromStdString(base));
    list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    // The dialog fills its list in the background. Two rows, although the folder holds three
    // entries: file.txt is not offered.
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount(list->rootIndex()) == 2; }));
    list->selectAll();
    // accept() is protected in QFileDialog but public in QDialog, so the call goes through the
    // base class and still reaches the override.
    static_cast<QDialog*>(dialog)->accept(); // as the "Add" button does
    ASSERT_TRUE(answer);
    QStringList paths;
    for (const QUrl& url : *answer)
        paths << url.toLocalFile();
    // The order in which selected folders come back is not part of the check.
    paths.sort();
    EXPECT_EQ(paths,
              (QStringList{QString::fromStdString(base + "/one"), QString::fromStdString(base + "/two")}));

    // Through the model: the picker's answer adds those folders.
    makeModel();
    auto picker = std::make_shared<DialogFolderPicker>();
    // A copy of the fixture's services with just the picker replaced by the one that opens the
    // real dialog.
    PlatformServices services = platform.services();
    services.folderPicker = picker;
    AppModel withDialog(services);
    withDialog.chooseFolders();
    auto* open = qobject_cast<FolderDialog*>(QApplication::activeModalWidget());
    // Looks for the visible dialog, since those opened earlier in this test may still be among the
    // top-level widgets.
    FolderDialog* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<FolderDialog*>(widget); candidate && candidate->isVisible())
            shown = candidate;
    ASSERT_TRUE(shown) << open;
    shown->selectFile(QString::fromStdString(base + "/two"));
    static_cast<QDialog*>(shown)->accept();
    ASSERT_EQ(withDialog.savedFolders().size(), 1u);
    EXPECT_EQ(withDialog.savedFolders()[0].path, base + "/two");
}

// The desktop's StatusNotifierWatcher, as much of it as a watching program reads: whether a
// host is registered, and the signal that one came.
class FakeStatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
public:
    bool isHostRegistered() const { return hostRegistered; }
    // Setting this tells nobody; a test has to emit the signal itself, as a panel does when its
    // host comes.
    bool hostRegistered = false;
signals:
    void StatusNotifierHostRegistered();
};

TEST_F(ShellAppTest, TheTrayIconComesAndGoesWithTheTraysHost) {
    // A bus of its own keeps the desktop's real panel out of the test.
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    // The panel and the program get separate connections, so that names come and go for the
    // program as they would with another process.
    QDBusConnection panel = bus.connect(QStringLiteral("panel"));
    auto hosts = std::make_shared<TrayHostWatcher>(bus.connect(QStringLiteral("program")));
    EXPECT_FALSE(hosts->hasHost()) << "no panel yet";
    // Built without makeApp because the shell also needs the watcher, and the callback asks that
    // watcher instead of trayShown. It still goes into app, so the fixture ends it.
    app = std::make_unique<TarvenikApp>(platform.services(),
                                        ShellOptions{[hosts] { return hosts->hasHost(); }, QUrl(), hosts});
    TarvenikApp& shell = *app;
    shell.launch();
    ASSERT_FALSE(shell.tray().isVisible());

    // The panel starts after the program: a watcher without a host first, then its host.
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(
        panel.registerObject(QString::fromLatin1(TrayHostWatcher::watcherPath), &watcher,
                             QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals));
    // The object is registered before the name, so whoever sees the name appear can read the
    // property at once.
    ASSERT_TRUE(panel.registerService(QString::fromLatin1(TrayHostWatcher::watcherService)));
    // Nothing is expected to happen, and that can only be seen by giving it time.
    settle(200);
    EXPECT_FALSE(shell.tray().isVisible()) << "a watcher without a host shows nothing";
    // Set before the signal, so that a program which reads the property when the signal comes
    // finds the new value.
    watcher.hostRegistered = true;
    emit watcher.StatusNotifierHostRegistered();
    ASSERT_TRUE(waitUntil([&] { return shell.tray().isVisible(); })) << "the host came";
    // Made after the signal was sent, so it can learn of the host only by reading the property.
    TrayHostWatcher nextStart(bus.connect(QStringLiteral("next-start")));
    EXPECT_TRUE(waitUntil([&] { return nextStart.hasHost(); })) << "a host already there at start";

    // The panel goes away, and comes back; the setting still rules.
    ASSERT_TRUE(panel.unregisterService(QString::fromLatin1(TrayHostWatcher::watcherService)));
    // hostRegistered is still true here; losing the name alone has to take the icon away.
    ASSERT_TRUE(waitUntil([&] { return !shell.tray().isVisible(); })) << "the host went";
    ASSERT_TRUE(panel.registerService(QString::fromLatin1(TrayHostWatcher::watcherService)));
    // No signal was sent this time, so the program has to read the property again when the name
    // returns.
    ASSERT_TRUE(waitUntil([&] { return shell.tray().isVisible(); })) << "the host came back";
    platform.settings->setValue(SettingsKey::showMenuBarExtra, false);
    EXPECT_FALSE(shell.tray().isVisible());
    // The object lives on this function's stack, so the bus must let go of it before the test
    // returns.
    panel.unregisterObject(QString::fromLatin1(TrayHostWatcher::watcherPath));
}

} // namespace
} // namespace tarvenik::testing

#include "ShellAppTests.moc"
