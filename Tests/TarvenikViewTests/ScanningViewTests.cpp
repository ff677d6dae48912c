// The scan progress screen: the fraction rule, the texts, the ring's modes and Cancel.
#include "AppModelTests.h"

#include "Tarvenik/Views/Kit/Access/Announce.h"
#include "Tarvenik/Views/Kit/Access/LiveStatus.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/Scanning/ScanProgressRing.h"
#include "Tarvenik/Views/Scanning/ScanningView.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>

namespace tarvenik::testing {
namespace {

ScanProgress walked(std::int64_t bytes) {
    ScanProgress progress;
    progress.bytesScanned = bytes;
    return progress;
}

TEST(ScanningFraction, NoneWithoutAPositiveTotalAndNeverAbove99Percent) {
    auto target = [](std::optional<std::int64_t> expected) {
        return std::optional<ScanTarget>(ScanTarget{"/x", "x", expected, false});
    };
    struct Case {
        std::optional<ScanTarget> target;
        std::int64_t bytes;
        std::optional<double> fraction;
    };
    const Case cases[] = {
        {std::nullopt, 10, std::nullopt},         // no target
        {target(std::nullopt), 10, std::nullopt}, // never scanned: no size known
        {target(0), 10, std::nullopt},
        {target(-5), 10, std::nullopt},
        {target(200), 0, 0.0},
        {target(200), 50, 0.25},
        {target(200), 199, 0.99},  // 0.995 capped
        {target(200), 5000, 0.99}, // more than expected
    };
    for (const Case& c : cases) {
        const std::optional<double> f = ScanningView::fraction(c.target, walked(c.bytes));
        ASSERT_EQ(f.has_value(), c.fraction.has_value());
        if (f) {
            EXPECT_DOUBLE_EQ(*f, *c.fraction);
        }
    }
}

TEST(ScanProgressRing, RainbowRunsClockwiseFromTheTop) {
    // Qt's conical gradient runs counter-clockwise from its angle: the stops are mirrored, so an
    // eighth of a turn clockwise from the top is orange and an eighth counter-clockwise is pink.
    const QConicalGradient gradient = ScanProgressRing::rainbow(QPointF(0, 0), 0);
    EXPECT_DOUBLE_EQ(gradient.angle(), 90);
    QMap<double, QColor> stops;
    for (const QGradientStop& stop : gradient.stops())
        stops[stop.first] = stop.second;
    EXPECT_EQ(stops.value(1.0), Theme::red());
    EXPECT_EQ(stops.value(0.875), Theme::orange());
    EXPECT_EQ(stops.value(0.125), Theme::pink());
    EXPECT_EQ(stops.value(0.0), Theme::red());
    // Turned with the arc.
    EXPECT_DOUBLE_EQ(ScanProgressRing::rainbow(QPointF(0, 0), 90).angle(), 0);
}

class Scanning : public ModelTest {};

TEST_F(Scanning, TextsAndRingOfAReport) {
    AppModel& m = makeModel();
    ScanningView view(m);
    // Before any scan: no target, an empty name, the spinning mode.
    EXPECT_EQ(view.titleText(), QStringLiteral("Scanning “”…"));
    EXPECT_FALSE(view.ring()->fraction());
    EXPECT_FALSE(view.ring()->percentText());
    EXPECT_FALSE(view.ring()->isSpinning()); // animations are off: a still arc

    ScanProgress progress;
    progress.bytesScanned = 45'600'000;
    progress.filesScanned = 1'234'567;
    progress.directoriesScanned = 1000;
    progress.currentPath = "/data/" + std::string(300, 'x') + "/end.txt";
    view.present(ScanTarget{"/data", "Data", 100'000'000, true}, progress);
    EXPECT_EQ(view.titleText(), QStringLiteral("Scanning “Data”…"));
    EXPECT_EQ(view.filesText(), QStringLiteral("1,234,567 files"));
    EXPECT_EQ(view.foldersText(), QStringLiteral("1,000 folders"));
    EXPECT_EQ(view.inaccessibleText(), QString()); // none yet
    EXPECT_EQ(view.ring()->percentText(), QStringLiteral("46%"));
    EXPECT_DOUBLE_EQ(view.ring()->shownFraction(), 0.456);
    EXPECT_EQ(view.ring()->bytesText(), QStringLiteral("45.6 MB"));

    progress.errorCount = 3;
    view.present(ScanTarget{"/data", "Data", 100'000'000, true}, progress);
    EXPECT_EQ(view.inaccessibleText(), QStringLiteral("3 inaccessible"));

    // The path: one line, cut in the middle, at most 560 points wide.
    view.resize(1200, 800);
    view.show();
    settle(20);
    ElidedLabel* path = view.pathLabel();
    EXPECT_LE(path->width(), ScanningView::maxPathWidth);
    const QString shown = path->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/data/xx")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/end.txt")));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

