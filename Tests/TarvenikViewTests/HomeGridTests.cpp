// The home screen's card grid, capacity gauges and glyph: pure metrics and colours.
#include "FontScale.h"
#include "Tarvenik/Views/Home/CapacityBar.h"
#include "Tarvenik/Views/Home/CapacityRing.h"
#include "Tarvenik/Views/Home/CardGrid.h"
#include "Tarvenik/Views/Home/SunburstGlyph.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace tarvenik {
namespace {

TEST(CardGrid, MetricsForWidthsAroundEachColumnBreak) {
    struct Case {
        double width;
        int count;
        double minWidth;
        double spacing;
        int cols;
        double cardWidth;
        int rows;
    };
    // Disks: 270 minimum, 18 apart (2 columns from 558, 3 from 846); folders: 320, 10.
    const Case cases[] = {
        {1028, 4, 270, 18, 3, (1028 - 36) / 3.0, 2}, // widest content: rows of 3 and 1
        {1028, 4, 320, 10, 3, 336, 2},               // three folders and the add card
        {600, 5, 270, 18, 2, 291, 3},                // rows of 2, 2, 1
        {557, 3, 270, 18, 1, 557, 3},
        {558, 3, 270, 18, 2, 270, 2},
        {845, 3, 270, 18, 2, 413.5, 2},
        {846, 3, 270, 18, 3, 270, 1},
        {1028, 1, 270, 18, 1, 1028, 1}, // one card spans the grid
        {1028, 0, 270, 18, 1, 1028, 0}, // none: one column, no rows
        {200, 3, 270, 18, 1, 200, 3},   // narrower than the minimum
        {1, 2, 270, 18, 1, 1, 2},       // tiny
        {-50, 2, 270, 18, 1, 0, 2},     // negative: cards of no width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " wide, " << c.count << " cards");
        std::vector<double> asked;
        const CardGridMetrics m =
            CardGrid::metrics(c.width, c.count, c.minWidth, c.spacing, [&](int, double w) {
                asked.push_back(w);
                return 100.0;
            });
        EXPECT_EQ(m.cols, c.cols);
        EXPECT_NEAR(m.cardWidth, c.cardWidth, 1e-9);
        EXPECT_EQ(static_cast<int>(m.rowHeights.size()), c.rows);
        for (double w : asked)
            EXPECT_NEAR(w, c.cardWidth, 1e-9); // every card is asked at the card width
        EXPECT_NEAR(m.height(c.spacing), c.rows ? c.rows * 100 + (c.rows - 1) * c.spacing : 0, 1e-9);
    }
}

TEST(CardGrid, ARowIsAsTallAsItsTallestCard) {
    const double heights[] = {54, 80, 54, 120, 54};
    const CardGridMetrics m = CardGrid::metrics(1028, 5, 320, 10, [&](int i, double) { return heights[i]; });
    ASSERT_EQ(m.cols, 3);
    EXPECT_EQ(m.rowHeights, (std::vector<double>{80, 120}));
    EXPECT_EQ(m.height(10), 210);
}

// The minimum card width grows with the desktop's font, and with the widest card's own minimum
// (its fixed parts and a few characters of its texts): the grid takes fewer columns first.
TEST(CardGrid, TheMinimumCardWidthGrowsWithTheFontAndTheWidestCard) {
    QWidget host;
    auto* grid = new CardGrid(320, 10, &host);
    std::vector<QWidget*> cards;
    for (int i = 0; i < 3; ++i) {
        cards.push_back(new QWidget(&host));
        grid->addWidget(cards.back());
    }
    EXPECT_NEAR(grid->effectiveMinCardWidth(), 320 * TextStyles::scale(), 1e-9);
    EXPECT_EQ(grid->metricsFor(1028).cols, 3);
    {
        const testing::DesktopFont font(18);
        EXPECT_NEAR(grid->effectiveMinCardWidth(), 320 * 18 / 13.0, 1e-9);
        EXPECT_EQ(grid->metricsFor(1028).cols, 2);
    }
    cards[1]->setMinimumWidth(600);
    EXPECT_EQ(grid->effectiveMinCardWidth(), 600);
    EXPECT_EQ(grid->metricsFor(1028).cols, 1);
}

// The layout places from the same metrics: a short last row keeps its cards at the left, and
// every card takes its row's height.
TEST(CardGrid, PlacesCardsRowByRowStretchedToTheRow) {
    QWidget host;
    auto* grid = new CardGrid(270, 18, &host);
    std::vector<QWidget*> cards;
    for (int i = 0; i < 4; ++i) {
        auto* card = new QWidget(&host);
        card->setFixedHeight(i == 1 ? 150 : 100);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        card->setMaximumHeight(QWIDGETSIZE_MAX);
        card->setMinimumHeight(0);
        cards.push_back(card);
        grid->addWidget(card);
    }
    // Natural heights through the size hint.
    EXPECT_EQ(grid->sizeHint().width(), 900); // no width offered
    const std::vector<QRect> rects = grid->placements(QRect(0, 0, 1028, 1000));
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0].topLeft(), QPoint(0, 0));
    EXPECT_EQ(rects[1].left(), 349); // 330.67 + 18, rounded
    EXPECT_EQ(rects[3].topLeft(), QPoint(0, rects[0].height() + 18));
    EXPECT_EQ(rects[0].height(), rects[1].height());
    EXPECT_EQ(rects[2].right() + 1, 1028);
    EXPECT_EQ(grid->heightForWidth(1028), rects[0].height() + 18 + rects[3].height());
}

