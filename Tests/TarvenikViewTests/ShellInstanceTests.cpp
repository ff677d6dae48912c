// The one instance on its data folder: a full disk lets no second instance run, a folder moved
// away from outside is taken again at its path, a start during the first one's quitting
// becomes the instance, and an instance that no longer holds the lock writes no history and
// says so.
#include "AppModelTests.h"
#include "ProgramStarts.h"
#include "Support/PrivateMounts.h"
#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/SingleInstance.h"
#include "Tarvenik/Shell/TarvenikApp.h"

#include "TarvenikCore/CleanupHistory.h"
#include "TarvenikCore/CleanupRules.h"
#include "TarvenikCore/Platform/FolderLock.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tarvenik::testing {
namespace {

// Python running `script`, `name` its sys.argv[1], as another user (nobody): the channel is open to all.
void startAsAnotherUser(QProcess& process, const QString& script, const QString& name) {
    process.start(QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                   QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                   script, name});
}

class ShellInstanceTest : public ModelTest {
protected:
    ShellInstanceTest() {
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        platform.settings->setValue(SettingsKey::allowSystemFolderDeletion, true); // under /tmp
    }
    ~ShellInstanceTest() override { app.reset(); }

    TarvenikApp& startApp(SingleInstance& instance) {
        app = startedAround(instance, platform.services());
        return *app;
    }

    // Scans a tree of the test's own in the program.
    void scanTree() {
        AppModel& m = app->model();
        scanned = makeTree("scanned");
        m.startScan(folderTarget(scanned));
        ASSERT_TRUE(waitFor([&] { return m.phase() == AppModel::Phase::results; }));
        m.waitForBackgroundWork();
    }

    // Moves sub/f<i> of the scanned tree to the Trash in the program; its record.
    std::optional<CleanupRecord> moveOne(int i) {
        AppModel& m = app->model();
        FileNode* item = m.root()->descendant(scanned + "/sub/f" + std::to_string(i));
        if (!item)
            return std::nullopt;
        m.addToCollector(item, true);
        m.trashCollected();
        m.waitForBackgroundWork();
        if (!m.lastTrash())
            return std::nullopt;
        return m.lastTrash()->record;
    }

    bool mainWindowShown() const {
        return app->existingMainWindow() && app->existingMainWindow()->isVisible();
    }

    std::unique_ptr<TarvenikApp> app;
    std::string scanned;
};

