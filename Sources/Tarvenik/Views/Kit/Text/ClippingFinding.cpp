// How a finding reads in a test's failure and the screenshot tool's report: what is wrong, the
// text, the measures or the sides the ink leaves by, and where the widget is.

#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"

#include <QStringList>

namespace tarvenik::textfit {

// Turns one finding into a single line of text: the kind's phrase, the quoted text, the measures,
// then the widget's path and rectangle. check() also uses that line as its key for dropping
// duplicates, so two findings that read alike here become one, and a detail left out or rounded
// away no longer tells them apart.
QString Finding::describe() const {
    const QString what = kind == Kind::elidedThoughItFits ? QStringLiteral("elided although it fits")
                         : kind == Kind::tooFewCharacters
                             ? QStringLiteral("cut to fewer than %1 characters").arg(leastCharacters)
                         : kind == Kind::overflows       ? QStringLiteral("overflows")
                         : kind == Kind::outsideItsShape ? QStringLiteral("outside its shape")
                                                         : QStringLiteral("ink cut off");
    // Both go in with one arg() call, so a "%1" inside the shown text stays as it is.
    QString text = QStringLiteral("%1: \"%2\"").arg(what, shown);
    if (shown != full)
        text += QStringLiteral(" for \"%1\"").arg(full);
    // Only checkInk fills ink and clip; other kinds carry a needed and an available measure, which
    // are heights when wrapped text is too tall.
    if (kind == Kind::inkCut) {
        const auto span = [](qreal from, qreal to) {
            return QStringLiteral("%1..%2").arg(from, 0, 'f', 1).arg(to, 0, 'f', 1);
        };
        QStringList sides;
        // Compared without checkInk's slack: once the bottom edge has caused a finding, ink 0.6 px
        // past the left is named too, giving "below+left".
        if (ink.top() < clip.top())
            sides << QStringLiteral("above");
        if (ink.bottom() > clip.bottom())
            sides << QStringLiteral("below");
        if (ink.left() < clip.left())
            sides << QStringLiteral("left");
        if (ink.right() > clip.right())
            sides << QStringLiteral("right");
        text += QStringLiteral(" %1 (ink rows %2 columns %3, shown rows %4 columns %5) in %6")
                    .arg(sides.join(QLatin1Char('+')), span(ink.top(), ink.bottom()),
                         span(ink.left(), ink.right()), span(clip.top(), clip.bottom()),
                         span(clip.left(), clip.right()), where);
    } else
        text += QStringLiteral(" (%1 px, room %2 px) in %3")
                    .arg(width, 0, 'f', 1)
                    .arg(room, 0, 'f', 1)
                    .arg(where);
    // A text reported without a widget has a null rectangle and gets no position.
    if (place.isValid())
        text += QStringLiteral(" at %1,%2 %3x%4")
                    .arg(place.x())
                    .arg(place.y())
                    .arg(place.width())
                    .arg(place.height());
    return text;
}

} // namespace tarvenik::textfit
