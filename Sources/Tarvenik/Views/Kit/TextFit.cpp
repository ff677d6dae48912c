#include "Tarvenik/Views/Kit/TextFit.h"

#include <QFontMetricsF>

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

QString elide(const QWidget* widget, const QFont& font, const QString& full, Qt::TextElideMode mode, qreal room) {
    const QFontMetricsF metrics(font);
    const QString shown = metrics.horizontalAdvance(full) <= room ? full : metrics.elidedText(full, mode, room);
    report(widget, font, shown, full, room);
    return shown;
}

} // namespace tarvenik::textfit
