#include "Tarvenik/Views/Kit/TextFit.h"

#include <QFontMetricsF>

#include <algorithm>

namespace tarvenik::textfit {

namespace {

Recorder& currentRecorder() {
    static Recorder recorder;
    return recorder;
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
    const QFontMetricsF metrics(font);
    currentRecorder()(DrawnText{widget, shown, full, room, metrics.horizontalAdvance(full),
                                metrics.horizontalAdvance(shown)});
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

} // namespace tarvenik::textfit
