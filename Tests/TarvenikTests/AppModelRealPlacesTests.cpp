// Protection by the place an item really is, in a private mount namespace: a system area
// reached through a link or a bind mount stays protected, also when the bind mount appears
// after the scan; removable drives under /run/media/<name> and /media/<name> are no system
// folders, and the cleanup sheet's refused picks are told.

#include "AppModelTrashFixture.h"

#include "Support/PrivateMounts.h"

#include <sys/mount.h>

namespace tarvenik::testing {
namespace {

class RealPlacesTest : public TrashModelTest {
protected:
    // Whether the node at `relative` is locked, its block reason's first line, and what adding
    // it says.
    std::string collecting(std::string_view relative) {
        const FileNode* n = node(relative);
        if (!n)
            return "missing";
        return (model->isProtected(n) ? "locked; " : "open; ") + collectingSays(relative, "; ");
    }
};

constexpr char partOfSystem[] =
    "Part of the operating system. Deleting it can stop your computer from working.";
constexpr char refusedAlert[] = "is a system folder, so Tarvenik won’t delete it. You can change this in "
                                "Settings › General › Allow deleting system folders.";

// The test's folders lie below /tmp, a system area by its own path; /srv is a fresh disk here.
TEST_F(RealPlacesTest, ASystemAreaReachedThroughALinkOrABindMountIsProtected) {
    const std::string area = dir / "area";
    fixtures::writeFile(area + "/a", 4096);
    fixtures::writeFile(area + "/inner/b", 4096);
    const std::string later = dir / "later";
    fixtures::writeFile(later + "/a", 4096);
    std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        if (mount("tarvenik-test", "/srv", "tmpfs", 0, "size=4m") != 0)
            return "unsupported";
        fixtures::makeDirs("/srv/via");
        fixtures::makeSymlink(dir.path(), "/srv/via/tmplink");
        fixtures::makeDirs("/srv/bound");
        fixtures::writeFile("/srv/scan/later/a", 4096);
        if (mount(area.c_str(), "/srv/bound", nullptr, MS_BIND, nullptr) != 0)
            return "unsupported";
        AppModel& m = makeRealModel();
        std::string text;
        scanAndWait(folderTarget("/srv/via/tmplink/area"));
        text += "link a: " + collecting("a") + "\n";
        text += "link inner: " + collecting("inner") + "\n";
        scanAndWait(folderTarget("/srv/bound"));
        text += "bound a: " + collecting("a") + "\n";
        text += "bound inner/b: " + collecting("inner/b") + "\n";

        // Listed while it was an ordinary folder; a system area is bound there before the move.
        scanAndWait(folderTarget("/srv/scan"));
        m.addToCollector(node("later/a"), true);
        text += "listed before: " + std::to_string(m.collector().size()) + "\n";
        if (mount(later.c_str(), "/srv/scan/later", nullptr, MS_BIND, nullptr) != 0)
            return "unsupported";
        m.trashCollected();
        text +=
            "move: " + (m.alertMessage() ? m.alertMessage()->toStdString() : std::string("no alert")) + "\n";
        text += "still there: " + std::to_string(exists(later + "/a"));
        return text;
    });
    if (!out || *out == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    const auto refused = [](const char* name) {
        return std::string("locked; ") + partOfSystem + "; “" + name + "” " + refusedAlert + "; not listed\n";
    };
    EXPECT_EQ(*out,
              "link a: " + refused("a") + "link inner: " + refused("inner") + "bound a: " + refused("a") +
                  "bound inner/b: " + refused("b") +
                  "listed before: 1\n"
                  "move: Some items could not be moved to the Trash.\n\n• a: System folder — protected\n"
                  "still there: 1");
}

// A folder above the scanned one swapped for a link into a system area after the items were
// listed: the confirmation warns, and the move refuses them as no longer reached through the
// scanned folder (the link is never followed), leaving both places as they are.
TEST_F(RealPlacesTest, ALinkIntoASystemAreaPutAboveTheScanWarnsAndIsRefused) {
    const std::string elsewhere = dir / "anc2";
    fixtures::writeFile(elsewhere + "/root/victim.txt", 10, 'o');
    std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        if (mount("tarvenik-test", "/srv", "tmpfs", 0, "size=4m") != 0)
            return "unsupported";
        fixtures::writeFile("/srv/anc/root/victim.txt", 4096, 'l');
        AppModel& m = makeRealModel();
        scanAndWait(folderTarget("/srv/anc/root"));
        m.addToCollector(node("victim.txt"), true);
        std::string text = "listed: " + std::to_string(m.collector().size()) +
                           "; warns: " + std::to_string(m.collectorHasSystemFolders()) + "\n";
        if (::rename("/srv/anc", "/srv/anc.orig") != 0)
            return "rename failed";
        fixtures::makeSymlink(elsewhere, "/srv/anc");
        text += "warns after the swap: " + std::to_string(m.collectorHasSystemFolders()) + "\n";
        m.trashCollected();
        text +=
            "move: " + (m.alertMessage() ? m.alertMessage()->toStdString() : std::string("no alert")) + "\n";
        text += "history: " + std::to_string(m.history().records.size()) + "\n";
        text += "scanned: " + contents("/srv/anc.orig/root/victim.txt").substr(0, 1) +
                "; elsewhere: " + contents(elsewhere + "/root/victim.txt");
        return text;
    });
    if (!out || *out == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*out, "listed: 1; warns: 0\n"
                    "warns after the swap: 1\n"
                    "move: Some items could not be moved to the Trash.\n\n"
                    "• victim.txt: A folder on its path has been replaced by a link or a file.\n"
                    "history: 0\n"
                    "scanned: l; elsewhere: oooooooooo");
}

