/*
 * Paints a ring that fills to a known fraction or, without one, turns an arc of fixed length, with
 * the figures in its hole. setFraction() and setBytesText() store what to show and ask for a
 * repaint, and paintEvent() draws from that state alone. updateSpin() alone starts and stops the
 * turning; it runs when a fraction appears or goes away and when the widget is shown. Assistive
 * tools read the same state as the painting.
 */
#include "Tarvenik/Views/Scanning/ScanProgressRing.h"

#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Kit/Access/AccessibleFactory.h"
#include "Tarvenik/Views/Kit/Access/AccessibleProgress.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QVariantAnimation>

#include <array>
#include <cmath>

namespace tarvenik {

namespace {

// Read as a progress bar whose description is the walked size; its name is the screen's title.
QAccessibleInterface* ringInterface(const QString&, QObject* object) {
    // The values are handed over as functions, so each reading gets the ring's state at that
    // moment. An object of another class gets null instead of a progress interface.
    if (auto* ring = qobject_cast<ScanProgressRing*>(object))
        return AccessibleProgress::make(
            ring, {[ring] { return ring->fraction(); }, [ring] { return ring->bytesText(); }});
    return nullptr;
}

} // namespace

ScanProgressRing::ScanProgressRing(QWidget* parent) : QWidget(parent) {
    installAccessibleFactory<&ringInterface>();
    setFixedSize(side, side);
}

QConicalGradient ScanProgressRing::rainbow(QPointF centre, double startDegrees) {
    // Red stands at both ends, so the colours meet without a seam where the circle closes.
    const std::array<QColor, 9> colours{Theme::red(),    Theme::orange(), Theme::yellow(),
                                        Theme::green(),  Theme::teal(),   Theme::blue(),
                                        Theme::purple(), Theme::pink(),   Theme::red()};
    // Qt measures counter-clockwise from 3 o'clock.
    QConicalGradient gradient(centre, 90.0 - startDegrees);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Stops run counter-clockwise, so each clockwise place is mirrored: orange, at 1/8 of the
        // way round, goes to stop 0.875.
        const double clockwise = static_cast<double>(i) / (colours.size() - 1);
        gradient.setColorAt(1.0 - clockwise, colours[i]);
    }
    return gradient;
}

void ScanProgressRing::setFraction(std::optional<double> fraction) {
    // Only gaining or losing a fraction counts as a change of mode; going from 0.2 to 0.3 leaves
    // the spin alone.
    const bool modeChanged = fraction.has_value() != fraction_.has_value();
    fraction_ = fraction;
    if (modeChanged)
        updateSpin();
    if (!fraction) {
        update();
        return;
    }
    // The earlier growth must stop first, or two animations would write `shown_` in turn.
    if (grow_)
        grow_->stop();
    // Starts from what is on screen, even in the middle of a move: from 0.2 to 0.6, the value at t
    // = 0.5 is 0.4.
    const double from = shown_, to = *fraction;
    grow_ = Anim::run(this, ChangeAnimation::easeOut(0.3), [this, from, to](double t) {
        shown_ = from + (to - from) * t;
        update();
    });
}

void ScanProgressRing::setBytesText(const QString& text) {
    if (text == bytes_)
        return;
    bytes_ = text;
    update();
}

bool ScanProgressRing::isSpinning() const {
    return spin_ && spin_->state() == QAbstractAnimation::Running;
}

std::optional<QString> ScanProgressRing::percentText() const {
    if (!fraction_)
        return std::nullopt;
    const QLocale locale;
    // Rounds to a whole percent, so 0.456 gives 46. It uses the stored fraction, not `shown_`, so
    // the figure is at its target while the arc still grows towards it.
    return Format::percentText(locale.toString(std::floor(*fraction_ * 100 + 0.5), 'f', 0));
}

// A ring without a fraction cannot start turning while hidden, so the check is made again here.
void ScanProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateSpin();
}

