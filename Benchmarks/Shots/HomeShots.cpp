// The home screen and the scan progress screen.
#include "Shots/Shots.h"

#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Views/Home/AddFolderCard.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/CleanupHistoryFooter.h"
#include "Tarvenik/Views/Home/DiskCard.h"
#include "Tarvenik/Views/Home/GettingStartedCard.h"
#include "Tarvenik/Views/Home/HomeView.h"
#include "Tarvenik/Views/Scanning/ScanningView.h"

#include "TarvenikCore/CleanupHistory.h"

#include <QFrame>
#include <QPushButton>

namespace {

using namespace tarvenik;
constexpr std::int64_t GB = 1'000'000'000;

// A disk with a fiftieth of it purgeable, which the used space leaves out.
VolumeValues disk(std::string path, std::string name, std::int64_t total, std::int64_t available, bool root) {
    // For example, 512 GB in total gives 10.24 GB purgeable and 2000 GB gives 40 GB.
    return shots::volume(std::move(path), std::move(name), total, available, root, total / 50);
}

// Two disks (the startup disk scanned twice, a USB disk never), three folders (scanned with a
// change, not scanned, missing) and a history of cleanups.
void furnish(shots::ShotEnv& env) {
    // Replaces the whole list of volumes. Everything here goes into the environment, not into a
    // view, so furnish() has to run before the view is built.
    env.platform.volumes->volumes = std::vector<VolumeValues>{
        disk("/", shots::distributionName, 512 * GB, 143 * GB, true),
        disk("/media/me/" + shots::longLabel, shots::longLabel, 2000 * GB, 1240 * GB, false),
    };
    shots::storeHomeScans(env, "Pictures");
    CleanupHistory history(
        {shots::cleanupRecord(50, 3'400'000'000, 5, {"node_modules", "DerivedData", "Caches"}),
         shots::cleanupRecord(5, 820'000'000, 2, {"installer-2.4.dmg", "archive.zip"}),
         shots::cleanupRecord(200, 12'300'000'000, 1, {"Old Movies"})});
    (void)history.save(env.platform.folders.programFolder());
}

} // namespace

// Sets up one disk and stores no scans, folders or history, in contrast to the shots that call
// furnish().
TARVENIK_SHOT(home_first_run) {
    env.platform.volumes->volumes =
        std::vector<VolumeValues>{disk("/", shots::distributionName, 512 * GB, 143 * GB, true)};
    HomeView view(env.model());
    env.save(view, QStringLiteral("home-first-run"), QSize(1100, 760));
}

// The reference picture of the furnished home screen; home_narrow repeats it at a smaller width.
TARVENIK_SHOT(home_cards) {
    furnish(env);
    HomeView view(env.model());
    env.save(view, QStringLiteral("home-cards"), QSize(1100, 900));
}

TARVENIK_SHOT(home_window_three_folders) {
    // The main window as a desktop with a large font first shows it: three saved folders (one
    // scanned, with a change), the names and paths of each still telling them apart.
    env.platform.settings->setValue(SettingsKey::onboardingDone, true);
    // The folders and their scans must be stored before the window reads them.
    furnish(env);
    // Comes before the window, which keeps a pointer to it and must be destroyed first.
    AppCommands commands(env.model(), {});
    MainWindow window(env.model(), &commands);
    env.save(window, QStringLiteral("home-window-three-folders-1100x720"), QSize(1100, 720));
}

TARVENIK_SHOT(home_narrow) {
    furnish(env);
    HomeView view(env.model());
    // The same content and height as home_cards but 640 wide instead of 1100, so differences
    // between the two pictures come from the width.
    env.save(view, QStringLiteral("home-narrow"), QSize(640, 900));
}

TARVENIK_SHOT(home_history_popover) {
    furnish(env);
    HomeView view(env.model());
    // The view itself is not saved here, so it has to be sized, shown and laid out by hand before
    // its button is clicked.
    view.resize(1100, 900);
    view.show();
    env.settle();
    view.historyFooter()->historyButton()->click();
    // Lets the popup appear and lay itself out before it is looked up.
    env.settle();
    // The popup is saved by itself, without the view behind it; if the click opened none, there is
    // no picture.
    if (QFrame* popup = view.historyFooter()->popup())
        env.save(*popup, QStringLiteral("home-history-popover"));
}

TARVENIK_SHOT(scanning_fraction) {
    // No scan runs: the figures are handed to the view directly, so the picture does not depend on
    // the speed or content of a real disk.
    ScanningView view(env.model());
    ScanProgress progress;
    progress.bytesScanned = 231 * GB;
    progress.filesScanned = 1'284'311;
    progress.directoriesScanned = 201'874;
    progress.errorCount = 37;
    progress.currentPath = "/usr/share/doc/libreoffice-common/share/config/soffice.cfg/modules/swriter/ui/"
                           "a-rather-long-dialog-name-that-goes-on.ui";
    // With 231 GB scanned of an expected 356 GB, the progress stands at about 65%.
    view.present(ScanTarget{"/", shots::distributionName, 356 * GB, true}, progress);
    env.save(view, QStringLiteral("scanning-fraction"), QSize(900, 700));
    // The same view again, with the same figures and the focus on Cancel.
    env.save(view, QStringLiteral("scanning-focus-cancel"), QSize(900, 700), view.cancelButton());
}

TARVENIK_SHOT(scanning_spin) {
    ScanningView view(env.model());
    ScanProgress progress;
    progress.bytesScanned = 4'700'000'000;
    progress.filesScanned = 48'112;
    progress.directoriesScanned = 6'020;
    progress.currentPath = env.home() + "/Projects/engine/target/release/deps";
    // The expected size is absent, so there is no total to work out a fraction from, however many
    // bytes have been scanned.
    view.present(ScanTarget{env.home() + "/Projects", "Projects", std::nullopt, false}, progress);
    env.save(view, QStringLiteral("scanning-spin"), QSize(900, 700));
}

TARVENIK_SHOT(home_focus_view_results) {
    furnish(env);
    HomeView view(env.model());
    // Focuses the button of the first disk card. Without a card the focus widget is null, and the
    // picture is still requested.
    env.save(view, QStringLiteral("home-focus-view-results"), QSize(1100, 900),
             view.diskCards().isEmpty() ? nullptr : view.diskCards().front()->viewButton());
}

TARVENIK_SHOT(home_focus_tour) {
    // Repeats the setup of home_first_run, because the getting-started card belongs to a home
    // screen without scans.
    env.platform.volumes->volumes =
        std::vector<VolumeValues>{disk("/", shots::distributionName, 512 * GB, 143 * GB, true)};
    HomeView view(env.model());
    // The card may be absent, so it is checked before its button is asked for; null then stands
    // for no focus.
    env.save(view, QStringLiteral("home-focus-tour"), QSize(1100, 760),
             view.gettingStartedCard() ? view.gettingStartedCard()->tourButton() : nullptr);
}

TARVENIK_SHOT(home_focus_add_folder) {
    furnish(env);
    HomeView view(env.model());
    // The card takes the focus itself, so it is passed directly and not through a button inside
    // it.
    env.save(view, QStringLiteral("home-focus-add-folder"), QSize(1100, 900), view.addFolderCard());
}