TEST_F(Scanning, CancelAndEscapeCancelTheWalk) {
    const std::string folder = makeTree("tree");
    AppModel& m = makeModel();
    for (bool escape : {false, true}) {
        ScanningView view(m);
        if (escape) {
            // The window is active before the walk starts, so the walk cannot end meanwhile.
            view.show();
            view.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        }
        m.startScan(folderTarget(folder));
        ASSERT_EQ(m.phase(), AppModel::Phase::scanning);
        if (escape)
            QTest::keyClick(&view, Qt::Key_Escape);
        else
            view.cancelButton()->click();
        EXPECT_EQ(m.phase(), AppModel::Phase::home) << escape; // no earlier tree
        EXPECT_FALSE(m.scanner());
    }
}

// A screen reader reads the ring as a progress bar (its value while a share is known), the
// figures and the path as text.
TEST_F(Scanning, ProgressReadsAsABarAndTheFiguresAsText) {
    AppModel& m = makeModel();
    ScanningView view(m);
    QAccessibleInterface* ring = QAccessible::queryAccessibleInterface(view.ring());
    ASSERT_TRUE(ring && ring->valueInterface());
    EXPECT_EQ(ring->role(), QAccessible::ProgressBar);
    ScanProgress progress{12'345, 67, 400'000, 2, "/data/walk/here"};
    view.present(ScanTarget{"/data/walk", "walk", 1'000'000, false}, progress);
    EXPECT_EQ(ring->valueInterface()->currentValue().toDouble(), 40.0);
    EXPECT_EQ(ring->valueInterface()->maximumValue().toDouble(), 100.0);
    EXPECT_EQ(ring->text(QAccessible::Value), QStringLiteral("40%"));
    EXPECT_EQ(ring->text(QAccessible::Description), QStringLiteral("400 KB"));
    EXPECT_EQ(ring->text(QAccessible::Name), QStringLiteral("Scanning “walk”…"));
    // No total: a bar without a range.
    view.present(ScanTarget{"/data/walk", "walk", std::nullopt, false}, progress);
    EXPECT_EQ(ring->valueInterface()->maximumValue().toDouble(), 0.0);
    EXPECT_TRUE(ring->text(QAccessible::Value).isEmpty());

    QStringList texts;
    std::function<void(QAccessibleInterface*)> read = [&](QAccessibleInterface* element) {
        if (element->role() == QAccessible::StaticText)
            texts << element->text(QAccessible::Name);
        for (int i = 0; i < element->childCount(); ++i)
            read(element->child(i));
    };
    read(QAccessible::queryAccessibleInterface(&view));
    for (const char* figure : {"12,345 files", "67 folders", "2 inaccessible", "/data/walk/here"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(figure)))
            << figure << " in " << texts.join(" | ").toStdString();
}

// The size and the file count are spoken politely: with a report every 10 ms for 20 s, at most
// once every 5 s, and once when the walk ends; the path never.
TEST_F(Scanning, FiguresAreSpokenAtMostEveryFiveSecondsAndOnceAtTheEnd) {
    const std::string folder = makeTree("tree");
    AppModel& m = makeModel();
    ScanningView view(m);
    QStringList spoken;
    Announce::watch([&](QAccessibleEvent& event) {
        if (event.object() == view.liveStatus() && event.type() == QAccessible::NameChanged)
            spoken << view.liveStatus()->message();
    });
    m.startScan(folderTarget(folder)); // its reports wait for the event loop, which does not run
    const ScanTarget target{folder, "tree", std::nullopt, false};
    ScanProgress progress;
    for (int tick = 1; tick <= 2000; ++tick) {
        platform.clock->advance(std::chrono::milliseconds(10));
        progress.filesScanned = tick;
        progress.bytesScanned = tick * 1000;
        progress.currentPath = folder + "/path-" + std::to_string(tick);
        view.present(target, progress);
    }
    const qsizetype during = spoken.size();
    m.cancelScan();
    m.cancelScan(); // nothing more
    Announce::watch({});
    EXPECT_LE(spoken.size(), 5);
    EXPECT_GE(during, 3) << "while the walk runs";
    EXPECT_EQ(spoken.size(), during + 1) << "once at the end";
    ASSERT_FALSE(spoken.isEmpty());
    EXPECT_EQ(spoken.front(), QStringLiteral("500 KB, 500 files")) << "five seconds in";
    EXPECT_EQ(spoken.back(), QStringLiteral("2 MB, 2,000 files"));
    for (const QString& text : spoken)
        EXPECT_FALSE(text.contains(QLatin1String("path-"))) << text.toStdString();
}

} // namespace
} // namespace tarvenik::testing
