// The model's start-up, its observation rule, onboarding and coach marks.

#include "AppModelTests.h"

#include "TarvenikCore/CleanupHistory.h"
#include "TarvenikCore/CleanupRules.h"

namespace tarvenik::testing {
namespace {

using Phase = AppModel::Phase;
using SidebarMode = AppModel::SidebarMode;

TEST_F(ModelTest, StartUpGivesTheInitialStateInOrder) {
    CleanupHistory history;
    history.add(CleanupRecord(Uuid::random(), 100.0, 5'000, 2, {"a", "b"}));
    ASSERT_FALSE(history.save(platform.folders.programFolder()));
    CleanupRule rule(Uuid::random(), "Logs", "*.log", CleanupRule::Target::files, "", 0, 0, true);
    ASSERT_FALSE(CleanupRuleList({rule}).save(platform.folders.programFolder()));
    platform.volumes->capacities["/"] = VolumeCapacity{1000, 500, 600};

    AppModel& m = makeModel();
    EXPECT_EQ(m.phase(), Phase::home);
    EXPECT_TRUE(m.hasFullDiskAccess()); // no probe folder in this home
    EXPECT_EQ(m.sidebarMode(), SidebarMode::list);
    EXPECT_EQ(m.history(), history);
    ASSERT_EQ(m.cleanupRules().size(), 1u);
    EXPECT_EQ(m.cleanupRules()[0], rule);
    EXPECT_TRUE(m.showOnboarding()); // no "OnboardingDone" yet
    EXPECT_FALSE(m.root());
    EXPECT_FALSE(m.scanTarget());
    EXPECT_EQ(m.progress(), ScanProgress{});
    EXPECT_FALSE(m.coachStep());
    // Volumes were listed once, the saved-folder list was seeded (and written) once.
    EXPECT_EQ(platform.volumes->listCalls, 1);
    EXPECT_TRUE(platform.settings->contains(SettingsKey::savedFolders));
    // Registered defaults answer without being stored.
    EXPECT_TRUE(platform.settings->boolValue(SettingsKey::showMenuBarExtra));
    EXPECT_TRUE(platform.settings->boolValue(SettingsKey::lowSpaceWarning));
    EXPECT_FALSE(platform.settings->contains(SettingsKey::lowSpaceWarning));
    // The startup disk is read only after the start-up has returned.
    EXPECT_EQ(platform.volumes->capacityCalls, 0);
    EXPECT_FALSE(m.startupAvailable());
    ASSERT_TRUE(waitFor([&] { return m.startupAvailable().has_value(); }));
    EXPECT_EQ(m.startupAvailable(), 500);
    EXPECT_EQ(m.startupTotal(), 1000);
}

TEST_F(ModelTest, StoredUserValuesWinOverRegisteredDefaults) {
    platform.settings->setValue(SettingsKey::lowSpaceWarning, false);
    platform.settings->setValue(SettingsKey::onboardingDone, true);
    AppModel& m = makeModel();
    EXPECT_FALSE(platform.settings->boolValue(SettingsKey::lowSpaceWarning));
    EXPECT_FALSE(m.showOnboarding());
}

TEST_F(ModelTest, SidebarModeIsTreeOnlyForExactlyTree) {
    const std::vector<std::pair<QVariant, SidebarMode>> cases{
        {QVariant(), SidebarMode::list},
        {QStringLiteral("tree"), SidebarMode::tree},
        {QStringLiteral("Tree"), SidebarMode::list},
        {QStringLiteral("TREE"), SidebarMode::list},
        {QStringLiteral(" tree"), SidebarMode::list},
        {QStringLiteral("list"), SidebarMode::list},
        {QVariant(true), SidebarMode::list},
        {QVariant(QStringList{QStringLiteral("tree")}), SidebarMode::list},
    };
    for (const auto& [stored, expected] : cases) {
        platform.settings->remove(SettingsKey::sidebarMode);
        if (stored.isValid())
            platform.settings->setValue(SettingsKey::sidebarMode, stored);
        AppModel& m = makeModel();
        EXPECT_EQ(m.sidebarMode(), expected) << stored.toString().toStdString();
        model.reset();
    }
}

TEST_F(ModelTest, MountChangesRefreshTheVolumesWithoutUserAction) {
    AppModel& m = makeModel();
    EXPECT_TRUE(m.volumes().empty());
    VolumeValues disk;
    disk.path = dir / "disk";
    disk.name = "Backup";
    disk.totalCapacity = 1000;
    platform.volumes->volumes = std::vector<VolumeValues>{disk};
    platform.mountWatcher->simulateChange();
    ASSERT_EQ(m.volumes().size(), 1u);
    EXPECT_EQ(m.volumes()[0].name, "Backup");
    // The watcher outlives the model: a later change reaches nobody.
    model.reset();
    platform.mountWatcher->simulateChange();
}

// ---- Observation ----------------------------------------------------------------------------

TEST_F(ModelTest, NodesNotifyByIdentityNotByContent) {
    AppModel& m = makeModel();
    fixtures::TreeBuilder builder;
    FileNode* a = builder.file(builder.root(), "same", 10);
    FileNode* b = builder.file(builder.root(), "same", 10);
    auto tree = builder.finish();
    SignalCounter counter(&m);

    m.setHovered(a);
    m.setHovered(a);
    EXPECT_EQ(counter.count("hoveredChanged"), 1);
    m.setHovered(b); // equal name and size, another object
    EXPECT_EQ(counter.count("hoveredChanged"), 2);
    m.setHovered(nullptr);
    m.setHovered(nullptr);
    EXPECT_EQ(counter.count("hoveredChanged"), 3);
}

TEST_F(ModelTest, EqualValuesAreSilentAndTypesWithoutEqualityAlwaysNotify) {
    VolumeValues disk;
    disk.path = "/";
    disk.totalCapacity = 1000;
    platform.volumes->volumes = std::vector<VolumeValues>{disk};
    AppModel& m = makeModel();
    SignalCounter counter(&m);

    m.refreshVolumes(); // an equal list: silent
    EXPECT_EQ(counter.count("volumesChanged"), 0);
    EXPECT_EQ(counter.count("savedFoldersChanged"), 0);

    m.rebuildLayout(); // no centre: empty segments again, still a notification
    m.rebuildLayout();
    EXPECT_EQ(counter.count("segmentsChanged"), 2);
    EXPECT_EQ(counter.count("hueByNodeChanged"), 0);
    EXPECT_EQ(counter.count("layoutVersionChanged"), 2);
    EXPECT_EQ(m.layoutVersion(), 2);

    m.setShowChanges(false);
    m.setAlertMessage(std::nullopt);
    m.setShowChanges(true);
    m.setAlertMessage(QStringLiteral("x"));
    m.setAlertMessage(QStringLiteral("x"));
    EXPECT_EQ(counter.count("showChangesChanged"), 1);
    EXPECT_EQ(counter.count("alertMessageChanged"), 1);

    m.requestSearchFocus(); // a counter raised in place always notifies
    m.requestSearchFocus();
    EXPECT_EQ(counter.count("searchFocusRequestChanged"), 2);
    EXPECT_EQ(m.searchFocusRequest(), 2);
}

TEST_F(ModelTest, SidebarModeIsStoredOnEveryWriteButNotifiesOnlyOnChange) {
    AppModel& m = makeModel();
    SignalCounter counter(&m);
    m.setSidebarMode(SidebarMode::list);
    m.setSidebarMode(SidebarMode::tree);
    m.setSidebarMode(SidebarMode::tree);
    EXPECT_EQ(platform.settings->writeCount(SettingsKey::sidebarMode), 3);
    EXPECT_EQ(platform.settings->stringValue(SettingsKey::sidebarMode), QStringLiteral("tree"));
    EXPECT_EQ(counter.count("sidebarModeChanged"), 1);
}

// ---- Onboarding and coach marks -------------------------------------------------------------

TEST_F(ModelTest, FinishingOnboardingStoresTheFlagAndChecksAccessAgain) {
    AppModel& m = makeModel();
    ASSERT_TRUE(m.showOnboarding());
    // A probe folder that cannot be listed (here: a file) means no access.
    fixtures::writeFile(platform.folders.home + "/Library/Safari", 1);
    m.finishOnboarding();
    EXPECT_FALSE(m.showOnboarding());
    EXPECT_TRUE(platform.settings->boolValue(SettingsKey::onboardingDone));
    EXPECT_FALSE(m.hasFullDiskAccess());
}

TEST(CoachStepTest, RawValues) {
    EXPECT_EQ(coachStepFromRawValue(0), CoachStep::chart);
    EXPECT_EQ(coachStepFromRawValue(1), CoachStep::list);
    EXPECT_EQ(coachStepFromRawValue(2), CoachStep::search);
    EXPECT_EQ(coachStepFromRawValue(3), CoachStep::tools);
    EXPECT_EQ(coachStepFromRawValue(4), CoachStep::collector);
    for (std::int64_t value : {std::int64_t{5}, std::int64_t{-1}, INT64_MIN, INT64_MAX})
        EXPECT_FALSE(coachStepFromRawValue(value)) << value;
}

class CoachMarkTest : public ModelTest {
protected:
    // A model on the results screen with onboarding done.
    AppModel& resultsModel() {
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        AppModel& m = makeModel();
        scanAndWait(folderTarget(makeTree("tree")));
        EXPECT_EQ(m.phase(), Phase::results);
        return m;
    }
    int coachDelayMs() const { return static_cast<int>(platform.timings.coachDelay.count()); }
};

TEST_F(CoachMarkTest, TheTourRunsThroughFiveStepsAndIsStoredAsDone) {
    AppModel& m = resultsModel();
    m.advanceCoachMarks(); // no step shown: nothing, no write
    EXPECT_FALSE(m.coachStep());
    EXPECT_EQ(platform.settings->writeCount(SettingsKey::coachMarksDone), 0);

    m.startCoachMarksIfNeeded();
    EXPECT_FALSE(m.coachStep()); // only after the delay
    ASSERT_TRUE(waitFor([&] { return m.coachStep().has_value(); }));
    std::vector<CoachStep> seen{*m.coachStep()};
    for (int i = 0; i < 4; ++i) {
        m.advanceCoachMarks();
        seen.push_back(*m.coachStep());
    }
    EXPECT_EQ(seen, (std::vector<CoachStep>{CoachStep::chart, CoachStep::list, CoachStep::search,
                                            CoachStep::tools, CoachStep::collector}));
    m.advanceCoachMarks();
    EXPECT_FALSE(m.coachStep());
    EXPECT_TRUE(platform.settings->boolValue(SettingsKey::coachMarksDone));

    m.startCoachMarksIfNeeded(); // finished tours do not start again
    settle(coachDelayMs() * 4);
    EXPECT_FALSE(m.coachStep());
}

TEST_F(CoachMarkTest, NoTourWhileOnboardingShowsOrAStepIsShownOrTheScreenIsLeft) {
    AppModel& m = resultsModel();
    m.setShowOnboarding(true);
    m.startCoachMarksIfNeeded();
    settle(coachDelayMs() * 4);
    EXPECT_FALSE(m.coachStep());
    m.setShowOnboarding(false);

    // Leaving the results screen within the delay shows nothing.
    m.startCoachMarksIfNeeded();
    m.goHome();
    settle(coachDelayMs() * 4);
    EXPECT_FALSE(m.coachStep());
}

TEST_F(CoachMarkTest, SkipAndGoHome) {
    AppModel& m = resultsModel();
    m.replayCoachMarks(); // on the results screen: at once
    EXPECT_EQ(m.coachStep(), CoachStep::chart);
    m.advanceCoachMarks();
    m.goHome(); // leaves the tour without storing anything
    EXPECT_FALSE(m.coachStep());
    EXPECT_FALSE(platform.settings->boolValue(SettingsKey::coachMarksDone));

    m.replayCoachMarks(); // at home: only clears the flag
    EXPECT_FALSE(m.coachStep());
    EXPECT_EQ(platform.settings->value(SettingsKey::coachMarksDone), QVariant(false));

    scanAndWait(folderTarget(dir / "tree"));
    m.startCoachMarksIfNeeded();
    ASSERT_TRUE(waitFor([&] { return m.coachStep().has_value(); }));
    EXPECT_EQ(m.coachStep(), CoachStep::chart);
    m.finishCoachMarks(); // "Skip Tips"
    EXPECT_FALSE(m.coachStep());
    EXPECT_TRUE(platform.settings->boolValue(SettingsKey::coachMarksDone));
}

} // namespace
} // namespace tarvenik::testing
