#include "Tarvenik/Views/Kit/ControlSymbols.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace tarvenik::ControlSymbols {

namespace {

// The family of the first glyph run that draws `symbol` with a real glyph, or empty.
QString drawingFamily(const QFont& font, char32_t symbol) {
    QTextLayout layout(QString::fromUcs4(&symbol, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        if (raw.isValid() && raw.supportsCharacter(symbol) &&
            std::all_of(glyphs.begin(), glyphs.end(), [](quint32 glyph) { return glyph != 0; }))
            return raw.familyName();
    }
    return {};
}

} // namespace

const QStringList& candidateFiles() {
    // A font of one weight first: bold and semibold text borrow it, made bold, where a family with
    // a bold face of its own falls back to that face, which lacks the symbols.
    static const QStringList files{
        QStringLiteral("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/freefont/FreeSans.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/freefont/FreeSerif.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/freefont/FreeMono.ttf"),
        QStringLiteral("/usr/share/fonts/opentype/unifont/unifont.otf"),
    };
    return files;
}

bool drawable(const QFont& font, char32_t symbol) {
    return !drawingFamily(font, symbol).isEmpty();
}

namespace {

// Whether the application font draws the symbols at every weight the screens use.
bool drawableAtEveryWeight() {
    QFont font = QGuiApplication::font();
    for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
        font.setWeight(weight);
        if (!drawable(font))
            return false;
    }
    return true;
}

} // namespace

QString install() {
    static const QString family = [] {
        const QFont font = QGuiApplication::font();
        if (drawableAtEveryWeight())
            return drawingFamily(font, U'\u240A');
        for (const QString& file : candidateFiles()) {
            if (!QFile::exists(file))
                continue;
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty())
                continue;
            // Every text in the application's family falls back to it.
            QStringList used = font.families();
            used << font.family() << QFontInfo(font).family();
            used.removeDuplicates();
            for (const QString& name : used)
                QFont::insertSubstitution(name, families.first());
            if (drawableAtEveryWeight())
                return families.first();
        }
        return drawable(font) ? drawingFamily(font, U'\u240A') : QString();
    }();
    return family;
}

} // namespace tarvenik::ControlSymbols
