// The first start and the one after it, as a user goes through them: the tour, the first
// folder and its scan, the chart and the list, the Delete List through the Trash and back;
// then the stored scan, a rescan and its changes.

#include "JourneyFixture.h"

#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/Palette.h"
#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Views/CoachMarks/CoachBubble.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"
#include "Tarvenik/Views/Explorer/RowLayout.h"
#include "Tarvenik/Views/Explorer/ToolStrip.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"
#include "Tarvenik/Views/Home/AddFolderCard.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/FolderCard.h"
#include "Tarvenik/Views/Home/HomeView.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"
#include "Tarvenik/Views/Sunburst/ChangesLegend.h"

#include <QLabel>
#include <QPushButton>

#include <cstdlib>

namespace tarvenik::testing {
namespace {

class FirstStartJourney : public JourneyTest {
protected:
    // Projects: docs/ (report.txt, notes.txt), media/ (clip.bin, old/frame.raw), build.log.
    void makeProjects() {
        projects = platform.folders.home + "/Projects";
        for (const auto& [relative, bytes] :
             std::vector<std::pair<std::string, std::string>>{{"docs/report.txt", pattern(20'000, 'a')},
                                                              {"docs/notes.txt", pattern(3'000, 'b')},
                                                              {"media/clip.bin", pattern(60'000, 'c')},
                                                              {"media/old/frame.raw", pattern(30'000, 'd')},
                                                              {"build.log", pattern(12'000, 'e')}}) {
            write(projects + "/" + relative, bytes);
            original[relative] = bytes;
        }
    }
    std::string projects;
    std::map<std::string, std::string> original;
};

TEST_F(FirstStartJourney, TourFirstFolderChartAndTheTrashAndBack) {
    makeProjects();
    start();

    // The tour comes first; skipping it leaves the home screen of a first run.
    LockedSheet* tour = window().contentView()->sheets().onboardingSheet();
    ASSERT_TRUE(tour);
    ASSERT_TRUE(tour->isVisible());
    auto* onboarding = tour->findChild<OnboardingView*>();
    ASSERT_TRUE(onboarding);
    EXPECT_EQ(onboarding->skipButton()->text(), QStringLiteral("Skip Tour"));
    click(onboarding->skipButton());
    ASSERT_TRUE(waitFor([&] { return !window().contentView()->sheets().onboardingSheet(); }));
    EXPECT_TRUE(settings->value(SettingsKey::onboardingDone).toBool());
    auto* home = screenAs<HomeView>();
    ASSERT_TRUE(home);
    EXPECT_TRUE(HomeView::isFirstRun(model().volumes(), model().savedFolders()));

    // The folder dialog answers with the fixture; one chosen folder is scanned at once.
    std::vector<AppModel::Phase> phases;
    QObject::connect(&model(), &AppModel::phaseChanged, &window(),
                     [&] { phases.push_back(model().phase()); });
    platform.folderPicker->answers.push_back({QUrl::fromLocalFile(QString::fromStdString(projects))});
    click(home->addFolderCard());
    ASSERT_TRUE(waitForResults());
    EXPECT_EQ(phases.front(), AppModel::Phase::scanning);
    ASSERT_EQ(model().savedFolders().size(), 1u);
    EXPECT_EQ(model().savedFolders()[0].path, projects);

    // The tips over the new results: the user skips them too.
    CoachBubble* tips = nullptr;
    ASSERT_TRUE(waitFor([&] {
        tips = results()->findChild<CoachBubble*>();
        return tips && tips->isVisible();
    }));
    click(tips->skipButton());
    ASSERT_FALSE(model().coachStep());

    // The chart and the list of the scanned folder.
    ASSERT_TRUE(chart() && chart()->isVisible());
    ASSERT_TRUE(list() && list()->isVisible());
    FileNode* media = node("media");
    ASSERT_TRUE(media && node("docs") && node("build.log"));
    EXPECT_EQ(model().current(), model().root());
    for (const char* name : {"media", "docs", "build.log"})
        EXPECT_TRUE(listShows(node(name))) << name;
    EXPECT_FALSE(model().isProtected(media));

    // A click on media's ring segment opens it in the chart and the list.
    std::optional<SunburstSegment> mediaSegment = segmentOf(media);
    ASSERT_TRUE(mediaSegment);
    click(chart(), pointOf(*mediaSegment));
    EXPECT_EQ(model().current(), media);
    FileNode* old = node("media/old");
    FileNode* clip = node("media/clip.bin");
    ASSERT_TRUE(listShows(old) && listShows(clip));

    // A click on the row of old opens it; Ctrl+Up goes back to media.
    click(list()->viewport(), rowPoint(old, false));
    EXPECT_EQ(model().current(), old);
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(model().current(), media);

    // Two items onto the Delete List: clip.bin by its row button, old by Ctrl+Backspace.
    click(list()->viewport(), rowPoint(clip, true));
    EXPECT_EQ(model().collector(), std::vector<FileNode*>{clip});
    for (int i = 0; i < 3 && model().selected() != old; ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(model().selected(), old);
    key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(model().collector(), (std::vector<FileNode*>{clip, old}));

    // Move to Trash, confirmed: both wait in the Trash with their records and leave the screen.
    DeleteListBar* bar = results()->deleteListBar();
    click(bar->trashButton());
    TrashConfirmation* question = results()->trashConfirmation();
    ASSERT_TRUE(question);
    click(question->moveButton());
    model().waitForBackgroundWork();
    QCoreApplication::processEvents();
    EXPECT_FALSE(exists(projects + "/media/clip.bin"));
    EXPECT_FALSE(exists(projects + "/media/old"));
    EXPECT_TRUE(contents(trashFolder + "/files/clip.bin") == original["media/clip.bin"]);
    EXPECT_TRUE(contents(trashFolder + "/files/old/frame.raw") == original["media/old/frame.raw"]);
    for (const char* info : {"/info/clip.bin.trashinfo", "/info/old.trashinfo"}) {
        const std::string record = contents(trashFolder + info);
        EXPECT_NE(record.find("[Trash Info]"), std::string::npos) << info;
        EXPECT_NE(record.find("Path=" + projects + "/media/"), std::string::npos) << record;
    }
    EXPECT_FALSE(node("media/clip.bin"));
    EXPECT_FALSE(node("media/old"));
    EXPECT_EQ(model().current(), media);
    EXPECT_EQ(list()->items()->rowCount(), 0) << "media is empty now";
    for (const SunburstSegment& s : model().segments())
        EXPECT_TRUE(s.node == nullptr || s.node->parent() != media) << s.node->name();
    EXPECT_TRUE(model().collector().empty());
    EXPECT_EQ(bar->summaryText(), QStringLiteral("Empty"));

    // Undo: everything is back at its place, byte for byte, and in the chart and the list.
    TrashNotice* notice = results()->trashNotice();
    ASSERT_TRUE(notice->isVisible());
    click(notice->undoButton());
    model().waitForBackgroundWork();
    QCoreApplication::processEvents();
    for (const auto& [relative, bytes] : original)
        EXPECT_TRUE(contents(projects + "/" + relative) == bytes) << relative;
    EXPECT_FALSE(exists(trashFolder + "/files/clip.bin"));
    EXPECT_FALSE(exists(trashFolder + "/info/old.trashinfo"));
    clip = node("media/clip.bin");
    old = node("media/old");
    ASSERT_TRUE(clip && old);
    EXPECT_TRUE(segmentOf(clip) && segmentOf(old));
    EXPECT_TRUE(listShows(clip) && listShows(old));
    EXPECT_FALSE(model().alertMessage());
}

TEST_F(FirstStartJourney, SecondStartShowsTheStoredScanThenTheChangesOfARescan) {
    makeProjects();
    // A first start that scanned the folder and ended.
    start();
    window().contentView()->sheets().onboardingSheet()->findChild<OnboardingView*>()->skipButton()->click();
    platform.folderPicker->answers.push_back({QUrl::fromLocalFile(QString::fromStdString(projects))});
    screenAs<HomeView>()->addFolderCard()->click();
    ASSERT_TRUE(waitForResults());
    const std::int64_t firstSize = model().root()->size();
    model().finishCoachMarks();
    quit();

    // Again: no tour; the card shows the last scan.
    start();
    EXPECT_FALSE(window().contentView()->sheets().onboardingSheet());
    EXPECT_FALSE(model().showOnboarding());
    auto* home = screenAs<HomeView>();
    ASSERT_TRUE(home);
    EXPECT_FALSE(HomeView::isFirstRun(model().volumes(), model().savedFolders()));
    ASSERT_EQ(home->folderCards().size(), 1);
    FolderCard* card = home->folderCards()[0];
    ASSERT_TRUE(card->folder().lastScan);
    QStringList shown;
    for (QLabel* label : card->statusWidget()->findChildren<QLabel*>())
        if (label->isVisible())
            shown << label->text();
    EXPECT_TRUE(shown.contains(ByteCount::format(firstSize)))
        << shown.join(QStringLiteral(" | ")).toStdString();

    // View Results opens the stored scan: no walk.
    std::vector<AppModel::Phase> phases;
    QObject::connect(&model(), &AppModel::phaseChanged, &window(),
                     [&] { phases.push_back(model().phase()); });
    click(card->viewButton());
    ASSERT_TRUE(waitForResults());
    EXPECT_EQ(phases, std::vector<AppModel::Phase>{AppModel::Phase::results});
    EXPECT_EQ(model().root()->size(), firstSize);
    EXPECT_FALSE(model().coachStep()) << "the tips were seen";

    // The folder changes on disk; Rescan walks it again.
    write(projects + "/media/clip.bin", pattern(160'000, 'c'));      // grown
    write(projects + "/docs/report.txt", pattern(4'000, 'a'));       // shrunk
    write(projects + "/docs/new-chapter.txt", pattern(24'000, 'n')); // new
    phases.clear();
    click(buttonOf(results()->toolbar()->rescanAction()));
    ASSERT_TRUE(waitForResults());
    EXPECT_EQ(phases.front(), AppModel::Phase::scanning);
    ASSERT_TRUE(waitFor([&] { return model().comparison() != nullptr; }));

    // Changes: the chart colours grown, shrunk and new items, with the legend.
    const QImage plain = chart()->grab().toImage();
    click(results()->toolStrip()->changesToggle());
    ASSERT_TRUE(model().showChanges());
    const ScanComparison& comparison = *model().comparison();
    EXPECT_EQ(chart()->changeColoring(), &comparison);
    FileNode* grown = node("media/clip.bin");
    FileNode* shrunk = node("docs/report.txt");
    FileNode* added = node("docs/new-chapter.txt");
    ASSERT_TRUE(grown && shrunk && added);
    EXPECT_GT(comparison.delta(grown).value_or(0), 0);
    EXPECT_LT(comparison.delta(shrunk).value_or(0), 0);
    EXPECT_TRUE(comparison.isNew(added));
    EXPECT_FALSE(comparison.isNew(grown));

    // On the chart: each item in its change colour, three different ones, none the plain
    // colour; the legend's capsule at the bottom.
    const QImage coloured = chart()->grab().toImage();
    const qreal ratio = coloured.devicePixelRatio();
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    std::vector<QColor> seen;
    for (const FileNode* n : {grown, shrunk, added}) {
        std::optional<SunburstSegment> segment = segmentOf(n);
        ASSERT_TRUE(segment) << n->name();
        const QPoint at = pointOf(*segment) * ratio;
        EXPECT_TRUE(near(coloured.pixelColor(at), Palette::changeColor(*segment, comparison))) << n->name();
        EXPECT_FALSE(near(coloured.pixelColor(at), plain.pixelColor(at))) << n->name();
        seen.push_back(coloured.pixelColor(at));
    }
    EXPECT_TRUE(!near(seen[0], seen[1]) && !near(seen[0], seen[2]) && !near(seen[1], seen[2]));
    const QRect legend = ChangesLegend::rect(chart()->size()).toRect();
    const QRect pixels(legend.topLeft() * ratio, legend.size() * ratio);
    EXPECT_NE(plain.copy(pixels), coloured.copy(pixels));
}

} // namespace
} // namespace tarvenik::testing
