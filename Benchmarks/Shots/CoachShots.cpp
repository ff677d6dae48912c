// The coach marks over the whole results screen, one shot per step, and the tray panel.
#include "Shots/Shots.h"

#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Views/CoachMarks/CoachBubble.h"
#include "Tarvenik/Views/MenuBar/MenuBarPanel.h"

#include "TarvenikCore/CleanupHistory.h"

#include <QAbstractButton>
#include <QPushButton>

#include <functional>

namespace {

using namespace tarvenik;
// Decimal gigabytes: 512 * GB is 512,000,000,000 bytes.
constexpr std::int64_t GB = 1'000'000'000;

// The results screen in the main window with the tips on, `advances` steps in, handed to `shoot`.
void withTips(shots::ShotEnv& env, int advances, const std::function<void(MainWindow&)>& shoot) {
    // Both settings are stored before the scan and before the window is built, so that they are in
    // effect from the start.
    env.platform.settings->setValue(SettingsKey::onboardingDone, true);
    env.platform.settings->setValue(QStringLiteral("AllowSystemFolderDeletion"), true);
    env.scanShowcase();
    // Declared before the window, which holds a pointer to it: locals are destroyed in reverse
    // order, so the commands outlive the window.
    AppCommands commands(env.model(), {});
    MainWindow window(env.model(), &commands);
    window.resize(1200, 800);
    window.show();
    env.settle(80);
    env.model().replayCoachMarks();
    // Replaying starts at the first tip, so `advances` counts from 0: 0 leaves the first tip up
    // and 4 reaches the fifth.
    for (int i = 0; i < advances; ++i)
        env.model().advanceCoachMarks();
    env.settle(80);
    // The window lives until this function returns, so `shoot` must not keep the reference.
    shoot(window);
}

// Shoots at the size withTips gave the window, so the layout the tips were placed on does not
// change.
void coachStep(shots::ShotEnv& env, int advances, const QString& name) {
    withTips(env, advances, [&](MainWindow& window) { env.save(window, name, QSize(1200, 800)); });
}

} // namespace

// The keyboard on the bubble's buttons.
TARVENIK_SHOT(coach_focus) {
    withTips(env, 0, [&](MainWindow& window) {
        // If no bubble is found, both shots are left out.
        if (auto* bubble = window.findChild<CoachBubble*>()) {
            env.save(window, QStringLiteral("coach-focus-next"), QSize(1200, 800), bubble->nextButton());
            env.save(window, QStringLiteral("coach-focus-skip"), QSize(1200, 800), bubble->skipButton());
        }
    });
}

TARVENIK_SHOT(coach_chart) {
    // The step counts from 0 while the picture's name counts from 1, here and in the four shots
    // below.
    coachStep(env, 0, QStringLiteral("coach-1-chart"));
}

TARVENIK_SHOT(coach_list) {
    coachStep(env, 1, QStringLiteral("coach-2-list"));
}

TARVENIK_SHOT(coach_search) {
    coachStep(env, 2, QStringLiteral("coach-3-search"));
}

TARVENIK_SHOT(coach_tools) {
    coachStep(env, 3, QStringLiteral("coach-4-tools"));
}

TARVENIK_SHOT(coach_collector) {
    coachStep(env, 4, QStringLiteral("coach-5-collector"));
}

TARVENIK_SHOT(tray_panel) {
    // The second disk has 95 of 2000 GB left, so about 95% of it is used; its long label tests the
    // panel's width as well.
    env.platform.volumes->volumes = std::vector<VolumeValues>{
        shots::volume("/", shots::distributionName, 512 * GB, 143 * GB, true),
        shots::volume("/media/me/" + shots::longLabel, shots::longLabel, 2000 * GB, 95 * GB,
                      false), // nearly full
    };
    // Stored before the panel is built, so that the panel can find it on disk.
    CleanupHistory history({shots::cleanupRecord(5, 820'000'000, 2, {"installer-2.4.dmg", "archive.zip"}),
                            shots::cleanupRecord(50, 3'400'000'000, 5, {"node_modules", "Caches"})});
    (void)history.save(env.platform.folders.programFolder());
    MenuBarPanel panel(env.model());
    env.save(panel, QStringLiteral("tray-panel"));
    const QList<QAbstractButton*> buttons = panel.findChildren<QAbstractButton*>();
    // The buttons are told apart by position alone, which holds just while there are three. With
    // another number the two focus shots are left out instead of being saved under the wrong name.
    if (buttons.size() == 3) {
        env.save(panel, QStringLiteral("tray-panel-focus-open"), {}, buttons[0]);
        env.save(panel, QStringLiteral("tray-panel-focus-settings"), {}, buttons[1]);
    }
}
