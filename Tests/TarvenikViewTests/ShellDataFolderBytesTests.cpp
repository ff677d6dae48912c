// A data folder whose path is not valid UTF-8, reached by two spellings (its bytes, and a link
// to it): the lock is taken on that very folder, never on one named by a text form of the path;
// a start by the other spelling brings the first forward and ends, and the history the first
// writes keeps every record.
#include "AppModelTests.h"
#include "ProgramStarts.h"
#include "Tarvenik/Shell/SingleInstance.h"
#include "Tarvenik/Shell/TarvenikApp.h"

#include "TarvenikCore/CleanupHistory.h"

#include <sys/stat.h>

namespace tarvenik::testing {
namespace {

bool present(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

class DataFolderBytesTest : public ModelTest {
protected:
    DataFolderBytesTest() {
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        platform.settings->setValue(SettingsKey::allowSystemFolderDeletion, true); // under /tmp
    }
    ~DataFolderBytesTest() override { app.reset(); }
    // The instance outlives the program that asks about its lock, whatever ends the test.
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<TarvenikApp> app;
};

TEST_F(DataFolderBytesTest, OneInstanceLocksTheFolderByItsBytesAndKeepsEveryRecord) {
    const std::string data = dir / "data\xe9";
    const std::string link = dir / "data-link";
    fixtures::makeDirs(data);
    fixtures::makeSymlink(data, link);
    const fixtures::ScopedVariable variable("XDG_DATA_HOME", data);
    platform.folders.data = AppFolders::fromEnvironment().data;
    const std::string programFolder = platform.folders.programFolder();
    ASSERT_EQ(programFolder, data + "/Tarvenik");
    const CleanupHistory history = storeThreeMoves(programFolder);

    instance = std::make_unique<SingleInstance>(); // at this environment's program folder, as `main` makes it
    SingleInstance& first = *instance;
    ASSERT_TRUE(first.claim()) << first.error().toStdString();
    EXPECT_FALSE(present(dir / "data\xEF\xBF\xBD")) << "a folder named by the path's text form was made";
    {
        const fixtures::ScopedVariable other("XDG_DATA_HOME", link);
        SingleInstance byLink;
        EXPECT_FALSE(byLink.claim()) << "a second instance holds a lock";
        EXPECT_TRUE(byLink.error().isEmpty()) << byLink.error().toStdString();
    }

    app = startedAround(first, platform.services());
    AppModel& m = app->model();
    ASSERT_EQ(m.history(), history);
    const Ended second = runToEnd(startEnvironment(platform.folders.home, link, std::nullopt));
    ASSERT_TRUE(second.ended) << "a second instance runs";
    EXPECT_EQ(second.status, 0) << second.output;

    const std::string scanned = makeTree("scanned");
    m.startScan(folderTarget(scanned));
    ASSERT_TRUE(waitFor([&] { return m.phase() == AppModel::Phase::results; }));
    m.waitForBackgroundWork();
    std::vector<CleanupRecord> expected = history.records;
    for (int i = 0; i < 2; ++i) {
        FileNode* item = m.root()->descendant(scanned + "/sub/f" + std::to_string(i));
        ASSERT_TRUE(item);
        m.addToCollector(item, true);
        m.trashCollected();
        m.waitForBackgroundWork();
        ASSERT_TRUE(m.lastTrash()) << m.alertMessage().value_or(QString()).toStdString();
        expected.push_back(m.lastTrash()->record);
    }
    EXPECT_EQ(CleanupHistory::load(programFolder).records, expected);
    EXPECT_EQ(CleanupHistory::load(link + "/Tarvenik").records, expected);
    EXPECT_FALSE(m.alertMessage()) << m.alertMessage()->toStdString();
}

} // namespace
} // namespace tarvenik::testing
