#pragma once

// Text that a widget draws into a box of its own choosing (a delegate's name column, a chip, the
// chart's centre) is reported here with the room it had, so the screenshot tool can list text
// that was cut although it would fit, that runs past its box, or whose ink leaves the shape it
// must stay inside (the chart's centre disk). Reporting costs one branch unless a recorder is
// installed; only the screenshot tool and tests install one.

#include <QFont>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

namespace tarvenik::textfit {

struct DrawnText {
    QPointer<const QWidget> widget;
    QString shown;       // as drawn
    QString full;        // what it stands for
    qreal room = 0;      // width available to it
    qreal fullWidth = 0; // the full text's width in the font it was drawn in
    qreal shownWidth = 0;
    QRectF ink;          // where the shown text's glyphs lie (widget coordinates); empty when unknown
    QPainterPath inside; // the shape they must stay inside; empty when there is none
    // How it was drawn, so its ink can be measured (widget coordinates): drawText(box, flags) or,
    // when `atBaseline`, drawText(baseline) with `box` what it is drawn in. Empty box: unknown.
    QFont font;
    QRectF box;
    int flags = 0;
    bool atBaseline = false;
    QPointF baseline;
};

using Recorder = std::function<void(const DrawnText&)>;

// Empty: reporting off.
void setRecorder(Recorder recorder);
bool recording();

// Records text drawn in `font` within `room` (device-independent pixels).
void report(const QWidget* widget, const QFont& font, const QString& shown, const QString& full, qreal room);

// Records text drawn with painter.drawText(box, flags, shown): its ink must stay inside `box`.
void report(const QWidget* widget, const QFont& font, const QString& shown, const QString& full, qreal room,
            const QRectF& box, int flags);

// Records text drawn with painter.drawText(baseline, shown) whose ink must stay inside `box`.
void reportAt(const QWidget* widget, const QFont& font, const QString& shown, const QString& full, qreal room,
              const QPointF& baseline, const QRectF& box);

// Records a one-line text drawn centred both ways in `line` (at most as wide as `room`) whose
// glyphs must stay inside `shape`, both in the widget's coordinates.
void reportInside(const QWidget* widget, const QFont& font, const QString& shown, const QString& full,
                  const QRectF& line, qreal room, const QPainterPath& shape);

// `full` elided to `room` by the font's exact (fractional) widths: text that fits, or runs
// less than a pixel past `room`, is never cut, and what is cut never ends up wider than `room`.
QString fit(const QFont& font, const QString& full, Qt::TextElideMode mode, qreal room);

// The same, reported.
QString elide(const QWidget* widget, const QFont& font, const QString& full, Qt::TextElideMode mode,
              qreal room);

// The same, for text drawn with drawText(box, flags): reported with the box its ink must stay in.
QString elide(const QWidget* widget, const QFont& font, const QString& full, Qt::TextElideMode mode,
              const QRectF& box, int flags);

// A name or path cut to fewer characters than this no longer tells items apart.
constexpr int leastCharacters = 4;

// The characters (graphemes) of `text`.
int characterCount(const QString& text);
// How many characters of `full` a cut `shown` still holds (all of them when it is not cut).
int keptCharacters(const QString& shown, const QString& full);
// The width `full` needs in `font` to keep at least `leastCharacters` of its characters when cut
// by `mode` (all of it when it is no longer), rounded up.
int leastWidth(const QFont& font, const QString& full, Qt::TextElideMode mode);

} // namespace tarvenik::textfit