// The data folder on a full ext4 disk (no reserve left for the user) and on a read-only bind:
// the first start still runs, holds the lock and can be reached (the channel needs no file), a
// second one from another session brings it forward and ends with 0 within 5 seconds, the same
// once space is freed or the folder is writable again, and on the full disk the first one's
// moves keep every record once space is freed. Run in a fresh process of its own in a private
// mount namespace (a forked child of this threaded one could wait forever on a lock a thread
// held at the fork).
TEST_F(ShellInstanceTest, OnAFullOrReadOnlyDiskASecondStartBringsTheFirstForwardAndNoRecordIsLost) {
    constexpr char inside[] = "TARVENIK_TEST_IN_PRIVATE_MOUNTS";
    constexpr char noNamespace[] = "no private mount namespace here";
    if (!std::getenv(inside)) {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe");
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string output;
        const bool passed =
            fixtures::runCommand(std::string(inside) + "=1 unshare --mount --propagation private '" + self +
                                     "' --gtest_filter='ShellInstanceTest." + name + "' 2>&1",
                                 &output);
        if (output.find(noNamespace) != std::string::npos ||
            output.find("unshare failed") != std::string::npos)
            GTEST_SKIP() << noNamespace;
        EXPECT_TRUE(passed && output.find("[  PASSED  ] 1 test") != std::string::npos) << output;
        return;
    }
    const std::string data = platform.folders.data, programFolder = platform.folders.programFolder();
    const std::string image = dir / "data.img";
    {
        std::ofstream file(image, std::ios::binary);
        file.seekp((8 << 20) - 1);
        file.put('\0');
    }
    if (!fixtures::runCommand("mkfs.ext4 -q -F -m 0 -O ^has_journal -N 128 '" + image + "'"))
        GTEST_SKIP() << noNamespace << ": mkfs.ext4 cannot make a file system here";
    if (!fixtures::runCommand("mount -o loop '" + image + "' '" + data + "'"))
        GTEST_SKIP() << noNamespace << ": no loop device can be mounted here";
    struct Unmount {
        std::string at;
        std::unique_ptr<TarvenikApp>& app;
        ~Unmount() {
            app.reset(); // nothing of the program left in the folder
            ::umount2(at.c_str(), MNT_DETACH);
        }
    } unmount{data, app};
    const CleanupHistory history = storeThreeMoves(programFolder);
    const std::string filler = data + "/filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string chunk(4096, 'x');
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    ASSERT_EQ(errno, ENOSPC);
    ::close(fd);
    ASSERT_NE(::mkdir((data + "/one-more").c_str(), 0700), 0) << "the disk is not full";

    // A second start from another session: ends with 0 within 5 seconds, the first one's window
    // shown.
    int session = 0;
    const auto startAgain = [&] {
        app->mainWindow().close();
        QTest::qWait(1);
        QElapsedTimer clock;
        clock.start();
        const Ended second = runToEnd(
            startEnvironment(platform.folders.home, data, dir / ("runtime-" + std::to_string(++session))));
        const qint64 took = clock.elapsed();
        ASSERT_TRUE(second.ended) << "a second instance runs";
        EXPECT_EQ(second.status, 0) << second.output;
        EXPECT_LT(took, 5000) << "the second start took " << took << " ms: " << second.output;
        EXPECT_TRUE(waitFor([&] { return mainWindowShown(); }, 5000)) << "the first did not come forward";
    };

    {
        SCOPED_TRACE("a full ext4 disk");
        SingleInstance first(QString::fromStdString(programFolder));
        ASSERT_TRUE(first.claim()) << first.error().toStdString();
        EXPECT_TRUE(first.error().isEmpty()) << first.error().toStdString();
        startApp(first);
        scanTree();
        startAgain();
        ::unlink(filler.c_str());
        startAgain(); // space freed
        std::vector<CleanupRecord> expected = history.records;
        for (int i = 0; i < 2; ++i) {
            std::optional<CleanupRecord> record = moveOne(i);
            ASSERT_TRUE(record);
            expected.push_back(*record);
        }
        EXPECT_EQ(CleanupHistory::load(programFolder).records, expected);
        EXPECT_FALSE(app->model().alertMessage()) << app->model().alertMessage()->toStdString();
        app.reset();
    }
    {
        SCOPED_TRACE("a read-only bind");
        ASSERT_TRUE(fixtures::runCommand("mount --bind '" + data + "' '" + data +
                                         "' && mount -o remount,bind,ro '" + data + "'"));
        SingleInstance first(QString::fromStdString(programFolder));
        ASSERT_TRUE(first.claim()) << first.error().toStdString();
        EXPECT_TRUE(first.error().isEmpty()) << first.error().toStdString();
        startApp(first);
        startAgain();
        ASSERT_TRUE(fixtures::runCommand("mount -o remount,bind,rw '" + data + "'")); // writable again
        startAgain();
        app.reset();
    }
}

// The socket's name can be taken by anyone: another user's listener there is neither asked nor
// believed, and the instance says in its window that it cannot be reached, tries again, and
// answers once the name is free.
TEST_F(ShellInstanceTest, AnotherUsersListenerIsNotBelievedAndListeningIsTriedAgain) {
    const std::string programFolder = platform.folders.programFolder();
    fixtures::makeDirs(programFolder);
    const QString name = SingleInstance::channelAt(QString::fromStdString(programFolder));
    ASSERT_FALSE(name.isEmpty());
    // Answers every request as the instance would.
    QProcess squatter;
    startAsAnotherUser(squatter,
                       QStringLiteral("import socket, sys\n"
                                      "s = socket.socket(socket.AF_UNIX)\n"
                                      "s.bind('\\0' + sys.argv[1])\n"
                                      "s.listen(8)\n"
                                      "print('listening', flush=True)\n"
                                      "while True:\n"
                                      "    c, _ = s.accept()\n"
                                      "    c.recv(4096)\n"
                                      "    c.sendall(b'ok\\n')\n"
                                      "    c.close()\n"),
                       name);
    ASSERT_TRUE(waitFor([&] { return squatter.readAllStandardOutput().contains("listening"); }, 10000))
        << squatter.readAllStandardError().toStdString();
    struct Stop {
        QProcess& process;
        ~Stop() {
            process.kill();
            process.waitForFinished();
        }
    } stop{squatter};

    SingleInstance first(QString::fromStdString(programFolder));
    ASSERT_TRUE(first.claim());
    EXPECT_FALSE(first.isListening());
    startApp(first);
    EXPECT_EQ(app->model().alertMessage().value_or(QString()), first.error());
    EXPECT_TRUE(
        first.error().startsWith(QStringLiteral("Starting Tarvenik again can’t bring this window forward: ")))
        << first.error().toStdString();
    SingleInstance second(QString::fromStdString(programFolder));
    ASSERT_FALSE(second.claim());
    EXPECT_FALSE(answers(second)) << "another user's answer was believed";

    squatter.kill();
    squatter.waitForFinished();
    EXPECT_TRUE(waitFor([&] { return first.isListening(); }, 5000)) << "listening was not tried again";
    EXPECT_TRUE(answers(second));
    EXPECT_FALSE(app->model().alertMessage()) << "the window still says it cannot be reached";
}

