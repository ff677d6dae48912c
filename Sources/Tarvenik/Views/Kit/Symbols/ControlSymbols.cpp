/*
 * Makes sure the application font can draw the control pictures, the symbols from U+2400 on.
 * Installation first tests the current font at several weights, then tries known font files one by
 * one, and at last builds a TrueType font in memory. That font is made by turning small bitmaps
 * into square outlines, filling each required table as big-endian bytes and joining the tables
 * behind a directory. Whatever is loaded takes effect by joining the application font's family
 * list, so installation needs a running QGuiApplication.
 */
#include "Tarvenik/Views/Kit/Symbols/ControlSymbols.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QRect>
#include <QStringList>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <vector>

namespace tarvenik::ControlSymbols {

// The font of last resort: the control pictures drawn as their abbreviations in small square
// letters ("LF", "NUL"), made in memory when no font on the system has them.

namespace {

// Writes big-endian integers into a byte array.
struct Bytes {
    QByteArray data;
    void u8(int v) { data.append(static_cast<char>(v & 0xFF)); }
    // Negative values come out as their low 16 bits in two's complement: -200 is written as FF 38.
    void u16(int v) {
        u8(v >> 8);
        u8(v);
    }
    void u32(quint32 v) {
        u16(static_cast<int>(v >> 16));
        u16(static_cast<int>(v & 0xFFFF));
    }
    void pad() {
        while (data.size() % 4)
            u8(0);
    }
};

// The order is the mapping: an entry's index plus 0x2400 is its code point. "LF" at index 10 is
// U+240A, and "DEL" at index 33 is U+2421. Inserting an entry would shift all that follow.
constexpr const char* abbreviations[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",
                                         "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1",
                                         "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB",
                                         "ESC", "FS",  "GS",  "RS",  "US",  "SP",  "DEL"};

// Each character three cells wide and five high, top row first.
const char* cells(char c) {
    // Fifteen digits read in groups of three: 'L' is 100 100 100 100 111, a left stem and a foot.
    // Every character used in `abbreviations` has a case; one without would come out blank.
    switch (c) {
    case 'A':
        return "010101111101101";
    case 'B':
        return "110101110101110";
    case 'C':
        return "011100100100011";
    case 'D':
        return "110101101101110";
    case 'E':
        return "111100110100111";
    case 'F':
        return "111100110100100";
    case 'G':
        return "011100101101011";
    case 'H':
        return "101101111101101";
    case 'I':
        return "111010010010111";
    case 'K':
        return "101101110101101";
    case 'L':
        return "100100100100111";
    case 'M':
        return "101111111101101";
    case 'N':
        return "110101101101101";
    case 'O':
        return "010101101101010";
    case 'P':
        return "110101110100100";
    case 'Q':
        return "010101101110011";
    case 'R':
        return "110101110101101";
    case 'S':
        return "011100010001110";
    case 'T':
        return "111010010010010";
    case 'U':
        return "101101101101111";
    case 'V':
        return "101101101101010";
    case 'X':
        return "101101010101101";
    case 'Y':
        return "101101010010010";
    case '1':
        return "010110010010111";
    case '2':
        return "110001010100111";
    case '3':
        return "110001010001110";
    case '4':
        return "101101111001001";
    default:
        return "000000000000000";
    }
}

constexpr int cell = 100;    // font units: five cells about the height of a lower-case letter
constexpr int baseline = 20; // the letters' bottom above the baseline
// Free space left and right of each picture.
constexpr int margin = 110;

struct Glyph {
    QByteArray outline;
    int width = 0;
    int points = 0;
    int contours = 0;
};

// One contour per lit cell, clockwise.
Glyph glyphFor(const char* abbreviation) {
    std::vector<QRect> squares;
    int x = margin;
    for (const char* c = abbreviation; *c; ++c) {
        const char* lit = cells(*c);
        // Font coordinates grow upwards while the rows run from the top, hence 4 - row: the top
        // row's squares start at 20 + 400 = 420, the bottom row's at 20.
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                if (lit[row * 3 + column] == '1')
                    squares.emplace_back(x + column * cell, baseline + (4 - row) * cell, cell, cell);
        // Three cells for the letter and one for the gap after it.
        x += 4 * cell;
    }
    Glyph glyph;
    // Takes back the gap after the last letter and adds the right margin. For "LF", x ends at 910,
    // so the width is 920.
    glyph.width = x - cell + margin;
    glyph.contours = static_cast<int>(squares.size());
    glyph.points = 4 * glyph.contours;
    int xMin = 1 << 15, yMin = 1 << 15, xMax = -(1 << 15), yMax = -(1 << 15);
    for (const QRect& r : squares) {
        xMin = std::min(xMin, r.left());
        yMin = std::min(yMin, r.top());
        // Not QRect::right(), which is left + width - 1 and would be one unit short.
        xMax = std::max(xMax, r.left() + cell);
        yMax = std::max(yMax, r.top() + cell);
    }
    // The order is fixed by the TrueType glyph format: contour count, bounds, the last point of
    // each contour, instruction length, flags, then all x and after them all y coordinates.
    Bytes b;
    b.u16(glyph.contours);
    b.u16(xMin);
    b.u16(yMin);
    b.u16(xMax);
    b.u16(yMax);
    // Index of each contour's last point: 3, 7, 11 and so on.
    for (int i = 0; i < glyph.contours; ++i)
        b.u16(4 * i + 3);
    b.u16(0); // no instructions
    for (int i = 0; i < glyph.points; ++i)
        b.u8(0x01); // on the curve, coordinates as 16-bit deltas
    std::vector<std::pair<int, int>> corners;
    for (const QRect& r : squares) {
        // `t` is the lower edge here, as y grows upwards, so the corners go up, right and down,
        // which is clockwise.
        const int l = r.left(), t = r.top(), rr = l + cell, tt = t + cell;
        corners.insert(corners.end(), {{l, t}, {l, tt}, {rr, tt}, {rr, t}});
    }
    // Each coordinate is stored as the difference from the previous corner, running on across
    // contours. The first square of "LF", at (110, 420), gives x 110, 0, 100, 0 and y 420, 100, 0,
    // -100.
    int last = 0;
    for (const auto& corner : corners) {
        b.u16(corner.first - last);
        last = corner.first;
    }
    last = 0;
    for (const auto& corner : corners) {
        b.u16(corner.second - last);
        last = corner.second;
    }
    // Keeps the start of the next outline on a multiple of four in the joined glyph table.
    b.pad();
    glyph.outline = b.data;
    return glyph;
}

QByteArray nameTable(const QString& family) {
    // Family, style, full name and PostScript name, matching the ids below; the PostScript name
    // may not contain spaces.
    const QStringList strings{family, QStringLiteral("Regular"), family, QString(family).remove(u' ')};
    const int ids[] = {1, 2, 4, 6};
    Bytes b, text;
    b.u16(0);
    b.u16(static_cast<int>(strings.size()));
    // Where the strings begin: a header of 6 bytes and four records of 12 give 54.
    b.u16(6 + 12 * static_cast<int>(strings.size()));
    for (int i = 0; i < strings.size(); ++i) {
        const int offset = static_cast<int>(text.data.size());
        for (const QChar c : strings[i])
            text.u16(c.unicode());
        // Windows platform, Unicode encoding, US English; the strings are therefore UTF-16 in
        // big-endian order.
        b.u16(3);
        b.u16(1);
        b.u16(0x409);
        b.u16(ids[i]);
        b.u16(static_cast<int>(text.data.size()) - offset);
        // Counted from the start of the string area, which is why the strings are gathered apart
        // and appended last.
        b.u16(offset);
    }
    return b.data + text.data;
}

} // namespace

QByteArray lastResortFont(const QString& family) {
    // Glyph 0 is reserved for missing characters. It has no outline here, and it moves the
    // pictures to glyphs 1 to 34.
    std::vector<Glyph> glyphs{Glyph{{}, 500, 0, 0}};
    for (const char* abbreviation : abbreviations)
        glyphs.push_back(glyphFor(abbreviation));
    const int count = static_cast<int>(glyphs.size());
    int maxPoints = 0, maxContours = 0, maxWidth = 0;
    for (const Glyph& g : glyphs) {
        maxPoints = std::max(maxPoints, g.points);
        maxContours = std::max(maxContours, g.contours);
        maxWidth = std::max(maxWidth, g.width);
    }
    std::map<QByteArray, QByteArray> tables;
    Bytes glyf, loca;
    // Each entry is the start of a glyph's outline, and the next entry is its end. Glyph 0 gets
    // two equal offsets, which means no outline.
    for (const Glyph& g : glyphs) {
        loca.u32(static_cast<quint32>(glyf.data.size()));
        glyf.data += g.outline;
    }
    // The closing entry gives the last glyph its end, so there is one more offset than there are
    // glyphs.
    loca.u32(static_cast<quint32>(glyf.data.size()));
    tables["glyf"] = glyf.data;
    tables["loca"] = loca.data;
    Bytes head;
    head.u32(0x00010000);
    head.u32(0x00010000);
    head.u32(0);
    head.u32(0x5F0F3CF5);
    head.u16(0x000B);
    // Units per em: the letters, five cells of 100 units, are half an em high.
    head.u16(1000);
    for (int i = 0; i < 4; ++i)
        head.u32(0); // created, modified
    head.u16(0);
    head.u16(0);
    head.u16(maxWidth);
    head.u16(baseline + 5 * cell);
    head.u16(0);
    head.u16(8);
    head.u16(2);
    // Must agree with the 32-bit offsets written to "loca".
    head.u16(1); // long offsets
    head.u16(0);
    tables["head"] = head.data;
    Bytes hhea;
    hhea.u32(0x00010000);
    hhea.u16(800);
    hhea.u16(-200);
    hhea.u16(0);
    hhea.u16(maxWidth);
    hhea.u16(0);
    hhea.u16(0);
    hhea.u16(maxWidth);
    hhea.u16(1);
    hhea.u16(0);
    hhea.u16(0);
    for (int i = 0; i < 4; ++i)
        hhea.u16(0);
    hhea.u16(0);
    // One width entry per glyph, as the "hmtx" loop below writes them.
    hhea.u16(count);
    tables["hhea"] = hhea.data;
    Bytes hmtx;
    for (const Glyph& g : glyphs) {
        hmtx.u16(g.width);
        // The left bearing equals the outline's smallest x, because the first letter of every
        // abbreviation lights its left column.
        hmtx.u16(g.points ? margin : 0);
    }
    tables["hmtx"] = hmtx.data;
    Bytes maxp;
    maxp.u32(0x00010000);
    maxp.u16(count);
    maxp.u16(maxPoints);
    maxp.u16(maxContours);
    maxp.u16(0);
    maxp.u16(0);
    maxp.u16(2);
    for (int i = 0; i < 8; ++i)
        maxp.u16(0);
    tables["maxp"] = maxp.data;
    // One segment for the pictures, the closing one.
    Bytes cmap;
    cmap.u16(0);
    cmap.u16(1);
    cmap.u16(3);
    cmap.u16(1);
    cmap.u32(12);
    // The last code is inclusive and glyph 0 has no code, hence minus 2: 35 glyphs end at 0x2421.
    const int first = 0x2400, lastCode = 0x2400 + count - 2;
    cmap.u16(4);
    // Length of this subtable in bytes: 16 fixed ones and 8 for each of the two segments.
    cmap.u16(16 + 8 * 2);
    cmap.u16(0);
    cmap.u16(4); // two segments
    cmap.u16(4);
    cmap.u16(1);
    cmap.u16(0);
    cmap.u16(lastCode);
    cmap.u16(0xFFFF);
    cmap.u16(0);
    cmap.u16(first);
    cmap.u16(0xFFFF);
    // Added to a code modulo 65536 to give its glyph: 0x240A + 0xDC01 wraps to 11, the glyph of
    // "LF". The closing segment's delta of 1 likewise turns 0xFFFF into glyph 0.
    cmap.u16((1 - first) & 0xFFFF);
    cmap.u16(1);
    cmap.u16(0);
    cmap.u16(0);
    tables["cmap"] = cmap.data;
    Bytes os2;
    os2.u16(1);
    os2.u16(maxWidth / 2);
    os2.u16(400);
    os2.u16(5);
    os2.u16(0);
    for (int i = 0; i < 8; ++i)
        os2.u16(0); // sub- and superscripts
    os2.u16(50);
    os2.u16(250);
    os2.u16(0);
    for (int i = 0; i < 10; ++i)
        os2.u8(0); // panose
    for (int i = 0; i < 4; ++i)
        os2.u32(0);
    os2.data.append("TRVK", 4);
    os2.u16(0x40);
    os2.u16(first);
    os2.u16(lastCode);
    os2.u16(800);
    os2.u16(-200);
    os2.u16(0);
    os2.u16(800);
    // Positive, unlike the typographic descender above: this field measures downwards.
    os2.u16(200);
    os2.u32(1);
    os2.u32(0);
    tables["OS/2"] = os2.data;
    Bytes post;
    // Version 3 of this table carries no glyph names.
    post.u32(0x00030000);
    post.u32(0);
    post.u16(-100);
    post.u16(50);
    for (int i = 0; i < 5; ++i)
        post.u32(0);
    tables["post"] = post.data;
    tables["name"] = nameTable(family);

    Bytes font;
    const int n = static_cast<int>(tables.size());
    font.u32(0x00010000);
    font.u16(n);
    // These search fields depend on the table count: the largest power of two not above it, times
    // 16, its exponent, and the remainder. With ten tables they are 128, 3 and 32; they need
    // changing if the count leaves the range 8 to 15.
    font.u16(128); // 8 tables: 16 × 8
    font.u16(3);
    font.u16(n * 16 - 128);
    // The tables start behind the directory, at 12 + 160 = 172 with ten of them.
    int offset = 12 + 16 * n;
    // The map's byte order gives the sorted tags a font directory requires, with "OS/2" ahead of
    // the lower-case ones.
    for (const auto& [tag, table] : tables) {
        quint32 sum = 0;
        QByteArray padded = table;
        while (padded.size() % 4)
            padded.append('\0');
        // The checksum adds the padded table as big-endian 32-bit words and wraps on overflow.
        for (qsizetype i = 0; i < padded.size(); i += 4)
            sum += qFromBigEndian<quint32>(padded.constData() + i);
        font.data.append(tag);
        font.u32(sum);
        font.u32(static_cast<quint32>(offset));
        // The length excludes the padding, while the next offset includes it.
        font.u32(static_cast<quint32>(table.size()));
        offset += static_cast<int>(padded.size());
    }
    // Same order and same padding as in the loop above, or the offsets written there would point
    // to the wrong bytes. Padding the whole font works because the directory's own size is a
    // multiple of four.
    for (const auto& [tag, table] : tables) {
        font.data += table;
        font.pad();
    }
    return font.data;
}

namespace {

// The family of the first glyph run that draws `symbol` with a real glyph, or empty.
QString drawingFamily(const QFont& font, char32_t symbol) {
    // Lays out the one character as real text, so the families Qt falls back to are taken into
    // account as well.
    QTextLayout layout(QString::fromUcs4(&symbol, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        // Glyph 0 is the font's missing-character box, so a run that contains it does not count as
        // drawing the symbol.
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

QFont withFurtherFamily(const QFont& font, const QString& family) {
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    // A generic name ("Sans Serif", the application font where the desktop sets none) is no family
    // of the font database, so a further family would be matched before it: the family it resolves
    // to takes its place.
    families.first() = QFontInfo(font).family();
    // Last in the list, so it serves only characters the families before it lack.
    families << family;
    QFont further = font;
    further.setFamilies(families);
    return further;
}

bool drawable(const QFont& font, char32_t symbol) {
    return !drawingFamily(font, symbol).isEmpty();
}

namespace {

// Whether the application font draws the symbols at every weight the screens use.
bool drawableAtEveryWeight() {
    QFont font = QGuiApplication::font();
    // Each weight is tested by itself, because the fallback may find a different face for it.
    for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
        font.setWeight(weight);
        if (!drawable(font))
            return false;
    }
    return true;
}

} // namespace

QString install() {
    // Runs once, on the first call; later calls return the stored family and do not look at the
    // application font again.
    static const QString family = [] {
        if (drawableAtEveryWeight())
            return drawingFamily(QGuiApplication::font(), U'\u240A');
        // A font loaded from a file or from data is no fallback of the others: it becomes a
        // further family of the application font, which every screen's font starts from.
        auto add = [](const QString& loaded) {
            // The font is changed before the test, so a family that fails it stays in the list and
            // the next candidate goes behind it.
            QGuiApplication::setFont(withFurtherFamily(QGuiApplication::font(), loaded));
            return drawableAtEveryWeight();
        };
        for (const QString& file : candidateFiles()) {
            if (!QFile::exists(file))
                continue;
            // A negative id means the file could not be loaded; it then yields no families and the
            // loop goes on.
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty() && add(families.first()))
                return families.first();
        }
        // None on the system: the pictures as their abbreviations, made here.
        const QString lastResort = QStringLiteral("Tarvenik Control Pictures");
        // The family is added only if the data loaded, since `&&` stops at a negative id.
        if (QFontDatabase::addApplicationFontFromData(lastResortFont(lastResort)) >= 0 && add(lastResort))
            return lastResort;
        // Reached when no candidate passed at every weight: the answer is the family that draws
        // the line feed picture at the application font's own weight, or empty.
        return drawingFamily(QGuiApplication::font(), U'\u240A');
    }();
    return family;
}

} // namespace tarvenik::ControlSymbols
