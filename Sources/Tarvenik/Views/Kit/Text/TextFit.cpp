#include "Tarvenik/Views/Kit/Text/TextFit.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvenik::textfit {

namespace {

Recorder& currentRecorder() {
    static Recorder recorder;
    return recorder;
}

// The texts, the room and both texts' widths in `font`.
DrawnText measured(const QWidget* widget, const QFont& font, const QString& shown, const QString& full,
                   qreal room) {
    const QFontMetricsF metrics(font);
    return DrawnText{
        widget, shown, full, room, metrics.horizontalAdvance(full), metrics.horizontalAdvance(shown)};
}

} // namespace

void setRecorder(Recorder recorder) {
    currentRecorder() = std::move(recorder);
}

bool recording() {
    return static_cast<bool>(currentRecorder());
}

void report(const QWidget* widget, const QFont& font, const QString& shown, const QString& full, qreal room) {
    if (!recording())
        return;
    currentRecorder()(measured(widget, font, shown, full, room));
}

void report(const QWidget* widget, const QFont& font, const QString& shown, const QString& full, qreal room,
            const QRectF& box, int flags) {
    if (!recording())
        return;
    DrawnText text = measured(widget, font, shown, full, room);
    text.font = font;
    text.box = box;
    text.flags = flags;
    currentRecorder()(text);
}

void reportAt(const QWidget* widget, const QFont& font, const QString& shown, const QString& full, qreal room,
              const QPointF& baseline, const QRectF& box) {
    if (!recording())
        return;
    DrawnText text = measured(widget, font, shown, full, room);
    text.font = font;
    text.box = box;
    text.atBaseline = true;
    text.baseline = baseline;
    currentRecorder()(text);
}

void reportInside(const QWidget* widget, const QFont& font, const QString& shown, const QString& full,
                  const QRectF& line, qreal room, const QPainterPath& shape) {
    if (!recording())
        return;
    const QFontMetricsF metrics(font);
    const qreal shownWidth = metrics.horizontalAdvance(shown);
    // As drawText places a single line centred both ways: its baseline below the line box's top
    // by the ascent, the box centred in `line`.
    const QPointF origin(line.center().x() - shownWidth / 2,
                         line.center().y() - metrics.height() / 2 + metrics.ascent());
    const QRectF ink = metrics.tightBoundingRect(shown).translated(origin);
    currentRecorder()(
        DrawnText{widget, shown, full, room, metrics.horizontalAdvance(full), shownWidth, ink, shape});
}

QString fit(const QFont& font, const QString& full, Qt::TextElideMode mode, qreal room) {
    const QFontMetricsF metrics(font);
    // Less than a pixel past the box is the advance's last fraction (the glyph's own margin,
    // where no ink is): cutting a whole word for it would hide what the user can read.
    if (metrics.horizontalAdvance(full) < room + 1)
        return full;
    // Qt measures the kept parts apart from the ellipsis; shaped together they can come out a
    // pixel or so wider. Ask again for less until the whole fits.
    QString shown = metrics.elidedText(full, mode, room);
    for (qreal target = room; !shown.isEmpty() && metrics.horizontalAdvance(shown) > room && target > 0;) {
        target -= std::max<qreal>(1, metrics.horizontalAdvance(shown) - room);
        shown = metrics.elidedText(full, mode, target);
    }
    return shown;
}

QString elide(const QWidget* widget, const QFont& font, const QString& full, Qt::TextElideMode mode,
              qreal room) {
    const QString shown = fit(font, full, mode, room);
    report(widget, font, shown, full, room);
    return shown;
}

QString elide(const QWidget* widget, const QFont& font, const QString& full, Qt::TextElideMode mode,
              const QRectF& box, int flags) {
    const QString shown = fit(font, full, mode, box.width());
    report(widget, font, shown, full, box.width(), box, flags);
    return shown;
}

namespace {

const QString ellipsis = QStringLiteral("…");

// The offsets of `text`'s grapheme boundaries, 0 and its length included.
std::vector<qsizetype> boundaries(const QString& text) {
    std::vector<qsizetype> at{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary())
        at.push_back(next);
    if (at.back() != text.size())
        at.push_back(text.size());
    return at;
}

} // namespace

int characterCount(const QString& text) {
    return static_cast<int>(boundaries(text).size()) - 1;
}

int keptCharacters(const QString& shown, const QString& full) {
    if (shown == full)
        return characterCount(full);
    QString kept = shown;
    kept.remove(ellipsis);
    return characterCount(kept.trimmed());
}

int leastWidth(const QFont& font, const QString& full, Qt::TextElideMode mode) {
    const std::vector<qsizetype> at = boundaries(full);
    const int count = static_cast<int>(at.size()) - 1;
    QString least = full;
    if (count > leastCharacters) {
        const auto head = [&](int n) { return full.left(at[static_cast<std::size_t>(n)]); };
        const auto tail = [&](int n) { return full.mid(at[static_cast<std::size_t>(count - n)]); };
        switch (mode) {
        case Qt::ElideLeft:
            least = ellipsis + tail(leastCharacters);
            break;
        case Qt::ElideMiddle:
            least = head(leastCharacters / 2) + ellipsis + tail(leastCharacters - leastCharacters / 2);
            break;
        default:
            least = head(leastCharacters) + ellipsis;
            break;
        }
    }
    // One pixel over the exact width: fit() keeps whatever runs less than a pixel past its room.
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(least))) + 1;
}

} // namespace tarvenik::textfit
