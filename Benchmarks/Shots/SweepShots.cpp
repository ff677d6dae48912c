// The home and results screens in the main window at widths from the smallest window to a
// wide one, at the smallest height: where text runs out of room first.
#include "Shots/Shots.h"

#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/MainWindow.h"

#include "TarvenikCore/CleanupHistory.h"

namespace {

using namespace tarvenik;
constexpr std::int64_t GB = 1'000'000'000;
constexpr int minimumHeight = 640;
constexpr int smallestWidth = 960, widestWidth = 1600, widthStep = 40;

// Disks with long names, saved folders (one scanned twice, one never, one missing) and a
// cleanup history: every kind of card and its longest texts.
void furnishHome(shots::ShotEnv& env) {
    env.platform.volumes->volumes = std::vector<VolumeValues>{
        shots::volume("/", shots::distributionName, 512 * GB, 143 * GB, true),
        shots::volume("/media/me/" + shots::longLabel, shots::longLabel, 2000 * GB, 1240 * GB, false),
    };
    shots::storeHomeScans(env, "Pictures/Holidays and trips");
    CleanupHistory history({shots::cleanupRecord(5, 820'000'000, 2, {"installer-2.4.dmg", "archive.zip"})});
    (void)history.save(env.platform.folders.programFolder());
}

void sweep(shots::ShotEnv& env, MainWindow& window, const QString& screen) {
    for (int width = smallestWidth; width <= widestWidth; width += widthStep)
        env.save(window,
                 QStringLiteral("sweep-%1-%2x%3")
                     .arg(screen)
                     .arg(width, 4, 10, QLatin1Char('0'))
                     .arg(minimumHeight),
                 QSize(width, minimumHeight));
}

} // namespace

TARVENIK_SHOT(sweep_home) {
    env.platform.settings->setValue(SettingsKey::onboardingDone, true);
    furnishHome(env);
    AppCommands commands(env.model(), {});
    MainWindow window(env.model(), &commands);
    sweep(env, window, QStringLiteral("home"));
}

TARVENIK_SHOT(sweep_results) {
    env.platform.settings->setValue(SettingsKey::onboardingDone, true);
    // The tips would cover the screen: they have shots of their own.
    env.platform.settings->setValue(SettingsKey::coachMarksDone, true);
    env.scanShowcase();
    AppCommands commands(env.model(), {});
    MainWindow window(env.model(), &commands);
    // Something on the Delete List, so its chips show too.
    if (FileNode* root = env.model().root())
        for (FileNode* child : root->children())
            if (child->name() == "Movies" || child->name() == "Documents")
                env.model().addToCollector({child});
    sweep(env, window, QStringLiteral("results"));
}