// Drives mounted below /run/media/<name> and /media/<name>: what lies on them can go; the
// folders per user stay, and the cleanup sheet tells such a pick in one notice.
TEST_F(RealPlacesTest, RemovableDrivesHoldCollectableItems) {
    std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        for (const char* at : {"/run", "/media"})
            if (mount("tarvenik-test", at, "tmpfs", 0, "size=8m") != 0)
                return "unsupported";
        fixtures::makeDirs("/run/media/anna/USB");
        if (mount("tarvenik-usb", "/run/media/anna/USB", "tmpfs", 0, "size=8m") != 0)
            return "unsupported";
        for (const std::string drive : {"/run/media/anna/USB", "/media/anna/STICK"}) {
            fixtures::writeFile(drive + "/project/node_modules/big", 2'000'000);
            fixtures::writeFile(drive + "/project/package.json", 10);
            fixtures::writeFile(drive + "/notes.txt", 10);
        }
        AppModel& m = makeRealModel();
        std::string text;
        scanAndWait(folderTarget("/run/media/anna/USB"));
        for (const char* item : {"project", "project/node_modules", "notes.txt"})
            text += std::string(item) + ": " + collecting(item) + "\n";
        text += "suggested: " + std::to_string(m.cleanup().size()) + "\n";

        scanAndWait(folderTarget("/media"));
        text += "anna: " + collecting("anna").substr(0, 8) + "\n";
        text += "stick: " + collecting("anna/STICK") + "\n";
        // The sheet's picks: one listed already (silent), one to add, one refused.
        m.addToCollector(node("anna/STICK/notes.txt"), false);
        m.addCleanupPicks(
            {node("anna/STICK/notes.txt"), node("anna/STICK/project/node_modules"), node("anna")});
        for (const FileNode* listed : m.collector())
            text += "listed " + listed->path() + "\n";
        text += "notice: " + (m.alertMessage() ? m.alertMessage()->toStdString() : std::string("none"));
        return text;
    });
    if (!out || *out == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*out,
              "project: open; no reason; no alert; listed\n"
              "project/node_modules: open; no reason; no alert; listed\n"
              "notes.txt: open; no reason; no alert; listed\n"
              "suggested: 1\n"
              "anna: locked; \n"
              "stick: open; no reason; no alert; listed\n"
              "listed /media/anna/STICK/notes.txt\n"
              "listed /media/anna/STICK/project/node_modules\n"
              "notice: • anna: A standard folder the operating system expects to exist. The folder stays, "
              "but you can add the items inside it.\n"
              "To change this: Settings › General › Allow deleting system folders.");
}

} // namespace
} // namespace tarvenik::testing
