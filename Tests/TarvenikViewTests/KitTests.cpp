// The screens' toolkit: symbols, text styles, animations, the elided label.
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Symbols.h"
#include "Tarvenik/Views/Kit/TextStyle.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

namespace tarvenik {
namespace {

TEST(Symbols, EveryNameResolvesToAGlyphOfTheIconFont) {
    const QString family = Symbols::fontFamily();
    ASSERT_FALSE(family.isEmpty()) << "the Material Icons font is not installed";
    QFont font(family);
    font.setPixelSize(24);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    ASSERT_EQ(Symbols::table().size(), 75u);
    for (const SymbolRow& row : Symbols::table()) {
        EXPECT_TRUE(raw.supportsCharacter(row.first)) << row.name;
        if (row.second) {
            EXPECT_TRUE(raw.supportsCharacter(row.second)) << row.name;
        }
        // Something is drawn, in the given colour.
        const QImage image = Symbols::pixmap(row.name, 24, Qt::red, 1).toImage();
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = qAlpha(image.pixel(x, y)) > 128;
        EXPECT_TRUE(inked) << row.name;
    }
    EXPECT_EQ(Symbols::find("no.such.symbol"), nullptr);
    EXPECT_TRUE(Symbols::icon("no.such.symbol", 16, Qt::black).isNull());
}

TEST(TextStyles, SizesScaleWithTheApplicationFont) {
    const double scale = TextStyles::scale();
    EXPECT_GT(scale, 0);
    EXPECT_EQ(TextStyles::font(TextStyle::largeTitle).pixelSize(), qRound(26 * scale));
    EXPECT_EQ(TextStyles::font(TextStyle::caption).pixelSize(), qRound(10 * scale));
    EXPECT_EQ(TextStyles::font(TextStyle::headline).weight(), QFont::Bold);
    EXPECT_EQ(TextStyles::font(TextStyle::body, QFont::DemiBold).weight(), QFont::DemiBold);
}

TEST(Anim, OffRunsTheLastStepAtOnce) {
    ASSERT_FALSE(Anim::enabled());
    double last = -1;
    bool finished = false;
    EXPECT_EQ(
        Anim::run(
            nullptr, ChangeAnimation::easeOut(0.3), [&](double t) { last = t; }, [&] { finished = true; }),
        nullptr);
    EXPECT_EQ(last, 1.0);
    EXPECT_TRUE(finished);
    EXPECT_EQ(Anim::milliseconds(0.3), 0);
}

TEST(Anim, CurvesStartAtZeroAndEndAtOne) {
    for (const ChangeAnimation& shape :
         {ChangeAnimation::easeOut(0.3), ChangeAnimation::easeInOut(0.35), ChangeAnimation::spring(0.3, 1.0),
          ChangeAnimation::spring(0.4, 0.7)}) {
        EXPECT_NEAR(Anim::progress(shape, 0), 0, 1e-9);
        EXPECT_NEAR(Anim::progress(shape, 1), 1, 1e-9);
        EXPECT_GT(Anim::progress(shape, 0.5), 0.4);
    }
    // Ease-out is ahead of linear time, ease-in-out behind it at the start.
    EXPECT_GT(Anim::progress(ChangeAnimation::easeOut(1), 0.25), 0.25);
    EXPECT_LT(Anim::progress(ChangeAnimation::easeInOut(1), 0.25), 0.25);
}

TEST(ElidedLabel, TruncatesInTheMiddleAndShowsTheWholeTextAsTooltip) {
    ElidedLabel label(QStringLiteral("a-very-long-file-name-that-does-not-fit.txt"), TextStyle::body);
    label.setElideMode(Qt::ElideMiddle);
    label.resize(80, 20);
    const QString shown = label.shownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("txt")));
    label.resize(2000, 20);
    EXPECT_EQ(label.shownText(), label.text());
}

} // namespace
} // namespace tarvenik