TEST(CapacityRing, ColourThresholdsAndPercentage) {
    const QPalette palette = QApplication::palette();
    const QColor accent = Theme::accent(palette);
    struct Case {
        double fraction;
        QColor colour;
    };
    for (const Case& c : {Case{0, accent}, Case{0.75, accent}, Case{0.7501, Theme::orange()},
                          Case{0.9, Theme::orange()}, Case{0.9001, Theme::red()}, Case{1, Theme::red()}})
        EXPECT_EQ(CapacityRing::fillColour(c.fraction, palette), c.colour) << c.fraction;
    EXPECT_EQ(CapacityRing::percentText(0), QStringLiteral("0%"));
    EXPECT_EQ(CapacityRing::percentText(0.456), QStringLiteral("46%"));
    EXPECT_EQ(CapacityRing::percentText(1), QStringLiteral("100%"));
}

TEST(CapacityBar, FillIsAtLeastSixPointsButNeverWiderThanTheTrack) {
    EXPECT_EQ(CapacityBar::fillWidth(0, 100), 6);
    EXPECT_EQ(CapacityBar::fillWidth(0.03, 100), 6);
    EXPECT_EQ(CapacityBar::fillWidth(0.5, 100), 50);
    EXPECT_EQ(CapacityBar::fillWidth(1, 100), 100);
    EXPECT_EQ(CapacityBar::fillWidth(0.5, 4), 4);
    EXPECT_EQ(CapacityBar::fillWidth(1.5, 100), 100);
    EXPECT_EQ(CapacityBar::lastColour(0.9), Theme::pink());
    EXPECT_EQ(CapacityBar::lastColour(0.9001), Theme::red());

    // The sliver is drawn at the leading edge, the track beyond it.
    CapacityBar bar(0.03);
    bar.resize(100, CapacityBar::barHeight);
    const QImage image = bar.grab().toImage();
    const double dpr = image.devicePixelRatio();
    const QColor sliver = image.pixelColor(static_cast<int>(3 * dpr), static_cast<int>(4 * dpr));
    const QColor track = image.pixelColor(static_cast<int>(9 * dpr), static_cast<int>(4 * dpr));
    EXPECT_GT(sliver.hsvSaturation(), 100); // the gradient
    EXPECT_LT(track.hsvSaturation(), 30);   // the grey track right after the 6 points
}

TEST(SunburstGlyph, TwoRingsWithTheOuterOneLeavingTheLastQuarterEmpty) {
    const std::vector<SunburstGlyph::Segment> segments = SunburstGlyph::segments(QSizeF(72, 72));
    ASSERT_EQ(segments.size(), 12u);
    const double R = 36;
    EXPECT_NEAR(segments[0].innerRadius, 0.36 * R, 1e-9);
    EXPECT_NEAR(segments[0].outerRadius, 0.66 * R, 1e-9);
    EXPECT_NEAR(segments[5].innerRadius, 0.68 * R, 1e-9);
    EXPECT_NEAR(segments[5].outerRadius, 0.98 * R, 1e-9);
    EXPECT_NEAR(segments[4].end, 2 * M_PI, 1e-9);
    EXPECT_NEAR(segments[11].end, 0.76 * 2 * M_PI, 1e-9);
    // Hues of the segments' middles: 0.17 for the inner ring's first, 0.73 for the outer's last.
    EXPECT_NEAR(segments[0].colour.hsvHueF(), 0.17, 0.005);
    EXPECT_NEAR(segments[11].colour.hsvHueF(), 0.73, 0.005);
    EXPECT_NEAR(segments[0].colour.hsvSaturationF(), 0.65, 0.01);
    EXPECT_NEAR(segments[5].colour.hsvSaturationF(), 0.50, 0.01);

    // Drawn: the outer ring at 2 o'clock is coloured, at 10:30 it is empty.
    SunburstGlyph glyph;
    glyph.resize(72, 72);
    const QImage image = glyph.grab().toImage();
    const double dpr = image.devicePixelRatio();
    auto pixel = [&](double angle, double radius) {
        return image.pixelColor(static_cast<int>((36 + radius * std::sin(angle)) * dpr),
                                static_cast<int>((36 - radius * std::cos(angle)) * dpr));
    };
    EXPECT_GT(pixel(M_PI / 3, 0.83 * R).alpha(), 200);
    EXPECT_GT(pixel(1.75 * M_PI, 0.5 * R).alpha(), 200);
    EXPECT_LT(pixel(1.75 * M_PI, 0.83 * R).alpha(), 50);
}

} // namespace
} // namespace tarvenik