void ScanProgressRing::updateSpin() {
    // Back to the top, so that a filled arc starts at 12 o'clock wherever the spin had got to.
    rotation_ = 0;
    const bool spinning = !fraction_ && Anim::enabled() && isVisible();
    if (!spinning) {
        if (spin_)
            spin_->stop();
        update();
        return;
    }
    // A turn that is already running goes on, so there are never two of them setting `rotation_`.
    if (isSpinning())
        return;
    auto* turn = new QVariantAnimation(this);
    turn->setStartValue(0.0);
    turn->setEndValue(360.0);
    turn->setDuration(spinPeriodMs);
    turn->setLoopCount(-1);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        rotation_ = value.toDouble();
        update();
    });
    spin_ = turn;
    // Stopping the animation also deletes it, which is why each new spin makes its own.
    turn->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScanProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // A pen is centred on its path, so half its width would fall outside the widget without this
    // inset.
    const double inset = lineWidth / 2;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(Theme::quaternaryLabel(pal), lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);

    // The cap at 0.99 keeps the drawn arc just short of a full circle, even when the figure says
    // 100.
    const double length = fraction_ ? std::clamp(shown_, 0.0, 0.99) : spinArc;
    if (length > 0) {
        QPen arc(QBrush(rainbow(circle.center(), rotation_)), lineWidth, Qt::SolidLine, Qt::RoundCap);
        arc.setMiterLimit(10);
        painter.setPen(arc);
        painter.setBrush(Qt::NoBrush);
        // Qt takes sixteenths of a degree, counter-clockwise from 3 o'clock. Unrotated, the start
        // is 90 × 16 = 1440, the top; a length of 0.25 gives a span of -1440, a quarter turn
        // clockwise.
        const int start = static_cast<int>(std::lround((90.0 - rotation_) * 16));
        const int span = -static_cast<int>(std::lround(length * 360 * 16));
        painter.drawArc(circle, start, span);
    }

    // The centre: percentage over the walked size, or the size alone, inside the ring's hole.
    const double hole = circle.width() - lineWidth;
    // A figure wider than the hole (a large desktop font) shrinks to it rather than run onto the ring.
    auto fitted = [hole](QFont font, const QString& text) {
        const double width = QFontMetricsF(font).horizontalAdvance(text);
        const int pixels = font.pixelSize();
        // Scales by the overshoot and rounds down so the text stays within the hole: 40 pixels
        // measuring 200 across in a hole of 150 become 30. The result never drops below 1, as Qt
        // refuses a pixel size of 0.
        if (width > hole && pixels > 1)
            font.setPixelSize(std::max(1, static_cast<int>(std::floor(pixels * hole / width))));
        return font;
    };
    QFont big = TextStyles::font(TextStyle::largeTitle, QFont::Bold);
    QFont sizeFont = TextStyles::font(TextStyle::headline);
    if (const std::optional<QString> percent = percentText()) {
        big.setPixelSize(std::max(1, static_cast<int>(std::lround(40 * TextStyles::scale()))));
        big = fitted(big, *percent);
        sizeFont = fitted(sizeFont, bytes_);
        // Each line with room for its font's lowest ink.
        const int bigLine = TextStyles::lineHeight(big), sizeLine = TextStyles::lineHeight(sizeFont);
        // The two lines and the 4 between them are centred as one block: lines of 48 and 20 make
        // 72, which in a height of 200 starts at 64.
        const double block = bigLine + 4 + sizeLine;
        const double top = (height() - block) / 2;
        painter.setFont(big);
        painter.setPen(Theme::primaryLabel(pal));
        const QRectF percentBox(0, top, width(), bigLine), bytesBox(0, top + bigLine + 4, width(), sizeLine);
        textfit::report(this, big, *percent, *percent, hole, percentBox, Qt::AlignCenter);
        painter.drawText(percentBox, Qt::AlignCenter, *percent);
        painter.setFont(sizeFont);
        textfit::report(this, sizeFont, bytes_, bytes_, hole, bytesBox, Qt::AlignCenter);
        painter.setPen(Theme::secondaryLabel(pal));
        painter.drawText(bytesBox, Qt::AlignCenter, bytes_);
    } else {
        // The size stands alone here, so it takes the large font, though smaller than the
        // percentage's 40.
        big.setPixelSize(std::max(1, static_cast<int>(std::lround(28 * TextStyles::scale()))));
        big = fitted(big, bytes_);
        painter.setFont(big);
        painter.setPen(Theme::primaryLabel(pal));
        textfit::report(this, big, bytes_, bytes_, hole, QRectF(rect()), Qt::AlignCenter);
        painter.drawText(rect(), Qt::AlignCenter, bytes_);
    }
}

} // namespace tarvenik
