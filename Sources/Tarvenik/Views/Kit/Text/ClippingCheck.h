#pragma once

// Finds text that a screen shows cut although it would fit, cut to fewer than
// textfit::leastCharacters of its characters (a name or path that no longer tells items apart),
// that runs past the box it was given (a sentence cut without an ellipsis), whose ink (the
// glyphs as rendered: an underscore below the descent, a tail, an overhang) leaves what it is
// drawn in, above, below or across, or that is painted outside the shape it must stay inside:
// the visible labels under a widget (QLabel, ElidedLabel), the texts of check boxes, radio
// buttons and push buttons (a button squeezed below its text slices it at both ends), and the
// texts painters report through TextFit while the widget is drawn. The screenshot tool runs it
// over every state it renders; tests use it on single widgets.

#include "Tarvenik/Views/Kit/Text/TextFit.h"

#include <QString>

#include <vector>

class QWidget;

namespace tarvenik::textfit {

struct Finding {
    enum class Kind { elidedThoughItFits, tooFewCharacters, overflows, outsideItsShape, inkCut };
    Kind kind = Kind::overflows;
    QString where; // the widget's class and its nearest named ancestors
    QRect place;   // the widget in the checked widget's coordinates
    QString shown;
    QString full;
    qreal width = 0; // the full text's width (overflows: the width it needs; outside: the ink's)
    qreal room = 0;  // the width it had (overflows: the width left visible; outside: the shape's
                     // width across the ink's height)
    QRectF ink;      // inkCut: where the glyphs lie and the part of what they are drawn in that
    QRectF clip;     // shows (the widget's coordinates)

    QString describe() const;
};

// Collects what painters report while it lives (one at a time).
class Recording {
public:
    Recording();
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    const std::vector<DrawnText>& texts() const { return texts_; }
    void clear() { texts_.clear(); }

private:
    std::vector<DrawnText> texts_;
};

// Where the glyphs of `text` lie, measured by rendering it as drawText(box, flags) (or at
// `baseline`) does at `ratio` device pixels per pixel: the inked rows and columns.
QRectF renderedInk(const QFont& font, const QString& text, const QRectF& box, int flags, qreal ratio);
QRectF renderedInkAt(const QFont& font, const QString& text, const QPointF& baseline, qreal ratio);

// Renders `root` (so its painters report) and checks it.
std::vector<Finding> check(QWidget& root);
// Checks the labels shown under `root` and the texts `drawn` (those of widgets under `root`).
std::vector<Finding> check(const QWidget& root, const std::vector<DrawnText>& drawn);

} // namespace tarvenik::textfit
