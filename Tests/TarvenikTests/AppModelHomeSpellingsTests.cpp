// The running user's home however $HOME spells it, in a private mount namespace: a real path,
// a nested one, a link, a path through a linked folder above it, a trailing "/" and a bind
// mount's other name. A scan of the home by its real path and by the spelling locks its
// standard and user folders alike, the confirmation warns of them, a folder beside them stays
// open, and the cleanup walks find the same home (its caches, the installers of its download
// folder, a rule limited to a folder of the home).

#include "AppModelTrashFixture.h"

#include "Support/PrivateMounts.h"
#include "TarvenikCore/CleanupRules.h"

#include <sys/mount.h>

#include <algorithm>
#include <functional>

namespace tarvenik::testing {
namespace {

class HomeSpellingsTest : public TrashModelTest {
protected:
    // A home's content: its standard folders, a user folder from user-dirs (the download
    // folder), a folder of the user's own, a cache and an installer.
    static void fillHome(const std::string& at) {
        for (const char* folder : {"Documents", "Downloads", "Desktop", "Pictures", "Work"})
            fixtures::writeFile(at + "/" + folder + "/x", 10);
        fixtures::writeFile(at + "/Work/app.log", 10);
        fixtures::writeFile(at + "/T\u00e9l\u00e9chargements/setup.deb", 1'200'000);
        fixtures::writeFile(at + "/.cache/pkg/blob", 1'200'000);
    }

    // The model of a user whose $HOME is `home`, over the real Trash of the test's data folder.
    AppModel& makeModel(const std::string& home) {
        std::string base = home;
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        platform.folders.home = home;
        platform.folders.downloads = base + "/T\u00e9l\u00e9chargements";
        platform.folders.userFolders = {base + "/Desktop", base + "/Documents", platform.folders.downloads,
                                        base + "/Pictures"};
        model.reset();
        makeRealModel();
        if (model->cleanupRules().empty())
            model->saveCleanupRule(CleanupRule(Uuid::random(), "Logs", "*.log", CleanupRule::Target::files,
                                               "~/Work", 0, 0, true));
        return *model;
    }

    FileNode* child(std::string_view name) const {
        for (FileNode* c : model->root()->children())
            if (c->name() == name)
                return c;
        return nullptr;
    }

    // What a scan of the home at `path` shows: which folders are locked, whether listing them
    // makes the confirmation warn, and what the walks offer (relative to the home).
    std::string scanOfHome(const std::string& path) {
        AppModel& m = *model;
        scanAndWait(ScanTarget{path, "home", std::nullopt, false});
        if (!m.root())
            return "no scan\n";
        // A walk never follows the link it starts at (a folder added as a link opens at its real
        // path): the home is then scanned by its real path only.
        if (m.root()->kind() == FileNode::Kind::symlink)
            return "the link itself\n";
        std::string text = "locked";
        std::string open = "; open";
        for (const char* name :
             {"Desktop", "Documents", "Downloads", "Pictures", "T\u00e9l\u00e9chargements", "Work"}) {
            FileNode* n = child(name);
            if (!n)
                return std::string("missing ") + name + "\n";
            (m.isProtected(n) ? text : open) += std::string(" ") + name;
        }
        text += open;
        // Listed while system folders may go: the confirmation warns of a standard or user
        // folder, not of the folder beside them.
        allowSystemFolders(true);
        text += "; warns";
        for (const char* name : {"Documents", "T\u00e9l\u00e9chargements", "Work"}) {
            m.clearCollector();
            m.addToCollector(child(name), false);
            text += std::string(" ") + name + "=" + std::to_string(m.collectorHasSystemFolders());
        }
        m.clearCollector();
        allowSystemFolders(false);
        std::vector<std::string> offered;
        const std::string root = m.root()->path();
        for (const CleanupCategory& category : m.cleanup())
            for (const FileNode* item : category.items)
                offered.push_back(item->path().substr(root.size()));
        std::sort(offered.begin(), offered.end());
        text += "; offered";
        for (const std::string& item : offered)
            text += " " + item;
        return text + "\n";
    }
};

struct HomeRow {
    const char* label;
    std::string home; // $HOME
    std::string real; // where it really is
    std::function<bool()> make;
};

TEST_F(HomeSpellingsTest, TheHomeIsKnownByItsRealPlaceAndByItsSpelling) {
    std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        for (const char* at : {"/home", "/srv"})
            if (mount("tarvenik-test", at, "tmpfs", 0, "size=64m") != 0)
                return "unsupported";
        const HomeRow rows[] = {
            {"real", "/home/ann", "/home/ann", [] { return true; }},
            {"nested", "/home/staff/alice", "/home/staff/alice", [] { return true; }},
            {"link", "/home/carol", "/srv/homes/carol",
             [] {
                 fixtures::makeSymlink("/srv/homes/carol", "/home/carol");
                 return true;
             }},
            {"linked parent", "/home/site/erin", "/srv/var/home/erin",
             [] {
                 fixtures::makeSymlink("/srv/var/home", "/home/site");
                 return true;
             }},
            {"trailing slash", "/srv/homes/frank/", "/srv/homes/frank", [] { return true; }},
            {"bind alias", "/home/dave", "/srv/homes/dave",
             [] {
                 fixtures::makeDirs("/home/dave");
                 return mount("/srv/homes/dave", "/home/dave", nullptr, MS_BIND, nullptr) == 0;
             }},
        };
        std::string text;
        for (const HomeRow& row : rows) {
            fillHome(row.real);
            if (!row.make())
                return "unsupported";
            makeModel(row.home);
            text += std::string(row.label) + " by its real path: " + scanOfHome(row.real);
            text += std::string(row.label) + " as spelled: " + scanOfHome(row.home);
        }
        return text;
    });
    if (!out || *out == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    const std::string same =
        "locked Desktop Documents Downloads Pictures T\u00e9l\u00e9chargements; open Work; warns Documents=1 "
        "T\u00e9l\u00e9chargements=1 Work=0; offered /.cache /T\u00e9l\u00e9chargements/setup.deb "
        "/Work/app.log\n";
    std::string expected;
    for (const char* label : {"real", "nested", "link", "linked parent", "trailing slash", "bind alias"})
        expected += std::string(label) + " by its real path: " + same + label + " as spelled: " +
                    (std::string(label) == "link" ? std::string("the link itself\n") : same);
    EXPECT_EQ(*out, expected);
}

} // namespace
} // namespace tarvenik::testing
