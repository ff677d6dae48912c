// A stored result vouches for a move only with the records beside it: without its place record,
// with a place record of the first version, or with a folders record that is missing, damaged or
// all zero, the result still opens, but nothing moves from it until the folder is scanned again,
// and saving it never writes identities it does not know.

#include "AppModelTests.h"
#include "Support/PrivateMounts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace tarvenik::testing {
namespace {

class ScanRecordsTest : public ModelTest {
protected:
    ScanRecordsTest() {
        // The folders lie under /tmp, a system area: allowed, as a user may allow them.
        platform.settings->setValue(SettingsKey::allowSystemFolderDeletion, true);
        platform.settings->setValue(SettingsKey::onboardingDone, true);
    }

    static std::int64_t sizeOf(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void overwrite(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    AppModel& makeRealModel() {
        model = std::make_unique<AppModel>(
            platform.services(), std::make_shared<FreedesktopTrash>(platform.folders.data + "/Trash"));
        return *model;
    }

    // Lists the items at `names` below `root` in the shown result and moves them; the alert.
    std::string move(const std::string& root, std::initializer_list<const char*> names) {
        AppModel& m = *model;
        for (const char* name : names)
            if (FileNode* node = m.root()->descendant(root + "/" + name))
                m.addToCollector(node, true);
        m.trashCollected();
        m.waitForBackgroundWork();
        return m.alertMessage() ? m.alertMessage()->toStdString() : std::string();
    }
};

TEST_F(ScanRecordsTest, AResultWithoutItsRecordsMovesNothingUntilARescan) {
    const std::string share = dir / "share";
    const std::string stored = ScanCache::filePath(share);
    // Each damage leaves a result an earlier build, a copied data folder or a failed write
    // could leave.
    const std::vector<std::pair<const char*, std::function<void()>>> damages = {
        {"records deleted",
         [&] {
             ::unlink((stored + ".place").c_str());
             ::unlink((stored + ".folders").c_str());
         }},
        {"place record of the first version",
         [&] {
             std::istringstream in(contents(stored + ".place"));
             std::string line, text;
             while (std::getline(in, line))
                 if (!line.starts_with("volume ") && !line.starts_with("born "))
                     text +=
                         (line.starts_with("tarvenik-scan-place") ? "tarvenik-scan-place 1" : line) + "\n";
             overwrite(stored + ".place", text);
         }},
        {"folders record all zero",
         [&] {
             std::string text = contents(stored + ".folders");
             std::size_t end = 0;
             for (int line = 0; line < 3; ++line)
                 end = text.find('\n', end) + 1;
             std::fill(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(), '\0');
             overwrite(stored + ".folders", text);
         }},
        {"folders record damaged",
         [&] {
             const std::string text = contents(stored + ".folders");
             overwrite(stored + ".folders", text.substr(0, text.size() - 1));
         }},
    };
    // What is done on the disk before the result is opened again: after a scan of another
    // folder at this path, only a record that names it can tell.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a listed folder swapped for another real folder",
         [&] {
             ASSERT_EQ(::rename((share + "/junk").c_str(), (share + "/junk.old").c_str()), 0);
             ASSERT_EQ(::rename((share + "/victim").c_str(), (share + "/junk").c_str()), 0);
         }},
        {"the scanned folder replaced by a new one",
         [&] {
             ASSERT_EQ(::rename(share.c_str(), (share + ".old").c_str()), 0);
             fixtures::writeFile(share + "/junk/thesis.tex", 26, 'v');
             fixtures::writeFile(share + "/g1", 4096, 'n');
         }},
    };
    const std::string refused = "opens; junk and g1 refused as changed since the scan";
    const std::string elsewhere = "asks for a new scan";
    // Where the place record still names the folder, a replaced root is known at once.
    const std::vector<std::string> expected = {refused, refused,   refused, elsewhere,
                                               refused, elsewhere, refused, elsewhere};
    std::size_t row = 0;
    for (const auto& [damage, spoil] : damages)
        for (const auto& [change, make] : changes) {
            SCOPED_TRACE(std::string(damage) + ", " + change);
            fixtures::runCommand("rm -rf '" + share + "' '" + share + ".old'");
            fixtures::writeFile(share + "/junk/thesis.tex", 5'000'000, 'j');
            fixtures::writeFile(share + "/victim/thesis.tex", 26, 'v');
            fixtures::writeFile(share + "/g1", 4096, 'g');
            platform.settings->setValue(SettingsKey::savedFolders,
                                        QStringList{QString::fromStdString(share)});
            AppModel& m = makeRealModel();
            scanAndWait(folderTarget(share));
            m.goHome();
            m.waitForBackgroundWork();
            spoil();
            make();

            // "View Results".
            m.open(m.savedFolders()[0]);
            ASSERT_TRUE(
                waitFor([&] { return !m.isLoadingCache() && m.phase() != AppModel::Phase::scanning; }));
            m.waitForBackgroundWork();
            std::string outcome = elsewhere;
            if (m.phase() == AppModel::Phase::results) {
                const std::string alert = move(share, {"junk", "g1"});
                const bool both = alert.find("• junk: It has changed since the scan.") != std::string::npos &&
                                  alert.find("• g1: It has changed since the scan.") != std::string::npos;
                outcome = both ? refused : "opens; " + alert;
                // The save after the move wrote no identities it does not know.
                m.waitForBackgroundWork();
                EXPECT_NE(::access((stored + ".folders").c_str(), F_OK), 0);
            }
            EXPECT_EQ(outcome, expected[row++]);
            EXPECT_EQ(sizeOf(share + "/junk/thesis.tex"), 26) << "what was never scanned moved";
            EXPECT_EQ(sizeOf(share + "/g1"), 4096);

            // A rescan vouches again: an unchanged item moves.
            m.setAlertMessage(std::nullopt);
            scanAndWait(folderTarget(share));
            EXPECT_EQ(move(share, {"junk/thesis.tex"}), "");
            EXPECT_EQ(sizeOf(share + "/junk/thesis.tex"), -1);
            model.reset();
        }
}

} // namespace
} // namespace tarvenik::testing
