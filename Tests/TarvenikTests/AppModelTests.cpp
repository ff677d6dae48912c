// The model's start-up, its observation rule, onboarding and coach marks.

#include "AppModelTests.h"
#include "ModelTreeFixture.h"

#include "Support/PrivateMounts.h"
#include "TarvenikCore/CleanupHistory.h"
#include "TarvenikCore/CleanupRules.h"
#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/AtomicFile.h"

#include <dirent.h>
#include <sys/mount.h>

namespace tarvenik::testing {
namespace {

using Phase = AppModel::Phase;
using SidebarMode = AppModel::SidebarMode;

// Builds an AppModel on substitute platform services, drives it through its public calls, and
// checks the resulting state together with the signals sent and the settings or files written. The
// model reads its stores while it is constructed, so a test puts settings, rules, history and
// volumes in place before it calls makeModel. Signal counters are attached after that, which keeps
// start-up signals out of the counts. The later tests replace the settings store with a
// JsonSettingsStore on a real file and make that file, its folder or the other stores damaged or
// unwritable. They then compare the queue of notices, drained one by one, with what is left on
// disk and in memory.
TEST_F(ModelTest, StartUpGivesTheInitialStateInOrder) {
    CleanupHistory history;
    history.add(CleanupRecord(Uuid::random(), 100.0, 5'000, 2, {"a", "b"}));
    ASSERT_FALSE(history.save(platform.folders.programFolder()));
    CleanupRule rule(Uuid::random(), "Logs", "*.log", CleanupRule::Target::files, "", 0, 0, true);
    ASSERT_FALSE(CleanupRuleList({rule}).save(platform.folders.programFolder()));
    // Three different numbers, so that a mix-up shows: the model must later report 1000 as the
    // total and 500, not 600, as the available space.
    platform.volumes->capacities["/"] = VolumeCapacity{1000, 500, 600};

    // Has to follow the saves above: history and rules are expected right after construction, with
    // no wait in between.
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
    // The capacity arrives later, so the test waits for the value to appear before comparing it.
    ASSERT_TRUE(waitFor([&] { return m.startupAvailable().has_value(); }));
    EXPECT_EQ(m.startupAvailable(), 500);
    EXPECT_EQ(m.startupTotal(), 1000);
}

// The start-up test shows that lowSpaceWarning answers true when nothing is stored, so a false
// here can only come from the stored value.
TEST_F(ModelTest, StoredUserValuesWinOverRegisteredDefaults) {
    platform.settings->setValue(SettingsKey::lowSpaceWarning, false);
    platform.settings->setValue(SettingsKey::onboardingDone, true);
    AppModel& m = makeModel();
    EXPECT_FALSE(platform.settings->boolValue(SettingsKey::lowSpaceWarning));
    EXPECT_FALSE(m.showOnboarding());
}

// The stored value must be a string equal to "tree", with no trimming, case folding or conversion.
// The last case matters because Qt turns a string list with exactly one item into that item, so a
// plain toString() would read {"tree"} as "tree" and wrongly choose the tree mode.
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
        // Settings outlive each model in this loop, so the key is cleared first. The invalid
        // QVariant then stands for a key that was never stored.
        platform.settings->remove(SettingsKey::sidebarMode);
        if (stored.isValid())
            platform.settings->setValue(SettingsKey::sidebarMode, stored);
        AppModel& m = makeModel();
        EXPECT_EQ(m.sidebarMode(), expected) << stored.toString().toStdString();
        // makeModel constructs the new model before the assignment frees the old one. Resetting
        // here keeps two models from being alive on the same settings at once.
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
    // Changing the list above tells the model nothing; this call does. The check follows without a
    // wait, so the refresh must be finished when the call returns.
    platform.mountWatcher->simulateChange();
    ASSERT_EQ(m.volumes().size(), 1u);
    EXPECT_EQ(m.volumes()[0].name, "Backup");
    // The watcher outlives the model: a later change reaches nobody.
    model.reset();
    // There is nothing to assert: the test passes if the call does not reach into the destroyed
    // model. A callback left registered with the watcher would do so.
    platform.mountWatcher->simulateChange();
}

// ---- Observation ----------------------------------------------------------------------------

TEST_F(ModelTest, NodesNotifyByIdentityNotByContent) {
    AppModel& m = makeModel();
    fixtures::TreeBuilder builder;
    FileNode* a = builder.file(builder.root(), "same", 10);
    FileNode* b = builder.file(builder.root(), "same", 10);
    auto tree = builder.finish();
    // Connected after construction, so the counts start from a model that is already set up.
    SignalCounter counter(&m);

    m.setHovered(a);
    m.setHovered(a);
    EXPECT_EQ(counter.count("hoveredChanged"), 1);
    m.setHovered(b); // equal name and size, another object
    EXPECT_EQ(counter.count("hoveredChanged"), 2);
    // Null is compared like a node: going from b to null is a change, null to null is not, which
    // brings the total from two to three.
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

    // The disk was already listed at start-up, so this listing compares equal. Each element has to
    // be compared by value, since the list itself is a new one.
    m.refreshVolumes(); // an equal list: silent
    EXPECT_EQ(counter.count("volumesChanged"), 0);
    EXPECT_EQ(counter.count("savedFoldersChanged"), 0);

    m.rebuildLayout(); // no centre: empty segments again, still a notification
    m.rebuildLayout();
    EXPECT_EQ(counter.count("segmentsChanged"), 2);
    EXPECT_EQ(counter.count("hueByNodeChanged"), 0);
    EXPECT_EQ(counter.count("layoutVersionChanged"), 2);
    EXPECT_EQ(m.layoutVersion(), 2);

    // Both values are already in force, so these two calls send nothing. Of the three that follow,
    // the first "x" and the switch to true each count once, and the second "x" is the message
    // already shown.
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

// Three writes give one signal: list to list is stored silently, list to tree is stored and told,
// tree to tree is stored silently. A count of exactly three also shows that start-up does not
// write the mode itself.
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
    // The probe path appeared after the model was built, so a cached answer would still say there
    // is access. Finishing has to look again, and do it before returning, because the result is
    // checked at once.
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
    // The extremes catch a narrowing cast before the range check: the low 32 bits of INT64_MIN are
    // all zero, so a value cut to 32 bits would pass for 0 and give the chart step.
    for (std::int64_t value : {std::int64_t{5}, std::int64_t{-1}, INT64_MIN, INT64_MAX})
        EXPECT_FALSE(coachStepFromRawValue(value)) << value;
}

// Coach marks need a finished scan, so these tests share a model that has already reached its
// results. The waits are multiples of the platform's own delay and follow it if it changes.
class CoachMarkTest : public ModelTest {
protected:
    // A model on the results screen with onboarding done.
    AppModel& resultsModel() {
        // Stored before the model exists, because the model takes its onboarding state from this
        // flag at construction.
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        AppModel& m = makeModel();
        scanAndWait(folderTarget(makeTree("tree")));
        // A failed ASSERT inside scanAndWait leaves just that helper, not the test, so the phase
        // is checked here as well.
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
    // The delay brings up the first step and four advances bring the rest: 1 + 4 = 5 steps. The
    // advance after the loop starts from the collector step, and that is the one that ends the
    // tour and stores the flag.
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
    // Waits four times the delay, long enough for a wrongly started tour to have shown its first
    // step.
    settle(coachDelayMs() * 4);
    EXPECT_FALSE(m.coachStep());
}

TEST_F(CoachMarkTest, NoTourWhileOnboardingShowsOrAStepIsShownOrTheScreenIsLeft) {
    AppModel& m = resultsModel();
    m.setShowOnboarding(true);
    m.startCoachMarksIfNeeded();
    settle(coachDelayMs() * 4);
    EXPECT_FALSE(m.coachStep());
    // Onboarding is hidden again so that it cannot be the reason why the second half shows no
    // step.
    m.setShowOnboarding(false);

    // Leaving the results screen within the delay shows nothing.
    m.startCoachMarksIfNeeded();
    // The delay is already running at this point, so a check made only when the tour is requested
    // would not be enough; leaving must also stop a pending start.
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
    // Compared as a QVariant holding false, which an invalid variant does not equal, so a setting
    // that merely has no value would not pass.
    EXPECT_EQ(platform.settings->value(SettingsKey::coachMarksDone), QVariant(false));

    // Scans the folder resultsModel made, with the same model, to get back to the results screen.
    // The tour can then start because the replay at home had cleared the flag.
    scanAndWait(folderTarget(dir / "tree"));
    m.startCoachMarksIfNeeded();
    ASSERT_TRUE(waitFor([&] { return m.coachStep().has_value(); }));
    EXPECT_EQ(m.coachStep(), CoachStep::chart);
    // Finishing from the first step stores the tour as done, whereas goHome above left the flag
    // false.
    m.finishCoachMarks(); // "Skip Tips"
    EXPECT_FALSE(m.coachStep());
    EXPECT_TRUE(platform.settings->boolValue(SettingsKey::coachMarksDone));
}

// ---- Notices about the stored files ----------------------------------------------------------

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Cuts at the last slash: "/a/settings.json" gives "/a". Without a slash rfind returns npos and
// the whole string comes back unchanged.
std::string jsonstoreFolder(const std::string& file) {
    return file.substr(0, file.rfind('/'));
}

// Every message the alert shows, in order, each dismissed as the user's "OK" does.
QStringList dismissAll(AppModel& m) {
    QStringList shown;
    // The limit of ten ends the loop, and lets the comparison fail, if a model keeps raising
    // messages. Clearing the shown message brings up the next waiting one, so the condition has to
    // read it afresh each time.
    while (m.alertMessage() && shown.size() < 10) {
        shown << *m.alertMessage();
        m.setAlertMessage(std::nullopt);
    }
    return shown;
}

std::string fileText(const std::string& path) {
    std::string text;
    // The read returns an error value, so false means success. A failure is recorded with the path
    // and the test goes on with whatever text was read.
    EXPECT_FALSE(readRegularFile(path, text)) << path;
    return text;
}

// The names in `folder` that start with `prefix`, as paths.
std::vector<std::string> pathsStartingWith(const std::string& folder, std::string_view prefix) {
    std::vector<std::string> found;
    // A folder that cannot be opened gives an empty list, which the callers' size checks then
    // catch. The order is that of readdir, not sorted; callers here expect a single match.
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string_view(e->d_name).starts_with(prefix))
                found.push_back(folder + "/" + e->d_name);
        closedir(d);
    }
    return found;
}

TEST_F(ModelTest, MessagesWaitTheirTurnInsteadOfReplacingEachOther) {
    AppModel& m = makeModel();
    SignalCounter counter(&m);
    m.setAlertMessage(u("first"));
    m.setAlertMessage(u("second"));
    m.setAlertMessage(u("first"));  // the one shown: not again
    m.setAlertMessage(u("second")); // waiting already
    m.setAlertMessage(u("third"));
    EXPECT_EQ(m.alertMessage(), u("first"));
    // Only the first message has reached the screen; the others wait without a signal.
    EXPECT_EQ(counter.count("alertMessageChanged"), 1);
    EXPECT_EQ(dismissAll(m), (QStringList{u("first"), u("second"), u("third")}));
    // One signal for showing "first", then one per dismissal: to "second", to "third" and to none,
    // 1 + 3 = 4. Moving on to the next message must therefore not pass through an empty state that
    // is signalled too.
    EXPECT_EQ(counter.count("alertMessageChanged"), 4);
}

// Garbage, a cut-off file or a value of the wrong type: each damaged store is kept aside at
// start and named in one notice of its own; the user's next rule is saved beside the kept copy.
TEST_F(ModelTest, DamagedStoresAreKeptAsideAndEachToldOnce) {
    const std::string goodRules = CleanupRuleList({CleanupRule(Uuid::random(), "Logs", "*.log",
                                                               CleanupRule::Target::files, "", 0, 0, true)})
                                      .encode();
    const std::string goodHistory =
        *CleanupHistory({CleanupRecord(Uuid::random(), 100.0, 5'000, 2, {"a"})}).encode();
    struct Case {
        const char* name;
        std::string settings, rules, history;
    };
    // The first two rows do not parse as JSON. The last row does, so its damage is found only when
    // the content is checked, for instance an array where the settings object belongs or a number
    // as a rule's name.
    const std::vector<Case> cases{
        {"garbage", "\x01garbage", "garbage", "\xff\xfe"},
        {"truncated", R"({"SidebarMode": "tr)", goodRules.substr(0, goodRules.size() / 2),
         goodHistory.substr(0, goodHistory.size() - 2)},
        {"wrong type", R"(["SidebarMode"])", R"({"rules":[{"name":42}]})", R"({"records":[{"date":"x"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so kept copies from the case before cannot add to the counts
        // of one below.
        fixtures::TempDir place;
        const std::string configFile = place / "config/Tarvenik/settings.json";
        // Must be set before programFolder() is asked for the path, or the stores would be written
        // below the previous data folder.
        platform.folders.data = place / "data";
        const std::string folder = platform.folders.programFolder();
        const std::string rulesFile = CleanupRuleList::filePath(folder);
        const std::string historyFile = CleanupHistory::filePath(folder);
        ASSERT_TRUE(paths::makeFolders(jsonstoreFolder(configFile)));
        ASSERT_TRUE(paths::makeFolders(folder));
        ASSERT_FALSE(writeFileAtomically(configFile, c.settings));
        ASSERT_FALSE(writeFileAtomically(rulesFile, c.rules));
        ASSERT_FALSE(writeFileAtomically(historyFile, c.history));

        PlatformServices services = platform.services();
        services.settings = std::make_shared<JsonSettingsStore>(configFile);
        auto m = std::make_unique<AppModel>(services);
        EXPECT_TRUE(m->cleanupRules().empty());
        EXPECT_TRUE(m->history().records.empty());

        const auto keptSettings = pathsStartingWith(jsonstoreFolder(configFile), "settings.json.bad-");
        const auto keptRules = pathsStartingWith(folder, "cleanup-rules.json.bad-");
        const auto keptHistory = pathsStartingWith(folder, "cleanup-history.json.bad-");
        // These stop the test on a wrong count, because element 0 of each list is used next. The
        // names are searched by prefix since what follows "bad-" is not fixed here.
        ASSERT_EQ(keptSettings.size(), 1u);
        ASSERT_EQ(keptRules.size(), 1u);
        ASSERT_EQ(keptHistory.size(), 1u);
        EXPECT_EQ(fileText(keptSettings[0]), c.settings);
        EXPECT_EQ(fileText(keptRules[0]), c.rules);
        EXPECT_EQ(fileText(keptHistory[0]), c.history);
        const auto kept = [](const std::string& path) {
            return u(" The damaged file was kept as “%1”.").arg(QString::fromStdString(path));
        };
        // The list comparison also fixes the order, settings before history before rules, and
        // rules out a fourth notice.
        EXPECT_EQ(dismissAll(*m),
                  (QStringList{u("Your settings couldn’t be read, so Tarvenik started with the default "
                                 "settings.") +
                                   kept(keptSettings[0]),
                               u("Your cleanup history couldn’t be read, so Tarvenik started with an empty "
                                 "history.") +
                                   kept(keptHistory[0]),
                               u("Your cleanup rules couldn’t be read, so Tarvenik started without them.") +
                                   kept(keptRules[0])}));

        // The user's rules are saved from now on; the kept copy stays as it was.
        CleanupRule rule(Uuid::random(), "Big", "*.iso", CleanupRule::Target::files, "", 0, 0, true);
        m->saveCleanupRule(rule);
        // The rule is written in the background; reading the file before this returns could find
        // it missing or old.
        m->waitForBackgroundWork();
        EXPECT_EQ(CleanupRuleList::loadFile(rulesFile).rules, std::vector<CleanupRule>{rule});
        // Comparing the whole list shows that saving neither made a second kept copy nor renamed
        // the first.
        EXPECT_EQ(pathsStartingWith(folder, "cleanup-rules.json.bad-"), keptRules);
        EXPECT_EQ(fileText(keptRules[0]), c.rules);
        EXPECT_FALSE(m->alertMessage());

        // The next start finds nothing wrong.
        m.reset();
        // A new store object has to read the file again, so nothing held in memory by the first
        // run can hide a bad file.
        services.settings = std::make_shared<JsonSettingsStore>(configFile);
        m = std::make_unique<AppModel>(services);
        // The message after << is evaluated only when the expectation fails, that is, when there
        // is an alert to dereference.
        EXPECT_FALSE(m->alertMessage()) << m->alertMessage()->toStdString();
        EXPECT_EQ(m->cleanupRules(), std::vector<CleanupRule>{rule});
        m.reset();
    }
}

// A settings file cut short: one notice names the copy kept aside and says the saved folders
// came back; they are the saved folders, and the tour seen before is not shown again.
TEST_F(ModelTest, ACutShortSettingsFileGivesItsSavedFoldersBack) {
    fixtures::TempDir place;
    const std::string configFile = place / "config/Tarvenik/settings.json";
    platform.folders.data = place / "data";
    const std::string first = place / "first", second = place / "second";
    fixtures::makeDirs(first);
    fixtures::makeDirs(second);
    ASSERT_TRUE(paths::makeFolders(jsonstoreFolder(configFile)));
    // The text ends inside the third path, before its closing quote. The two complete paths must
    // come back and the fragment "/home/me/Proj" must not, since it may name a different folder.
    const std::string cut = R"({"OnboardingDone": true, "SavedFolders": [")" + first + R"(", ")" + second +
                            R"(", "/home/me/Proj)";
    ASSERT_FALSE(writeFileAtomically(configFile, cut));

    PlatformServices services = platform.services();
    services.settings = std::make_shared<JsonSettingsStore>(configFile);
    AppModel m(services);
    const auto kept = pathsStartingWith(jsonstoreFolder(configFile), "settings.json.bad-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fileText(kept[0]), cut);
    EXPECT_EQ(dismissAll(m),
              QStringList{u("Your settings couldn’t be read, so Tarvenik started with the default "
                            "settings. The damaged file was kept as “%1”. Your saved folders were "
                            "read back from it.")
                              .arg(QString::fromStdString(kept[0]))});
    std::vector<std::string> shown;
    for (const SavedFolder& folder : m.savedFolders())
        shown.push_back(folder.path);
    EXPECT_EQ(shown, (std::vector<std::string>{first, second}));
    // The flag stands complete before the cut, so it is recovered too, although the notice
    // mentions only the folders.
    EXPECT_FALSE(m.showOnboarding());
}

// A damaged file that cannot even be moved aside stays, and is never written over: one notice
// says so, and stands for the saves that then fail.
TEST_F(ModelTest, ADamagedFileThatStaysIsToldOnceForItsSavesToo) {
    const std::string folder = platform.folders.programFolder();
    fixtures::makeDirs(folder);
    const std::string rulesFile = CleanupRuleList::filePath(folder);
    ASSERT_FALSE(writeFileAtomically(rulesFile, "garbage"));
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((dir / "data").c_str(), 0755);
    ::chmod(folder.c_str(), 0755);
    ::chmod(rulesFile.c_str(), 0644);
    // Renaming a file needs write permission on its folder. Mode 0755 lets other users enter and
    // read but not rename, and root would pass regardless of the mode, so the model runs as an
    // unprivileged user. Results come back as one string, which is why notices and the rule count
    // are joined.
    fixtures::ChildResult child = fixtures::runAsNobody([&] {
        AppModel m(platform.services());
        m.saveCleanupRule(
            CleanupRule(Uuid::random(), "Big", "*.iso", CleanupRule::Target::files, "", 0, 0, true));
        m.waitForBackgroundWork();
        return dismissAll(m).join(u("|")).toStdString() +
               "|rules in memory: " + std::to_string(m.cleanupRules().size());
    });
    EXPECT_EQ(
        QString::fromStdString(child.output),
        u("Your cleanup rules couldn’t be read, so Tarvenik started without them. The file “%1” was left "
          "as it is and won’t be written over: Permission denied.|rules in memory: 1")
            .arg(QString::fromStdString(rulesFile)));
    EXPECT_EQ(fileText(rulesFile), "garbage");
}

// A read-only configuration and data folder: every change stays in memory, and the user hears
// once per file where and why it could not be saved.
TEST_F(ModelTest, AReadOnlyFolderGivesOneNoticePerFile) {
    const std::string config = dir / "config";
    const std::string data = platform.folders.data;
    fixtures::makeDirs(config);
    std::optional<std::string> result = fixtures::runInPrivateMounts([&]() -> std::string {
        for (const std::string& at : {config, data})
            if (mount("tarvenik-test", at.c_str(), "tmpfs", 0, "size=1m") != 0)
                return "no tmpfs";
        const std::string settingsFile = config + "/Tarvenik/settings.json";
        if (!paths::makeFolders(config + "/Tarvenik") || writeFileAtomically(settingsFile, "{}") ||
            !paths::makeFolders(platform.folders.programFolder()))
            return "cannot prepare";
        // Remounted only after the settings file and program folder exist, so the model starts
        // from healthy stores and what fails is the saving.
        for (const std::string& at : {config, data})
            if (mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return "cannot make read-only";
        PlatformServices services = platform.services();
        services.settings = std::make_shared<JsonSettingsStore>(settingsFile);
        AppModel m(services);
        for (auto mode : {SidebarMode::tree, SidebarMode::list, SidebarMode::tree})
            m.setSidebarMode(mode);
        for (const char* pattern : {"*.iso", "*.dmg"})
            m.saveCleanupRule(
                CleanupRule(Uuid::random(), "Big", pattern, CleanupRule::Target::files, "", 0, 0, true));
        m.waitForBackgroundWork();
        // Drained before the second round of changes, so anything collected after "again:" can
        // only be a new notice.
        std::string out = dismissAll(m).join(u("|")).toStdString();
        // Once per run: failures after the notices were read are not told again.
        m.setSidebarMode(SidebarMode::list);
        m.saveCleanupRule(CleanupRule(Uuid::random(), "Big", "*.img", CleanupRule::Target::files, "", 0, 0, true));
        m.waitForBackgroundWork();
        out += "|again: " + dismissAll(m).join(u("|")).toStdString();
        // All changes must have survived in memory: the last mode set is list, and two rules plus
        // one make three.
        out += "|in memory: " + AppModel::rawValue(m.sidebarMode()).toStdString() + ", " +
               std::to_string(m.cleanupRules().size()) + " rules";
        std::string stored;
        out += readRegularFile(settingsFile, stored) ? "|settings unreadable" : "|settings file: " + stored;
        return out;
    });
    // Only a missing result skips the test. The early returns such as "no tmpfs" are results, so
    // they fail the comparison below and name the step that went wrong.
    if (!result)
        GTEST_SKIP() << "this machine gives no private mount namespace";
    const QString rest = u(": Read-only file system. Your changes are kept only until Tarvenik quits.");
    EXPECT_EQ(
        QString::fromStdString(*result),
        u("Tarvenik couldn’t save your settings in “%1”").arg(QString::fromStdString(config + "/Tarvenik")) +
            rest + u("|") +
            u("Tarvenik couldn’t save your cleanup rules in “%1”")
                .arg(QString::fromStdString(platform.folders.programFolder())) +
            rest + u("|again: |in memory: list, 3 rules|settings file: {}"));
}

// The history is saved after each move to the Trash; the first failure is told, the next not.
TEST_F(TreeModelTest, AHistoryThatCannotBeSavedIsToldOncePerRun) {
    const std::string folder = platform.folders.programFolder();
    // Puts a non-empty folder where the history file belongs, so a file cannot take that name and
    // each save fails.
    fixtures::makeDirs(CleanupHistory::filePath(folder) + "/in-the-way");
    AppModel& m = makeTrashModel();
    EXPECT_FALSE(m.alertMessage()) << "a folder in the way is no damaged file";
    fixtures::TreeBuilder built("/notices", "notices");
    built.file(built.root(), "a.bin", 1000);
    built.file(built.root(), "b.bin", 2000);
    openTree(built.finish());
    for (const char* name : {"a.bin", "b.bin"}) {
        m.addToCollector(node(name), false);
        m.trashCollected();
    }
    m.waitForBackgroundWork();
    // Both moves are recorded in memory even though neither save succeeded.
    EXPECT_EQ(m.history().records.size(), 2u);
    EXPECT_EQ(dismissAll(m),
              QStringList{u("Tarvenik couldn’t save your cleanup history in “%1”: Is a directory. "
                            "Your changes are kept only until Tarvenik quits.")
                              .arg(QString::fromStdString(folder))});
}

// Two starts that cannot tell whether the other runs (their data folder cannot be locked) both
// run on one settings file: a folder added in each is kept, and so is one removed in either,
// whatever either writes later.
TEST_F(ModelTest, TwoStartsThatCannotTellKeepEachOnesSavedFolders) {
    const std::string file = dir / "config/Tarvenik/settings.json";
    const auto startOne = [&] {
        PlatformServices services = platform.services();
        services.settings = std::make_shared<JsonSettingsStore>(file);
        services.holdsRecordsLock = [] { return false; };
        return std::make_unique<AppModel>(services);
    };
    const auto url = [](const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); };
    const std::string one = makeTree("one"), two = makeTree("two"), three = makeTree("three");
    // Both models are built before either adds a folder, so each starts without the other's
    // entries and has to pick them up from the file later.
    std::unique_ptr<AppModel> first = startOne(), second = startOne();
    first->addSavedFolders({url(one)});
    second->addSavedFolders({url(two)});
    // The first model has not been told about "two". Writing an unrelated setting must not put its
    // older folder list back over the file.
    first->services().settings->setValue(SettingsKey::lowSpaceNotified, true); // another setting
    first->addSavedFolders({url(three)});
    // Opens a new store on each call, so the check sees the file and not what either model holds
    // in memory.
    const auto stored = [&] { return JsonSettingsStore(file).stringListValue(SettingsKey::savedFolders); };
    EXPECT_EQ(stored(), QStringList({u(one.c_str()), u(two.c_str()), u(three.c_str())}));
    EXPECT_EQ(first->savedFolders().size(), 3u);
    // The front entry is "one", which shows that the second model took over the first's folder
    // when it saved its own.
    second->removeSavedFolder(second->savedFolders().front()); // "one", added by the first
    // The first model still had "one" in memory when it was removed elsewhere; this write must not
    // bring it back.
    first->services().settings->setValue(SettingsKey::lowSpaceNotified, false);
    EXPECT_EQ(stored(), QStringList({u(two.c_str()), u(three.c_str())}));
    // The fallback passed here is true, so false proves that the value was really stored.
    EXPECT_EQ(JsonSettingsStore(file).boolValue(SettingsKey::lowSpaceNotified, true), false);
}

} // namespace
} // namespace tarvenik::testing
