/*
 * Draws named symbols from an icon font, as one glyph or as two laid over each other. A name is
 * found in a sorted table by binary search, and its row tells draw() which code points to paint,
 * at what scale and in which colour. Pixmaps and both kinds of icon go through draw(), so a change
 * there reaches them all. The font is loaded once, on the first request for its family, and
 * without it draw() paints nothing.
 */
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"

#include "Tarvenik/Views/Kit/Symbols/ControlSymbols.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tarvenik {

namespace {

// The base layer of the disc rows, painted in the symbol's colour under a white glyph.
constexpr char32_t circleGlyph = 0xEF4A;

// Sorted by name for the binary search.
constexpr std::array rows = std::to_array<SymbolRow>({
    {"app", SymbolDraw::glyph, 0xE5C3, 0, 1.0, 0.0},
    {"app.badge", SymbolDraw::glyph, 0xE5C3, 0, 1.0, 0.0},
    {"archivebox", SymbolDraw::glyph, 0xE149, 0, 1.0, 0.0},
    {"arrow.clockwise", SymbolDraw::glyph, 0xE5D5, 0, 1.0, 0.0},
    {"arrow.down.circle", SymbolDraw::glyph, 0xF181, 0, 1.0, 0.0},
    {"arrow.triangle.2.circlepath", SymbolDraw::glyph, 0xE86A, 0, 1.0, 0.0},
    {"arrow.up.circle.fill", SymbolDraw::disc, 0xEF4A, 0xE5D8, 0.6, 0.0},
    {"arrow.uturn.backward.circle.fill", SymbolDraw::disc, 0xEF4A, 0xE166, 0.6, 0.0},
    {"cable.connector", SymbolDraw::glyph, 0xEFE6, 0, 1.0, 0.0},
    {"chart.pie", SymbolDraw::glyph, 0xF044, 0, 1.0, 0.0},
    {"checkmark.circle", SymbolDraw::glyph, 0xE92D, 0, 1.0, 0.0},
    {"checkmark.circle.fill", SymbolDraw::glyph, 0xE86C, 0, 1.0, 0.0},
    {"checkmark.seal.fill", SymbolDraw::glyph, 0xEF76, 0, 1.0, 0.0},
    {"checkmark.square.fill", SymbolDraw::glyph, 0xE834, 0, 1.0, 0.0},
    {"chevron.left.forwardslash.chevron.right", SymbolDraw::glyph, 0xE86F, 0, 1.0, 0.0},
    {"chevron.right", SymbolDraw::glyph, 0xE5CC, 0, 1.0, 0.0},
    {"chevron.up", SymbolDraw::glyph, 0xE5CE, 0, 1.0, 0.0},
    {"circle.circle", SymbolDraw::glyph, 0xE39E, 0, 1.0, 0.0},
    {"clock", SymbolDraw::glyph, 0xE8B5, 0, 1.0, 0.0},
    {"curlybraces", SymbolDraw::glyph, 0xEAD3, 0, 1.0, 0.0},
    {"cursorarrow.click", SymbolDraw::glyph, 0xE762, 0, 1.0, 0.0},
    {"doc", SymbolDraw::glyph, 0xE24D, 0, 1.0, 0.0},
    {"doc.text", SymbolDraw::glyph, 0xE873, 0, 1.0, 0.0},
    {"ellipsis", SymbolDraw::glyph, 0xE5D3, 0, 1.0, 0.0},
    {"exclamationmark.triangle.fill", SymbolDraw::glyph, 0xE002, 0, 1.0, 0.0},
    {"externaldrive.fill", SymbolDraw::glyph, 0xE1E0, 0, 1.0, 0.0},
    {"eye.slash", SymbolDraw::glyph, 0xE8F5, 0, 1.0, 0.0},
    {"film", SymbolDraw::glyph, 0xE54D, 0, 1.0, 0.0},
    {"folder", SymbolDraw::glyph, 0xE2C7, 0, 1.0, 0.0},
    {"folder.badge.plus", SymbolDraw::glyph, 0xE2CC, 0, 1.0, 0.0},
    {"folder.fill", SymbolDraw::glyph, 0xE2C7, 0, 1.0, 0.0},
    {"gamecontroller", SymbolDraw::glyph, 0xEA28, 0, 1.0, 0.0},
    {"gearshape", SymbolDraw::glyph, 0xE8B8, 0, 1.0, 0.0},
    {"gearshape.2", SymbolDraw::glyph, 0xF10C, 0, 1.0, 0.0},
    {"hammer", SymbolDraw::glyph, 0xEA59, 0, 1.0, 0.0},
    {"hand.tap", SymbolDraw::glyph, 0xE913, 0, 1.0, 0.0},
    {"house", SymbolDraw::glyph, 0xE88A, 0, 1.0, 0.0},
    {"house.fill", SymbolDraw::glyph, 0xE88A, 0, 1.0, 0.0},
    {"icloud", SymbolDraw::glyph, 0xE2C2, 0, 1.0, 0.0},
    {"internaldrive", SymbolDraw::glyph, 0xE1DB, 0, 1.0, 0.0},
    {"internaldrive.fill", SymbolDraw::glyph, 0xE1DB, 0, 1.0, 0.0},
    {"iphone", SymbolDraw::glyph, 0xE325, 0, 1.0, 0.0},
    {"line.3.horizontal.decrease.circle", SymbolDraw::layeredSameColour, 0xE836, 0xE152, 0.6, 0.0},
    {"line.3.horizontal.decrease.circle.fill", SymbolDraw::disc, 0xEF4A, 0xE152, 0.6, 0.0},
    {"link", SymbolDraw::glyph, 0xE157, 0, 1.0, 0.0},
    {"list.bullet", SymbolDraw::glyph, 0xE241, 0, 1.0, 0.0},
    {"list.bullet.indent", SymbolDraw::glyph, 0xE97A, 0, 1.0, 0.0},
    {"list.bullet.rectangle", SymbolDraw::glyph, 0xE0EE, 0, 1.0, 0.0},
    {"lock", SymbolDraw::glyph, 0xE899, 0, 1.0, 0.0},
    {"lock.circle.fill", SymbolDraw::disc, 0xEF4A, 0xE897, 0.6, 0.0},
    {"lock.fill", SymbolDraw::glyph, 0xE897, 0, 1.0, 0.0},
    {"lock.shield", SymbolDraw::glyph, 0xE32A, 0, 1.0, 0.0},
    {"lock.shield.fill", SymbolDraw::layeredWhite, 0xE9E0, 0xE897, 0.5, -0.02},
    {"magnifyingglass", SymbolDraw::glyph, 0xE8B6, 0, 1.0, 0.0},
    {"minus.square.fill", SymbolDraw::glyph, 0xE909, 0, 1.0, 0.0},
    {"music.note", SymbolDraw::glyph, 0xE405, 0, 1.0, 0.0},
    {"person.crop.circle", SymbolDraw::glyph, 0xE853, 0, 1.0, 0.0},
    {"photo", SymbolDraw::glyph, 0xE410, 0, 1.0, 0.0},
    {"plus", SymbolDraw::glyph, 0xE145, 0, 1.0, 0.0},
    {"plus.circle.fill", SymbolDraw::disc, 0xEF4A, 0xE145, 0.6, 0.0},
    {"plusminus.circle", SymbolDraw::glyph, 0xEB7D, 0, 1.0, 0.0},
    {"power", SymbolDraw::glyph, 0xE8AC, 0, 1.0, 0.0},
    {"questionmark.folder", SymbolDraw::layeredWhite, 0xE2C7, 0xEB8B, 0.5, 0.04},
    {"shippingbox", SymbolDraw::glyph, 0xE1A1, 0, 1.0, 0.0},
    {"sparkles", SymbolDraw::glyph, 0xE65F, 0, 1.0, 0.0},
    {"square", SymbolDraw::glyph, 0xE835, 0, 1.0, 0.0},
    {"square.grid.3x3.fill", SymbolDraw::glyph, 0xE5C3, 0, 1.0, 0.0},
    {"terminal", SymbolDraw::glyph, 0xEB8E, 0, 1.0, 0.0},
    {"text.magnifyingglass", SymbolDraw::glyph, 0xF02F, 0, 1.0, 0.0},
    {"trash", SymbolDraw::glyph, 0xE92E, 0, 1.0, 0.0},
    {"trash.circle.fill", SymbolDraw::disc, 0xEF4A, 0xE872, 0.6, 0.0},
    {"trash.fill", SymbolDraw::glyph, 0xE872, 0, 1.0, 0.0},
    {"tray.full", SymbolDraw::glyph, 0xE97F, 0, 1.0, 0.0},
    {"xmark", SymbolDraw::glyph, 0xE5CD, 0, 1.0, 0.0},
    {"xmark.circle.fill", SymbolDraw::glyph, 0xE5C9, 0, 1.0, 0.0},
});

// The comparison is strict, so a duplicate name fails as well as a misplaced one. A name sorts
// before its own extensions: "gearshape" comes before "gearshape.2".
constexpr bool sortedByName() {
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (!(rows[i - 1].name < rows[i].name))
            return false;
    return true;
}
// Stops the build when a row is added out of order, since find() could then miss names that are in
// the table.
static_assert(sortedByName());

// Leaves its font and pen set on the painter; draw() wraps the calls in save() and restore().
void drawGlyph(QPainter& painter, const QRectF& rect, char32_t glyph, const QColor& colour,
               const QString& family) {
    QFont font(family);
    // The glyph's size follows the shorter side, rounded to whole pixels: 9.6 gives 10. The lower
    // bound of 1 is needed because QFont refuses a pixel size of zero.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(rect.width(), rect.height())))));
    // Without this, a code point the icon font lacks could be drawn from some unrelated font.
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
}

} // namespace