// Requests the instance neither answers nor follows: another user's (the name is open to every
// user) and one without an end that grows past a line's length.
TEST_F(ShellInstanceTest, AnotherUsersRequestOrAnEndlessOneIsNeitherAnsweredNorFollowed) {
    const std::string programFolder = platform.folders.programFolder();
    SingleInstance first(QString::fromStdString(programFolder));
    ASSERT_TRUE(first.claim()) << first.error().toStdString();
    ASSERT_TRUE(first.isListening()) << first.error().toStdString();
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    const QString name = SingleInstance::channelAt(QString::fromStdString(programFolder));
    {
        SCOPED_TRACE("another user");
        QProcess other;
        other.setProcessChannelMode(QProcess::MergedChannels);
        startAsAnotherUser(other,
                           QStringLiteral("import socket, sys\n"
                                          "s = socket.socket(socket.AF_UNIX)\n"
                                          "s.connect('\\0' + sys.argv[1])\n"
                                          "s.sendall(b'activate\\t\\t\\n')\n"
                                          "s.settimeout(5)\n"
                                          "try:\n"
                                          "    print('answer', repr(s.recv(64)), flush=True)\n"
                                          "except Exception as e:\n"
                                          "    print('no answer', type(e).__name__, flush=True)\n"),
                           name);
        ASSERT_TRUE(waitFor([&] { return other.state() == QProcess::NotRunning; }, 15000));
        const QByteArray said = other.readAll();
        EXPECT_TRUE(said.startsWith("answer b''") || said.startsWith("no answer ConnectionResetError"))
            << said.toStdString();
    }
    {
        SCOPED_TRACE("a request without an end");
        QLocalSocket socket;
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket.connectToServer(name);
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write("activate" + QByteArray(8000, 'x'));
        socket.flush();
        EXPECT_TRUE(waitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000))
            << "the endless request was kept open";
        EXPECT_FALSE(socket.readAll().contains("ok"));
    }
    settle(300);
    EXPECT_EQ(asked.count(), 0) << "a request that is not this user's was followed";
    SingleInstance second(QString::fromStdString(programFolder));
    ASSERT_FALSE(second.claim());
    EXPECT_TRUE(answers(second)) << "this user's start is no longer answered";
    EXPECT_EQ(asked.count(), 1);
}

// The first instance stopped or busy while a start waits for it: the start gives up, says so
// and ends; the first, going on later, drops the request its start abandoned and stays where
// it was, and answers the next start as before.
TEST_F(ShellInstanceTest, ARequestWhoseStartGaveUpIsDroppedWhenTheFirstGoesOn) {
    const std::string programFolder = platform.folders.programFolder();
    SingleInstance first(QString::fromStdString(programFolder));
    ASSERT_TRUE(first.claim()) << first.error().toStdString();
    startApp(first);
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    for (const bool asProgram : {true, false}) {
        SCOPED_TRACE(asProgram ? "a start as the program makes it" : "one request");
        SingleInstance second(QString::fromStdString(programFolder));
        // This thread handles no event meanwhile: the first instance is stopped.
        std::future<bool> gaveUp = std::async(std::launch::async, [&] {
            return asProgram
                       ? second.start(700, StartupIds{{}, {}, 1234}) == SingleInstance::Start::unanswered
                       : !second.activateRunning(700, StartupIds{});
        });
        ASSERT_EQ(gaveUp.wait_for(std::chrono::seconds(15)), std::future_status::ready);
        EXPECT_TRUE(gaveUp.get()) << "the start did not give up";
        settle(500); // the first goes on
        EXPECT_EQ(asked.count(), 0) << "the request its start gave up on was followed";
    }
    SingleInstance third(QString::fromStdString(programFolder));
    ASSERT_FALSE(third.claim());
    EXPECT_TRUE(answers(third)) << "a start that waits is no longer answered";
    ASSERT_EQ(asked.count(), 1);
}

