// A control character in a name shows as its visible symbol (a newline as ␊), drawn with a font
// that has it: in the fonts the list and tree rows, the Delete List chips and the labels draw
// names with, never the font's missing-glyph box.
#include "Tarvenik/Views/Explorer/RowPainter.h"
#include "Tarvenik/Views/Kit/Symbols/ControlSymbols.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

namespace tarvenik {
namespace {

// `text` drawn in black on white in `font`.
QImage drawn(const QString& text, const QFont& font) {
    QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(image.rect()), Qt::AlignCenter, text);
    return image;
}

TEST(ControlSymbols, ANameWithANewlineShowsAVisibleSymbolInEveryNameFont) {
    ASSERT_FALSE(ControlSymbols::install().isEmpty())
        << "no font with the control pictures: install one of "
        << ControlSymbols::candidateFiles().join(QStringLiteral(", ")).toStdString();
    const QString name = QString::fromStdString(unicode::displayText("two\nlines"));
    ASSERT_EQ(name, QStringLiteral("two\u240Alines"));
    const RowPainter::Fonts& rows = RowPainter::fonts();
    struct Case {
        const char* where;
        QFont font;
    };
    const Case cases[] = {
        {"list and tree row", rows.name},
        {"row, semibold", rows.nameSemibold},
        {"Delete List chip", TextStyles::font(TextStyle::callout)},
        {"card name", TextStyles::font(TextStyle::callout, QFont::DemiBold)},
        {"application font", QApplication::font()},
    };
    // An unassigned code point: what the missing-glyph box looks like in each font.
    const QString missing = QStringLiteral("\u0378");
    for (const Case& c : cases) {
        for (char32_t symbol : {U'\u240A', U'\u2400', U'\u2409', U'\u241B', U'\u2421'})
            EXPECT_TRUE(ControlSymbols::drawable(c.font, symbol))
                << c.where << ": U+" << std::hex << static_cast<unsigned>(symbol);
        const QImage symbol = drawn(QStringLiteral("\u240A"), c.font);
        EXPECT_NE(symbol, drawn(missing, c.font)) << c.where << ": ␊ is drawn as the missing-glyph box";
        EXPECT_NE(symbol, drawn(QString(), c.font)) << c.where << ": ␊ is not drawn at all";
    }
}

// The pictures' font joins the application font behind its own family, which keeps drawing the
// text, also where that font is the generic name desktops without a font setting give ("Sans
// Serif"): the pictures' font then set every screen's line height.
TEST(ControlSymbols, TheFontWithThePicturesComesAfterTheTextFont) {
    const QString pictures = ControlSymbols::install();
    ASSERT_FALSE(pictures.isEmpty());
    for (const QFont& font : {QFont(QStringLiteral("Sans Serif")), QApplication::font()}) {
        const QFont further = ControlSymbols::withFurtherFamily(font, pictures);
        EXPECT_EQ(QFontInfo(further).family().toStdString(), QFontInfo(font).family().toStdString())
            << font.family().toStdString();
        EXPECT_EQ(further.families().back(), pictures);
        EXPECT_TRUE(ControlSymbols::drawable(further)) << font.family().toStdString();
    }
}

// Where the system has no font with the pictures, the one made in memory draws each of them, as a
// shape of its own (its abbreviation).
TEST(ControlSymbols, TheLastResortFontDrawsEveryPicture) {
    const QRawFont raw(ControlSymbols::lastResortFont(QStringLiteral("Test Pictures")), 20);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), QStringLiteral("Test Pictures"));
    QList<QPainterPath> shapes;
    for (char32_t symbol = U'\u2400'; symbol <= U'\u2421'; ++symbol) {
        ASSERT_TRUE(raw.supportsCharacter(symbol)) << std::hex << static_cast<unsigned>(symbol);
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&symbol, 1));
        ASSERT_EQ(glyphs.size(), 1);
        const QPainterPath shape = raw.pathForGlyph(glyphs.front());
        EXPECT_FALSE(shape.isEmpty()) << std::hex << static_cast<unsigned>(symbol);
        EXPECT_FALSE(shapes.contains(shape))
            << std::hex << static_cast<unsigned>(symbol) << " looks like another";
        shapes << shape;
    }
    EXPECT_FALSE(raw.supportsCharacter(U'A'));
}

} // namespace
} // namespace tarvenik
