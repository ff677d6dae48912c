// The two service sets, the clock and the updater.

#include "Support/Fixtures.h"
#include "Tarvenik/Platform/Fakes.h"
#include "Tarvenik/Platform/PlatformServices.h"

#include <gtest/gtest.h>

namespace tarvenik {
namespace {

// Checks that the system set and the fake set of platform services both carry the same services
// and keep their folders below the test root, with one helper shared by the two tests. The system
// set is then used on a machine without a screen, session bus or update feed, while the fake set
// is checked for handing out the very objects the test holds. The fake clock and the feed updater
// are tested on their own after that. The helper uses EXPECT, so a missing service is reported but
// does not stop the test that called it.
void expectComplete(const PlatformServices& services) {
    EXPECT_TRUE(services.settings);
    EXPECT_TRUE(services.volumes);
    EXPECT_TRUE(services.mountWatcher);
    EXPECT_TRUE(services.notifier);
    EXPECT_TRUE(services.workspace);
    EXPECT_TRUE(services.folderPicker);
    EXPECT_TRUE(services.clock);
    EXPECT_TRUE(services.updater);
    EXPECT_EQ(services.folders.home, fixtures::testRoot() + "/home");
    EXPECT_EQ(services.folders.data, fixtures::testRoot() + "/data");
    EXPECT_EQ(services.folders.programFolder(), fixtures::testRoot() + "/data/Tarvenik");
}

TEST(PlatformServices, SystemSetIsCompleteAndQuietOnThisMachine) {
    PlatformServices services = makeSystemServices();
    expectComplete(services);
    EXPECT_EQ(services.settings.get(), &JsonSettingsStore::shared());
    EXPECT_EQ(services.timings.spaceMonitorInterval, std::chrono::seconds(120));
    EXPECT_EQ(services.timings.trashNotice, std::chrono::seconds(12));
    int answers = 0;
    // The count is read right after the call, so the answer has to arrive before pickFolders
    // returns, and exactly once even when nothing can be picked.
    services.folderPicker->pickFolders([&](const QList<QUrl>& folders) {
        ++answers;
        EXPECT_TRUE(folders.isEmpty()) << "no screens: picking gives nothing";
    });
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(services.notifier->isAvailable()) << "the tests have no session bus";
    EXPECT_FALSE(services.updater->start()) << "this build names no update feed";
    EXPECT_FALSE(services.updater->isRunning());
    services.updater->checkForUpdates(); // does nothing, and must not fail
    QDateTime before = QDateTime::currentDateTimeUtc();
    // The two clocks are read one after the other, so up to five seconds of difference in either
    // direction is accepted.
    EXPECT_LE(std::abs(services.clock->now().secsTo(before)), 5);
    // Two readings in a row may be equal, so the check asks only that the second is not earlier.
    Clock::Instant first = services.clock->monotonicNow();
    EXPECT_LE(first, services.clock->monotonicNow());
}

TEST(PlatformServices, FakeSetHandsOutTheTestsOwnFakes) {
    FakePlatform fakes;
    PlatformServices services = fakes.services();
    expectComplete(services);
    EXPECT_EQ(services.settings.get(), fakes.settings.get());
    EXPECT_EQ(services.workspace.get(), fakes.workspace.get());
    EXPECT_LT(services.timings.spaceMonitorInterval, Timings::standard().spaceMonitorInterval);
    EXPECT_EQ(services.timings.typeAheadWindow, Timings::standard().typeAheadWindow)
        << "type-ahead runs on the injected clock";

    // One answer is queued for two calls. The first call gets its two folders, the second finds
    // the queue empty and gets an empty list, hence the sizes 2 and 0, and both calls are counted.
    fakes.folderPicker->answers.push_back({QUrl::fromLocalFile("/a"), QUrl::fromLocalFile("/b")});
    QList<qsizetype> sizes;
    const auto record = [&](const QList<QUrl>& folders) { sizes << folders.size(); };
    services.folderPicker->pickFolders(record);
    services.folderPicker->pickFolders(record);
    EXPECT_EQ(sizes, (QList<qsizetype>{2, 0}));
    EXPECT_EQ(fakes.folderPicker->calls, 2);
}

TEST(PlatformServices, FakeClockMovesOnlyWhenTold) {
    FakeClock clock;
    QDateTime date = clock.now();
    Clock::Instant instant = clock.monotonicNow();
    EXPECT_EQ(clock.now(), date);
    // Wall time and monotonic time have to move by the same 1500 ms, or code that mixes the two
    // would see them drift apart.
    clock.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(date.msecsTo(clock.now()), 1500);
    EXPECT_EQ(clock.monotonicNow() - instant, std::chrono::milliseconds(1500));
}

TEST(PlatformServices, UpdaterRunsOnlyWithAnHttpsFeed) {
    FakeWorkspace workspace;
    struct Case {
        const char* feed;
        bool runs;
    };
    for (Case c : {Case{"", false}, Case{"http://example.org/feed", false}, Case{"file:///etc/feed", false},
                   Case{"https://", false}, Case{"https://example.org/tarvenik/releases", true}}) {
        SCOPED_TRACE(c.feed);
        FeedUpdater updater(QUrl(QString::fromLatin1(c.feed)), &workspace);
        EXPECT_FALSE(updater.isRunning()) << "created stopped";
        updater.checkForUpdates();
        EXPECT_TRUE(workspace.openedUrls.empty()) << "a stopped updater does nothing";
        EXPECT_EQ(updater.start(), c.runs);
        EXPECT_EQ(updater.isRunning(), c.runs);
        // The same call as before start(), so the difference comes from the running state alone:
        // one opened URL if the updater runs, none if start() refused.
        updater.checkForUpdates();
        EXPECT_EQ(workspace.openedUrls.size(), c.runs ? 1u : 0u);
        // The workspace is shared by all cases, so a URL left in it would break the check for a
        // stopped updater in a case added after the running one.
        workspace.openedUrls.clear();
    }
    EXPECT_TRUE(configuredUpdateFeed().isEmpty());
}

} // namespace
} // namespace tarvenik