// The program's folder moved away from outside while the program runs: the program takes its
// lock at the folder's path again, a later start brings it forward instead of running as a
// second instance, and the history at the path holds every record.
TEST_F(ShellInstanceTest, AProgramFolderMovedAwayIsTakenAgainAndNoSecondInstanceRuns) {
    const std::string data = platform.folders.data, programFolder = platform.folders.programFolder();
    const CleanupHistory history = storeThreeMoves(programFolder);
    SingleInstance first(QString::fromStdString(programFolder));
    ASSERT_TRUE(first.claim()) << first.error().toStdString();
    TarvenikApp& shell = startApp(first);
    scanTree();
    const CleanupRule rule(Uuid::random(), "Big", "*.iso", CleanupRule::Target::files, "", 0, 0, true);
    app->model().saveCleanupRule(rule);
    std::vector<CleanupRecord> expected = history.records;
    std::optional<CleanupRecord> record = moveOne(0);
    ASSERT_TRUE(record);
    expected.push_back(*record);

    for (const char* how : {"moved", "removed"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "moved")
            ASSERT_EQ(::rename(programFolder.c_str(), (data + "/Tarvenik.moved").c_str()), 0);
        else
            ASSERT_TRUE(fixtures::runCommand("rm -rf '" + programFolder + "'"));
        ASSERT_TRUE(waitFor(
            [&] {
                return first.channel() == SingleInstance::channelAt(QString::fromStdString(programFolder)) &&
                       !first.channel().isEmpty();
            },
            5000))
            << "the lock was not taken again at the folder's path, nor listened by its name";
        EXPECT_EQ(CleanupHistory::load(programFolder).records, expected) << "records lost with the folder";
        EXPECT_EQ(CleanupRuleList::load(programFolder).rules, std::vector<CleanupRule>{rule})
            << "rules lost with the folder";

        shell.mainWindow().close();
        QTest::qWait(1);
        const Ended second = runToEnd(startEnvironment(platform.folders.home, data, std::nullopt));
        ASSERT_TRUE(second.ended) << "a second instance runs";
        EXPECT_EQ(second.status, 0) << second.output;
        EXPECT_TRUE(waitFor([&] { return mainWindowShown(); }, 5000));

        record = moveOne(std::string(how) == "moved" ? 1 : 2);
        ASSERT_TRUE(record);
        expected.push_back(*record);
        EXPECT_EQ(CleanupHistory::load(programFolder).records, expected);
    }
}