namespace Symbols {

// The span views a constant table, so it stays valid for the life of the process.
std::span<const SymbolRow> table() {
    return rows;
}

// Returns a pointer into the table, which the caller must not free, or null for an unknown name.
const SymbolRow* find(std::string_view name) {
    auto found = std::lower_bound(rows.begin(), rows.end(), name,
                                  [](const SymbolRow& row, std::string_view key) { return row.name < key; });
    // lower_bound gives the first row not less than the name, which needn't be a match: "fold"
    // lands on "folder", and the equality test turns that into null.
    return found != rows.end() && found->name == name ? &*found : nullptr;
}

QString fontFamily() {
    // The static runs the loading once, and a failure is remembered too: the empty family is
    // returned from then on, with no second attempt.
    static const QString family = [] {
        // Every entry point loads the screens' fonts here: names' control pictures need one too.
        ControlSymbols::install();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
        // addApplicationFont() returns -1 when the file can't be loaded, and that becomes an empty
        // list and then an empty name.
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

void draw(QPainter& painter, const QRectF& rect, std::string_view name, const QColor& colour) {
    const SymbolRow* row = find(name);
    const QString family = fontFamily();
    // An unknown name, an absent font or an empty rectangle draws nothing and reports nothing.
    // This comes before save(), so the early return leaves the painter's state balanced.
    if (!row || family.isEmpty() || rect.isEmpty())
        return;
    const double side = std::min(rect.width(), rect.height());
    // The largest square centred in the rectangle: 20 by 10 at the origin gives a side of 10
    // starting at x = 5, y = 0.
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disc is the full-size circle with a smaller white glyph at its centre: a side of 20 with a
    // scale of 0.6 gives a glyph of 12, placed 4 in from each edge. The row's vertical offset
    // isn't used here.
    if (row->draw == SymbolDraw::disc) {
        drawGlyph(painter, square, circleGlyph, colour, family);
        const double inner = side * row->secondScale;
        drawGlyph(painter,
                  QRectF(square.center().x() - inner / 2, square.center().y() - inner / 2, inner, inner),
                  row->first == circleGlyph ? row->second : row->first, Qt::white, family);
    } else {
        drawGlyph(painter, square, row->first, colour, family);
        // A second code point of 0 means the symbol has one layer.
        if (row->second) {
            const double inner = side * row->secondScale;
            // The offset is a share of the side, so it grows with the symbol, and positive values
            // move down. For "questionmark.folder" at a side of 100, the second glyph is 50 wide
            // and its centre lies 4 below the middle.
            const QPointF centre = square.center() + QPointF(0, side * row->secondOffsetY);
            // The second layer is white for layeredWhite, to stand out against the first;
            // otherwise it takes the symbol's own colour.
            drawGlyph(painter, QRectF(centre.x() - inner / 2, centre.y() - inner / 2, inner, inner),
                      row->second, row->draw == SymbolDraw::layeredWhite ? QColor(Qt::white) : colour,
                      family);
        }
    }
    painter.restore();
}

QPixmap pixmap(std::string_view name, double size, const QColor& colour, double devicePixelRatio) {
    // A ratio of zero or less means the application's own, which needs a living QGuiApplication.
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : qGuiApp->devicePixelRatio();
    // Rounded up to whole device pixels: a size of 13 at a ratio of 1.25 is 16.25, so the image is
    // 17 wide.
    const int side = std::max(1, static_cast<int>(std::ceil(size * ratio)));
    QPixmap image(side, side);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is changed further and returned.
        QPainter painter(&image);
        draw(painter, QRectF(0, 0, side, side), name, colour);
    }
    // Set only after drawing, because the rectangle above is in device pixels; set earlier, it
    // would make the painter scale the symbol a second time.
    image.setDevicePixelRatio(ratio);
    return image;
}

// Holds a single pixmap made for this size, unlike scalableIcon(), which draws afresh for the
// frame it is given. An unknown name gives a null icon, which callers can test for.
QIcon icon(std::string_view name, double size, const QColor& colour) {
    if (!find(name))
        return QIcon();
    return QIcon(pixmap(name, size, colour));
}

namespace {

// Keeps what is needed to draw the symbol instead of finished pixels, so the glyph stays sharp at
// whatever size QIcon asks for.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(std::string_view name, double share, QColor colour)
        : name_(name), share_(share), colour_(std::move(colour)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The share applies to the frame's shorter side: 0.8125 in a 32-pixel frame gives 26.
        const double side = std::min(rect.width(), rect.height()) * share_;
        // QRect::center() names a whole pixel, and the added 0.5 takes its middle: a 17-pixel
        // frame at 0 gives 8, so the glyph centres on 8.5.
        const QRectF glyph(rect.center().x() + 0.5 - side / 2, rect.center().y() + 0.5 - side / 2, side,
                           side);
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.5);
        draw(*painter, glyph, name_, colour_);
        painter->restore();
    }
    // Goes through paint() on a transparent image, so the pixmap has the same placement and
    // disabled look as direct painting.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paint(&painter, QRect(QPoint(), size), mode, state);
        }
        return QPixmap::fromImage(image);
    }
    // QIcon calls this when a shared icon has to be detached, and the new engine belongs to the
    // caller.
    QIconEngine* clone() const override { return new SymbolIconEngine(name_, share_, colour_); }

private:
    // An own copy of the characters, as the view passed in may not outlive the icon.
    std::string name_;
    double share_;
    QColor colour_;
};

} // namespace

QIcon scalableIcon(std::string_view name, double share, const QColor& colour) {
    if (!find(name) || share <= 0)
        return QIcon();
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new SymbolIconEngine(name, share, colour));
}

} // namespace Symbols

} // namespace tarvenik
