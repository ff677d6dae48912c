// Text given its room: the elided label, and what painters elide and report through TextFit.
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace tarvenik {
namespace {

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

// A label given its preferred width shows its whole text: the width is rounded up from the
// text's exact width, and the elision compares exact widths too. Short names in several styles,
// so some of them have fractional widths that whole-pixel metrics round down.
TEST(ElidedLabel, TextGivenItsPreferredWidthIsNeverCut) {
    std::vector<textfit::DrawnText> drawn;
    textfit::setRecorder([&](const textfit::DrawnText& text) { drawn.push_back(text); });
    for (TextStyle style : {TextStyle::body, TextStyle::callout, TextStyle::caption, TextStyle::headline,
                            TextStyle::subheadline, TextStyle::title3}) {
        for (const QString& text : {QStringLiteral("photos"), QStringLiteral("docs"), QStringLiteral("Music"),
                                    QStringLiteral("Holiday 2025.mov"), QStringLiteral("node_modules"),
                                    QStringLiteral("IMG_0003.jpg"), QStringLiteral("Interview raw.mp4")}) {
            for (Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideMiddle}) {
                ElidedLabel label(text, style);
                label.setElideMode(mode);
                label.resize(label.sizeHint());
                EXPECT_EQ(label.shownText(), text)
                    << static_cast<int>(style) << " " << text.toStdString() << " " << label.width();
                drawn.clear();
                (void)label.grab();
                ASSERT_EQ(drawn.size(), 1u);
                EXPECT_EQ(drawn[0].widget, &label);
                EXPECT_EQ(drawn[0].shown, text);
                EXPECT_EQ(drawn[0].room, label.width());
                EXPECT_LE(drawn[0].fullWidth, drawn[0].room);
            }
        }
    }
    textfit::setRecorder({});
}

TEST(TextFit, ElidesOnlyWhatIsWiderThanItsRoomAndReportsIt) {
    const QFont font = TextStyles::font(TextStyle::body);
    const QString full = QStringLiteral("Holiday 2025.mov");
    const qreal width = QFontMetricsF(font).horizontalAdvance(full);
    EXPECT_EQ(textfit::elide(nullptr, font, full, Qt::ElideMiddle, width), full);
    // Short of its room by a fraction of a pixel (a box of whole pixels): still whole.
    EXPECT_EQ(textfit::elide(nullptr, font, full, Qt::ElideMiddle, width - 0.5), full);
    EXPECT_FALSE(textfit::recording());
    std::vector<textfit::DrawnText> drawn;
    textfit::setRecorder([&](const textfit::DrawnText& text) { drawn.push_back(text); });
    const QString cut = textfit::elide(nullptr, font, full, Qt::ElideMiddle, width - 1);
    EXPECT_NE(cut, full);
    EXPECT_TRUE(cut.contains(QChar(0x2026)));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].full, full);
    EXPECT_EQ(drawn[0].shown, cut);
    EXPECT_DOUBLE_EQ(drawn[0].fullWidth, width);
    EXPECT_LE(drawn[0].shownWidth, width - 1);
    textfit::setRecorder({});
}

// What a painter reports with its shape: the glyphs placed as drawText centres a line.
TEST(TextFit, ReportsTheInkOfALineCentredInItsBox) {
    std::vector<textfit::DrawnText> drawn;
    textfit::setRecorder([&](const textfit::DrawnText& text) { drawn.push_back(text); });
    const QFont font = TextStyles::font(TextStyle::title2, QFont::Bold);
    QPainterPath disk;
    disk.addEllipse(QPointF(50, 50), 40, 40);
    const QRectF line(10, 40, 80, QFontMetricsF(font).height());
    textfit::reportInside(nullptr, font, QStringLiteral("HH"), QStringLiteral("HH"), line, line.width(),
                          disk);
    textfit::setRecorder({});
    ASSERT_EQ(drawn.size(), 1u);
    // Painted the way the centre label paints, the ink lands where it was reported.
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                         QStringLiteral("HH"));
    }
    QRect inked;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                inked |= QRect(x, y, 1, 1);
    const QRectF ink = drawn[0].ink;
    EXPECT_NEAR(inked.left(), ink.left(), 1.5);
    EXPECT_NEAR(inked.right() + 1, ink.right(), 1.5);
    EXPECT_NEAR(inked.top(), ink.top(), 1.5);
    EXPECT_NEAR(inked.bottom() + 1, ink.bottom(), 1.5);
    EXPECT_EQ(drawn[0].inside, disk);
}

} // namespace
} // namespace tarvenik