// Another start took the folder's path before this one noticed its folder had gone: this one
// is no longer the instance; it writes no history, stored scan or saved folder there and says so. A start
// that cannot take the lock at all says so at once.
TEST_F(ShellInstanceTest, AnInstanceWithoutTheLockWritesNothingAndSaysSo) {
    const std::string data = platform.folders.data, programFolder = platform.folders.programFolder();
    storeThreeMoves(programFolder);
    SingleInstance first(QString::fromStdString(programFolder));
    ASSERT_TRUE(first.claim());
    startApp(first);
    scanTree();
    ASSERT_EQ(::rename(programFolder.c_str(), (data + "/Tarvenik.moved").c_str()), 0);
    SingleInstance other(QString::fromStdString(programFolder)); // before `first` looks again
    ASSERT_TRUE(other.claim());
    EXPECT_FALSE(first.holdsLock());
    // Said when the loss is found, before anything is saved, and only once.
    const std::string unsaved = "Tarvenik won’t save your cleanup history or rules in “" + programFolder +
                                "”: it can’t tell whether another Tarvenik is using that folder. Your "
                                "changes are kept only until Tarvenik quits.";
    EXPECT_EQ(app->model().alertMessage().value_or(QString()).toStdString(), unsaved);
    app->model().setAlertMessage(std::nullopt);
    ASSERT_TRUE(moveOne(0)) << "the move itself goes ahead";
    app->model().saveCleanupRule(
        CleanupRule(Uuid::random(), "Big", "*.iso", CleanupRule::Target::files, "", 0, 0, true));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(CleanupHistory::filePath(programFolder))));
    EXPECT_TRUE(CleanupRuleList::load(programFolder).rules.empty()) << "rules written without the lock";
    EXPECT_FALSE(app->model().alertMessage());
    EXPECT_EQ(CleanupHistory::load(data + "/Tarvenik.moved").records.size(), 3u);
    // Neither a stored scan nor a saved folder goes into the folder the other start holds.
    const std::map<std::string, std::string> held = folderState(programFolder);
    const std::optional<QStringList> savedBefore =
        platform.settings->stringListValue(SettingsKey::savedFolders);
    scanTree();
    app->model().addSavedFolders({QUrl::fromLocalFile(QString::fromStdString(makeTree("another")))});
    app->model().waitForBackgroundWork();
    EXPECT_EQ(folderState(programFolder), held) << "a stored scan was written without the lock";
    EXPECT_EQ(platform.settings->stringListValue(SettingsKey::savedFolders), savedBefore)
        << "a saved folder was written without the lock";
    app.reset();

    // A file where the folder would be: no lock can be taken, nor can another start's be seen.
    const std::string blocked = dir / "blocked";
    fixtures::writeFile(blocked + "/Tarvenik", 10);
    SingleInstance uncertain(QString::fromStdString(blocked + "/Tarvenik"));
    EXPECT_EQ(uncertain.start(2000), SingleInstance::Start::uncertain);
    EXPECT_FALSE(uncertain.error().isEmpty());
    platform.folders.data = blocked;
    startApp(uncertain);
    EXPECT_EQ(app->model().alertMessage().value_or(QString()).toStdString(),
              "Tarvenik can’t tell whether it is already running with its folder “" + blocked +
                  "/Tarvenik”, so it won’t save your cleanup history or rules until it can.");
}

// A start while the first one quits: the first stops answering before it tears down, so the
// start waits for its lock and becomes the instance, with its window.
TEST_F(ShellInstanceTest, AStartDuringTheFirstOnesQuittingBecomesTheInstance) {
    const std::string programFolder = platform.folders.programFolder();
    auto first = std::make_unique<SingleInstance>(QString::fromStdString(programFolder));
    ASSERT_TRUE(first->claim());
    TarvenikApp& shell = startApp(*first);
    shell.commands().action(Command::quit)->trigger(); // the program's event loop would end now

    QProcess second;
    second.setProcessEnvironment(
        startEnvironment(platform.folders.home, platform.folders.data, std::nullopt));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(TARVENIK_EXECUTABLE), {});
    ASSERT_TRUE(second.waitForStarted());
    settle(1500); // the first one is still tearing down
    EXPECT_EQ(second.state(), QProcess::Running) << "the start ended: " << second.readAll().toStdString();

    app.reset();
    first.reset(); // the lock goes last
    settle(2000);
    ASSERT_EQ(second.state(), QProcess::Running) << second.readAll().toStdString();
    SingleInstance probe(QString::fromStdString(programFolder));
    EXPECT_FALSE(probe.claim()) << "the start did not take the lock";
    EXPECT_TRUE(answers(probe)) << "no window came forward";
    second.terminate();
    second.waitForFinished();
}

// The folder held already, taken again (it looked moved for a moment): the lock stays this
// instance's, not one that meets its own and takes it for another start's.
TEST_F(ShellInstanceTest, TakingTheHeldFolderAgainKeepsItsLock) {
    const std::string programFolder = platform.folders.programFolder();
    FolderLock lock;
    ASSERT_EQ(lock.take(programFolder), FolderLock::Result::taken);
    EXPECT_EQ(lock.take(programFolder), FolderLock::Result::taken);
    EXPECT_TRUE(lock.held() && lock.standsAt(programFolder));
    EXPECT_EQ(FolderLock().take(programFolder), FolderLock::Result::heldByAnother);
}

} // namespace
} // namespace tarvenik::testing
