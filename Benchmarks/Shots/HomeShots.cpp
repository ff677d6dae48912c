// The home screen and the scan progress screen.
#include "Shots/Shots.h"

#include "Tarvenik/Views/Home/AddFolderCard.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/CleanupHistoryFooter.h"
#include "Tarvenik/Views/Home/DiskCard.h"
#include "Tarvenik/Views/Home/GettingStartedCard.h"
#include "Tarvenik/Views/Home/HomeView.h"
#include "Tarvenik/Views/Scanning/ScanningView.h"

#include "TarvenikCore/CleanupHistory.h"
#include "TarvenikCore/ScanCache.h"

#include <QDateTime>
#include <QFrame>
#include <QPushButton>

#include <filesystem>

namespace {

using namespace tarvenik;
constexpr std::int64_t GB = 1'000'000'000;

VolumeValues disk(std::string path, std::string name, std::int64_t total, std::int64_t available, bool root,
                  bool internal) {
    VolumeValues v;
    v.path = std::move(path);
    v.name = std::move(name);
    v.totalCapacity = total;
    v.availableCapacity = available;
    v.freeCapacity = available + total / 50;
    v.isRootFileSystem = root;
    v.isInternal = internal;
    return v;
}

CleanupRecord record(double hoursAgo, std::int64_t bytes, std::int64_t items,
                     std::vector<std::string> names) {
    const double date = CleanupRecord::dateFromUnixSeconds(
        static_cast<double>(QDateTime::currentSecsSinceEpoch()) - hoursAgo * 3600);
    return CleanupRecord(Uuid::random(), date, bytes, items, std::move(names));
}

// Two disks (the startup disk scanned twice, a USB disk never), three folders (scanned with a
// change, not scanned, missing) and a history of cleanups.
void furnish(shots::ShotEnv& env) {
    env.platform.volumes->volumes = std::vector<VolumeValues>{
        disk("/", "System", 512 * GB, 143 * GB, true, true),
        disk("/media/me/Backup", "Backup", 2000 * GB, 1240 * GB, false, false),
    };
    shots::storeScan("/", "System", 352 * GB, 9, true);
    ScanCache::rotateToPrevious("/");
    shots::storeScan("/", "System", 356 * GB + 300'000'000, 2, true);
    const std::string projects = env.home() + "/Projects", photos = env.home() + "/Pictures";
    std::filesystem::create_directories(projects);
    std::filesystem::create_directories(photos);
    shots::storeScan(projects, "Projects", 41 * GB, 6, false);
    ScanCache::rotateToPrevious(projects);
    shots::storeScan(projects, "Projects", 38 * GB + 400'000'000, 1, false);
    env.platform.settings->setValue(QStringLiteral("SavedFolders"),
                                    QStringList{QString::fromStdString(projects),
                                                QString::fromStdString(photos),
                                                QStringLiteral("/media/me/Old Disk/Archive 2019")});
    CleanupHistory history({record(50, 3'400'000'000, 5, {"node_modules", "DerivedData", "Caches"}),
                            record(5, 820'000'000, 2, {"installer-2.4.dmg", "archive.zip"}),
                            record(200, 12'300'000'000, 1, {"Old Movies"})});
    (void)history.save(env.platform.folders.programFolder());
}

} // namespace

TARVENIK_SHOT(home_first_run) {
    env.platform.volumes->volumes =
        std::vector<VolumeValues>{disk("/", "System", 512 * GB, 143 * GB, true, true)};
    HomeView view(env.model());
    env.save(view, QStringLiteral("home-first-run"), QSize(1100, 760));
}

TARVENIK_SHOT(home_cards) {
    furnish(env);
    HomeView view(env.model());
    env.save(view, QStringLiteral("home-cards"), QSize(1100, 900));
}

TARVENIK_SHOT(home_narrow) {
    furnish(env);
    HomeView view(env.model());
    env.save(view, QStringLiteral("home-narrow"), QSize(640, 900));
}

TARVENIK_SHOT(home_history_popover) {
    furnish(env);
    HomeView view(env.model());
    view.resize(1100, 900);
    view.show();
    env.settle();
    view.historyFooter()->historyButton()->click();
    env.settle();
    if (QFrame* popup = view.historyFooter()->popup())
        env.save(*popup, QStringLiteral("home-history-popover"));
}

TARVENIK_SHOT(scanning_fraction) {
    ScanningView view(env.model());
    ScanProgress progress;
    progress.bytesScanned = 231 * GB;
    progress.filesScanned = 1'284'311;
    progress.directoriesScanned = 201'874;
    progress.errorCount = 37;
    progress.currentPath = "/usr/share/doc/libreoffice-common/share/config/soffice.cfg/modules/swriter/ui/"
                           "a-rather-long-dialog-name-that-goes-on.ui";
    view.present(ScanTarget{"/", "System", 356 * GB, true}, progress);
    env.save(view, QStringLiteral("scanning-fraction"), QSize(900, 700));
    env.save(view, QStringLiteral("scanning-focus-cancel"), QSize(900, 700), view.cancelButton());
}

TARVENIK_SHOT(scanning_spin) {
    ScanningView view(env.model());
    ScanProgress progress;
    progress.bytesScanned = 4'700'000'000;
    progress.filesScanned = 48'112;
    progress.directoriesScanned = 6'020;
    progress.currentPath = env.home() + "/Projects/engine/target/release/deps";
    view.present(ScanTarget{env.home() + "/Projects", "Projects", std::nullopt, false}, progress);
    env.save(view, QStringLiteral("scanning-spin"), QSize(900, 700));
}

namespace {

// The home screen with the keyboard focus on `focused`, its ring showing.
void saveFocused(shots::ShotEnv& env, HomeView& view, QWidget* focused, const QString& name, QSize size) {
    view.resize(size);
    view.show();
    view.activateWindow();
    env.waitFor([&] { return view.isActiveWindow(); }, 2000);
    if (focused)
        focused->setFocus(Qt::TabFocusReason);
    env.settle();
    env.save(view, name, size);
}

} // namespace

TARVENIK_SHOT(home_focus_view_results) {
    furnish(env);
    HomeView view(env.model());
    saveFocused(env, view, view.diskCards().isEmpty() ? nullptr : view.diskCards().front()->viewButton(),
                QStringLiteral("home-focus-view-results"), QSize(1100, 900));
}

TARVENIK_SHOT(home_focus_tour) {
    env.platform.volumes->volumes =
        std::vector<VolumeValues>{disk("/", "System", 512 * GB, 143 * GB, true, true)};
    HomeView view(env.model());
    saveFocused(env, view, view.gettingStartedCard() ? view.gettingStartedCard()->tourButton() : nullptr,
                QStringLiteral("home-focus-tour"), QSize(1100, 760));
}

TARVENIK_SHOT(home_focus_add_folder) {
    furnish(env);
    HomeView view(env.model());
    saveFocused(env, view, view.addFolderCard(), QStringLiteral("home-focus-add-folder"), QSize(1100, 900));
}
