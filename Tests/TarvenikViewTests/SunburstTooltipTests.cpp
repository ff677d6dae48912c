// The chart's path card and centre label.
#include "SunburstFixture.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Sunburst/CenterLabel.h"
#include "Tarvenik/Views/Sunburst/PathTooltip.h"
#include "Tarvenik/Views/Sunburst/SunburstPainter.h"

#include <QFontMetricsF>
#include <QPalette>

#include <algorithm>

namespace tarvenik::testing {
namespace {

TEST(PathTooltip, MiddleTruncationCountsUserPerceivedCharacters) {
    const QString long100 = QString(40, QLatin1Char('a')) + QString(60, QLatin1Char('z'));
    const QString cut = PathTooltip::middleTruncated(long100, 64);
    EXPECT_EQ(cut, QString(31, QLatin1Char('a')) + QStringLiteral("…") + QString(32, QLatin1Char('z')));
    EXPECT_EQ(PathTooltip::middleTruncated(QString(64, QLatin1Char('x')), 64), QString(64, QLatin1Char('x')));

    // A family emoji (one character of seven code points) and "é" as e + U+0301 are one
    // character each, and are never split.
    const QString family = QStringLiteral("👨‍👩‍👧‍👦");
    const QString accent = QStringLiteral("e\u0301");
    QString mixed;
    for (int i = 0; i < 40; ++i)
        mixed += (i % 2 ? family : accent);
    const QString shortened = PathTooltip::middleTruncated(mixed, 9);
    QString expected;
    for (int i = 0; i < 4; ++i)
        expected += (i % 2 ? family : accent);
    expected += QStringLiteral("…");
    for (int i = 36; i < 40; ++i)
        expected += (i % 2 ? family : accent);
    EXPECT_EQ(shortened, expected);
    EXPECT_EQ(PathTooltip::middleTruncated(mixed.left(family.size() * 4 + accent.size() * 5), 9),
              mixed.left(family.size() * 4 + accent.size() * 5));
}

TEST(PathTooltip, FlipsAwayFromTheEdgesOrTowardsItsDirection) {
    const QSizeF bounds(800, 600);
    struct Case {
        QPointF point;
        std::optional<QPointF> outward;
        PathTooltip::Flips flips;
    };
    const Case cases[] = {
        {{100, 100}, std::nullopt, {false, false}},
        {{461, 100}, std::nullopt, {true, false}}, // within 340 of the right edge
        {{460, 551}, std::nullopt, {false, true}}, // within 50 of the bottom
        {{700, 580}, std::nullopt, {true, true}},
        {{700, 580}, QPointF(0.6, 0.8), {false, false}},
        {{10, 10}, QPointF(-0.6, -0.8), {true, true}},
        {{10, 10}, QPointF(0.6, -0.8), {false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathTooltip::flips(c.point, bounds, c.outward), c.flips)
            << c.point.x() << "," << c.point.y();

    const QSizeF card(200, 40);
    // Following the pointer: moved off the pointer, attached by the corner the flips give.
    EXPECT_EQ(PathTooltip::placement(card, {100, 100}, bounds, std::nullopt), QRectF(114, 118, 200, 40));
    EXPECT_EQ(PathTooltip::placement(card, {700, 580}, bounds, std::nullopt), QRectF(488, 526, 200, 40));
    // Anchored: attached at the point itself.
    EXPECT_EQ(PathTooltip::placement(card, {300, 300}, bounds, QPointF(-1, -0.1)), QRectF(100, 260, 200, 40));
    // Kept inside the area it is drawn in.
    EXPECT_EQ(PathTooltip::keptInside(QRectF(-30, 590, 200, 40), QRectF(0, 0, 800, 600)),
              QRectF(0, 560, 200, 40));
}

TEST_F(ChartTest, TooltipFollowsThePointerOrAnchorsToTheNodesSegment) {
    const std::string home = platform.folders.home;
    // Pointer form: the pointed segment's path; the guide title follows for a recognised folder.
    const SunburstSegment modules = segmentOf(node("C/node_modules"));
    pointAt(middle(modules));
    std::optional<ChartTooltip> tip = view->tooltip();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->text.startsWith(QStringLiteral("/data/chart/C/node_modules\n")))
        << tip->text.toStdString();
    EXPECT_EQ(tip->anchor, middle(modules));
    EXPECT_FALSE(tip->labelPoint);
    EXPECT_FALSE(tip->showsMarker);
    // A file inside it inherits the entry: the path alone. A group: the folder's path and "/…".
    pointAt(middle(segmentOf(node("C/node_modules/index.js"))));
    EXPECT_EQ(view->tooltip()->text, QStringLiteral("/data/chart/C/node_modules/index.js"));
    pointAt(middle(*group()));
    EXPECT_EQ(view->tooltip()->text, QStringLiteral("/data/chart/A/…"));
    // The centre and the outside show none, even with a selection.
    model->setSelected(node("B"));
    pointAt(QPointF(200, 200));
    EXPECT_FALSE(view->tooltip());
    pointAt(QPointF(1, 1));
    EXPECT_FALSE(view->tooltip());

    // Pointer off the chart: anchored to the selected node's segment.
    leave();
    const SunburstSegment b = segmentOf(node("B"));
    tip = view->tooltip();
    ASSERT_TRUE(tip);
    const SunburstGeometry g = view->geometry();
    const SunburstGeometry::Radii r = g.radii(1);
    EXPECT_EQ(tip->text, QStringLiteral("/data/chart/B"));
    EXPECT_EQ(tip->anchor, SunburstAngles::point(g, b.midAngle(), (r.inner + r.outer) / 2));
    EXPECT_EQ(tip->labelPoint, SunburstAngles::point(g, b.midAngle(), r.outer + 16));
    EXPECT_EQ(tip->outward, SunburstAngles::direction(b.midAngle()));
    EXPECT_FALSE(tip->showsMarker);
    // The hovered node (from the list) wins over the selection.
    model->setHovered(node("D"));
    EXPECT_EQ(view->tooltip()->text, QStringLiteral("/data/chart/D"));
}

TEST_F(ChartTest, TooltipOfAFoldedNodeMarksItsGroupAndNoneAboveTheRings) {
    // A tiny file folded into A's group: a marker on the group's mid angle.
    model->setSelected(node("A/tiny15"));
    std::optional<ChartTooltip> tip = view->tooltip();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->showsMarker);
    EXPECT_EQ(tip->text, QStringLiteral("/data/chart/A/tiny15 · grouped with small items"));
    const SunburstGeometry g = view->geometry();
    const SunburstGeometry::Radii r = g.radii(2);
    EXPECT_EQ(tip->anchor, SunburstAngles::point(g, group()->midAngle(), (r.inner + r.outer) / 2));

    // The open folder itself, and a node with no drawn siblings: nothing.
    model->setSelected(model->root());
    EXPECT_FALSE(view->tooltip());
    model->focus(node("D"), true);
    model->setSelected(node("C/node_modules/index.js"));
    EXPECT_FALSE(view->tooltip());
}

TEST_F(ChartTest, CentreLabelShowsOneOfFiveStates) {
    using State = CenterLabel::State;
    const SunburstSegment a = segmentOf(node("A"));
    CenterLabel::Content c = CenterLabel::content(*model, a, false);
    EXPECT_EQ(c.state, State::pointedItem);
    EXPECT_EQ(c.title, QStringLiteral("A"));
    EXPECT_EQ(c.size, ByteCount::format(26'000));
    EXPECT_EQ(c.detail, QStringLiteral("26%"));

    fixtures::TreeBuilder other("/x", "x");
    FileNode* hidden = other.file(other.root(), "Hidden", 10, 0, FileNode::Kind::hidden);
    EXPECT_EQ(
        CenterLabel::content(*model, SunburstSegment{0, hidden, other.root(), 1, 0, 1, 10, 0}, false).title,
        QStringLiteral("Hidden Space"));

    c = CenterLabel::content(*model, *group(), true);
    EXPECT_EQ(c.state, State::smallItems);
    EXPECT_EQ(c.title, QStringLiteral("20 small items"));
    EXPECT_EQ(c.detail, QStringLiteral("1.8%"));

    // Over the centre: "Up One Level" below the root, the root's summary at the root.
    c = CenterLabel::content(*model, std::nullopt, true);
    EXPECT_EQ(c.state, State::openFolder);
    EXPECT_EQ(c.title, QStringLiteral("chart"));
    EXPECT_EQ(c.detail, QStringLiteral("26 files"));
    model->focus(node("A"), true);
    EXPECT_EQ(CenterLabel::content(*model, std::nullopt, true).state, State::upOneLevel);
    EXPECT_EQ(CenterLabel::content(*model, std::nullopt, true).title, QStringLiteral("Up One Level"));
    EXPECT_EQ(CenterLabel::content(*model, std::nullopt, false).state, State::openFolder);

    model->goHome();
    AppModel empty(platform.services());
    EXPECT_EQ(CenterLabel::content(empty, std::nullopt, true).state, State::empty);
}

TEST_F(ChartTest, TheCardIsDrawnOverTheChartsParentSoItIsNotCutOff) {
    QWidget column;
    column.resize(700, 400);
    auto* chart = new SunburstView(*model, &column);
    chart->setGeometry(0, 0, 400, 400);
    column.show();
    const QColor background = column.palette().color(QPalette::Window);
    // big.bin's card is anchored up and to the right of its segment and reaches past the chart.
    model->setSelected(node("A/big.bin"));
    const std::optional<ChartTooltip> tip = chart->tooltip();
    ASSERT_TRUE(tip && tip->labelPoint);
    const QRectF card =
        PathTooltip::placement(PathTooltip::size(tip->text), *tip->labelPoint, chart->size(), tip->outward);
    ASSERT_GT(card.right(), 410);
    const QPoint beyond(static_cast<int>(card.right()) - 4, static_cast<int>(card.center().y()));
    EXPECT_NE(column.grab().toImage().pixelColor(beyond), background);
    model->setSelected(nullptr);
    EXPECT_EQ(column.grab().toImage().pixelColor(beyond), background);
}

// The card and the changes key draw their own texts: they report them, so the clipping check
// sees one that a chart too narrow for it cuts.
TEST_F(ChartTest, TheCardAndTheChangesKeyReportTheirTextsToTheClippingCheck) {
    openTree(makeTree(), makeTree(true));
    ASSERT_TRUE(waitFor([&] { return model->comparison() != nullptr; }));
    model->setShowChanges(true);
    QWidget column;
    auto* chart = new SunburstView(*model, &column);
    column.show();
    model->setSelected(node("C/node_modules/index.js"));
    const QString path = QStringLiteral("/data/chart/C/node_modules/index.js");
    struct Case {
        int width;
        QStringList cut; // sorted
    };
    for (const Case& c : {Case{400, {}},
                          // The centre's name shrinks to keep a few characters rather than be cut to "…".
                          Case{150, {path, QStringLiteral("Grew"), QStringLiteral("Unchanged")}}}) {
        column.resize(c.width, 400);
        chart->setGeometry(0, 0, c.width, 400);
        QStringList reported;
        textfit::setRecorder([&](const textfit::DrawnText& text) { reported << text.full; });
        (void)column.grab();
        textfit::setRecorder({});
        for (const QString& text : {QStringLiteral("Grew"), QStringLiteral("Unchanged"), path})
            EXPECT_TRUE(reported.contains(text)) << c.width << " " << text.toStdString();
        QStringList cut;
        for (const textfit::Finding& finding : textfit::check(column))
            cut << finding.shown;
        cut.sort();
        EXPECT_EQ(cut.join(QStringLiteral(" | ")).toStdString(),
                  c.cut.join(QStringLiteral(" | ")).toStdString())
            << c.width;
    }
}

// The layer draws the card at the chart's place in the column: its lines are reported there too,
// so a card pushed against the column's left edge is where the check measures it, and whole.
TEST_F(ChartTest, TheCardReportsItsLinesWhereTheLayerDrawsThem) {
    QWidget column;
    column.resize(700, 400);
    auto* chart = new SunburstView(*model, &column);
    chart->setGeometry(40, 30, 300, 300);
    column.show();
    // Left of the centre with a long path: the card opens to the left, past the chart's edge,
    // and is kept inside the column.
    const QPointF pointer = middle(*chart, segmentOf(node("C/node_modules")));
    QMouseEvent move(QEvent::MouseMove, pointer, chart->mapToGlobal(pointer), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    const std::optional<ChartTooltip> tip = chart->tooltip();
    ASSERT_TRUE(tip);
    const QRectF inColumn = QRectF(column.rect()).translated(-chart->pos()).adjusted(2, 2, -2, -2);
    const QRectF card = PathTooltip::keptInside(PathTooltip::placement(PathTooltip::size(tip->text), pointer,
                                                                       chart->size(), tip->outward),
                                                inColumn)
                            .translated(chart->pos());
    ASSERT_LT(card.left(), chart->x()) << "the card should reach past the chart";

    std::vector<textfit::DrawnText> lines;
    textfit::setRecorder([&](const textfit::DrawnText& text) {
        if (text.widget != chart)
            lines.push_back(text);
    });
    const QImage picture = column.grab().toImage();
    textfit::setRecorder({});
    ASSERT_EQ(lines.size(), 2U);
    for (const textfit::DrawnText& line : lines) {
        EXPECT_EQ(line.box, card) << line.shown.toStdString();
        EXPECT_TRUE(card.contains(line.baseline)) << line.shown.toStdString();
    }
    const QPoint inside(static_cast<int>(card.left()) + 4, static_cast<int>(card.center().y()));
    EXPECT_NE(picture.pixelColor(inside), column.palette().color(QPalette::Window));
    for (const textfit::Finding& finding : textfit::check(column))
        ADD_FAILURE() << finding.describe().toStdString();
}

TEST_F(ChartTest, TheCentreSizeIsShownWholeAtTheWindowsMinimumSize) {
    platform.settings->setValue(SettingsKey::coachMarksDone, true);
    platform.settings->setValue(SettingsKey::onboardingDone, true);
    fixtures::TreeBuilder b("/data/wide", "Downloads");
    for (int i = 0; i < 12; ++i)
        b.file(b.folder(b.root(), "folder " + std::to_string(i)), "x.bin", 9'975'000);
    openTree(b.finish());
    view.reset();
    const QString size = ByteCount::format(model->root()->size());
    ASSERT_EQ(size, QStringLiteral("119.7 MB"));

    SmallestWindow smallest(*model);
    ASSERT_TRUE(smallest.ready());
    SunburstView* chart = smallest.chart;
    std::vector<textfit::DrawnText> drawn;
    textfit::setRecorder([&](const textfit::DrawnText& text) {
        if (text.widget == chart)
            drawn.push_back(text);
    });
    chart->grab();
    textfit::setRecorder({});

    auto found =
        std::find_if(drawn.begin(), drawn.end(), [&](const auto& text) { return text.full == size; });
    ASSERT_NE(found, drawn.end());
    EXPECT_EQ(found->shown, size);
    EXPECT_LE(found->shownWidth, found->room + 0.01);
    EXPECT_LE(found->room, 2 * SunburstPainter::diskRadius(chart->geometry()));
    // The name's lines above it are reported too.
    QString title;
    for (const textfit::DrawnText& text : drawn)
        if (&text < &*found)
            title += text.full;
    EXPECT_EQ(title, QStringLiteral("Downloads"));
}

TEST(CentreLabel, TheSizeShrinksThenTakesTheDisksChordButIsNeverCut) {
    CenterLabel::Content content;
    content.state = CenterLabel::State::openFolder;
    content.title = QStringLiteral("Downloads");
    content.size = QStringLiteral("888.8 MB");
    content.detail = QStringLiteral("1,234 files");
    const QFont sizeFont = TextStyles::font(TextStyle::title2, QFont::Bold);
    const double natural = QFontMetricsF(sizeFont).horizontalAdvance(content.size);
    // Chart radii from roomy to tiny: the label's width is radius × 0.26 × 1.6, the disk's
    // radius radius × 0.26 − 2.
    for (const double radius : {400.0, 240.0, 200.0, 170.0, 140.0, 100.0, 60.0}) {
        const CenterLabel::Frame frame{{500, 500}, radius * 0.26 * 1.6, radius * 0.26 - 2};
        const std::vector<CenterLabel::Line> lines = CenterLabel::layout(content, frame, QPalette());
        auto line = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.isSize; });
        ASSERT_NE(line, lines.end()) << radius;
        EXPECT_EQ(line->text, content.size) << radius;
        const double shown = QFontMetricsF(line->font).horizontalAdvance(line->text);
        EXPECT_LE(shown, line->rect.width() + 0.01) << radius;
        QFont floorFont = sizeFont;
        floorFont.setPixelSize(CenterLabel::sizeFloor());
        const double atFloor = QFontMetricsF(floorFont).horizontalAdvance(content.size);
        if (natural <= frame.width) {
            EXPECT_EQ(line->font.pixelSize(), sizeFont.pixelSize()) << radius;
            // The label's width is its most: the disk's chord at the line's height may be less.
            EXPECT_LE(line->rect.width(), frame.width) << radius;
            EXPECT_GE(line->rect.width(), natural) << radius;
        } else if (atFloor <= frame.width) {
            // Shrunk within the label's width.
            EXPECT_LT(line->font.pixelSize(), sizeFont.pixelSize()) << radius;
            EXPECT_GE(line->font.pixelSize(), CenterLabel::sizeFloor()) << radius;
            EXPECT_LE(line->rect.width(), frame.width) << radius;
        } else if (atFloor <= 2 * frame.diskRadius - 8) {
            // The floor fits the disk's chord at the line's height: the chord it is.
            EXPECT_EQ(line->font.pixelSize(), CenterLabel::sizeFloor()) << radius;
            EXPECT_GT(line->rect.width(), frame.width) << radius;
            EXPECT_LE(line->rect.width(), 2 * frame.diskRadius) << radius;
        } else {
            EXPECT_LT(line->font.pixelSize(), CenterLabel::sizeFloor()) << radius;
        }
        EXPECT_NEAR(line->rect.center().x(), 500, 0.01);
    }
}

TEST(CentreLabel, LongTitlesTakeTwoLinesCutInTheMiddle) {
    const QString name = QStringLiteral("Start ") + QString(200, QLatin1Char('n')) + QStringLiteral(" END");
    const QStringList lines = CenterLabel::titleLines(name, 80);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Start"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("END")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("…")));
    // One long word is never broken inside: one row, cut in the middle.
    const QStringList word =
        CenterLabel::titleLines(QString(200, QLatin1Char('n')) + QStringLiteral("END"), 80);
    ASSERT_EQ(word.size(), 1);
    EXPECT_TRUE(word[0].endsWith(QStringLiteral("END")));
    EXPECT_TRUE(word[0].contains(QStringLiteral("…")));
    EXPECT_EQ(CenterLabel::titleLines(QStringLiteral("A"), 80), QStringList{QStringLiteral("A")});
}

} // namespace
} // namespace tarvenik::testing
