/*
 * Draws check boxes with symbols through one proxy style that apply() sets on each box. Boxes
 * without text or icon are treated apart: sizeFromContents() widens them, and drawPrimitive()
 * centres the symbol and draws the focus ring in that extra room. Boxes with a label get their
 * ring from the focus frame primitive instead. Other elements go to the base style.
 */
#include "Tarvenik/Views/Kit/CheckBoxLook.h"

#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace tarvenik::CheckBoxLook {

namespace {

// Pixels kept free on each side of a box without a label: a 20 by 20 size becomes 26 by 26. The
// ring's geometry below depends on it.
constexpr int ringRoom = 3;

// Also false for a null widget or one that is not a check box, so callers need no check of their
// own.
bool isBare(const QWidget* widget) {
    const auto* box = qobject_cast<const QCheckBox*>(widget);
    return box && box->text().isEmpty() && box->icon().isNull();
}

class Style final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_CheckBox && isBare(widget))
            result += QSize(2 * ringRoom, 2 * ringRoom);
        return result;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect && qobject_cast<const QCheckBox*>(widget) && !isBare(widget)) {
            // The style's own frame round the label hardly shows in the dark palette.
            if (option->state & State_KeyboardFocusChange) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(QPen(Theme::accent(option->palette), 1.5));
                painter->setBrush(Qt::NoBrush);
                // The inset is half the 1.5 pen, which keeps the whole stroke inside the
                // rectangle.
                painter->drawRoundedRect(QRectF(option->rect).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
                painter->restore();
            }
            // Returning here even when nothing was drawn keeps the base style's frame away when
            // the focus did not come from the keyboard.
            return;
        }
        if (element != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const bool on = option->state & State_On;
        const bool mixed = option->state & State_NoChange;
        QColor colour = on || mixed ? Theme::accent(option->palette) : Theme::secondaryLabel(option->palette);
        if (option->state & State_Sunken)
            colour = Theme::withOpacity(colour, 0.6);
        painter->save();
        if (!(option->state & State_Enabled))
            painter->setOpacity(painter->opacity() * 0.45);
        // A box without a label sits in the middle of the room kept around it for the ring.
        QRectF indicator(option->rect);
        // The widget was made larger than the indicator, so centring on the widget leaves the ring
        // its room on all four sides.
        if (isBare(widget))
            indicator.moveCenter(QRectF(widget->rect()).center());
        const QRectF box = indicator.adjusted(-1, -1, 1, 1);
        Symbols::draw(*painter, box, on ? "checkmark.square.fill" : (mixed ? "minus.square.fill" : "square"),
                      colour);
        // A box without a label has no text for the style's own focus frame to go around: the
        // ring goes around the box, in the room kept for it.
        if (isBare(widget) && (option->state & State_HasFocus) &&
            (option->state & State_KeyboardFocusChange)) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(Theme::accent(option->palette), 2));
            painter->setBrush(Qt::NoBrush);
            // The ring's centre line lies 2 pixels outside the indicator and its 2 pixel pen adds
            // 1 more, so it ends exactly at ringRoom. A wider pen or offset needs a larger
            // ringRoom.
            painter->drawRoundedRect(
                indicator.adjusted(-ringRoom + 1, -ringRoom + 1, ringRoom - 1, ringRoom - 1), 4, 4);
        }
        painter->restore();
    }
};

QStyle* sharedStyle() {
    static QStyle* style = [] {
        // A proxy style takes ownership of its base, so it gets a new instance of the
        // application's style, not the one in use. The name is read once, at the first apply(),
        // which needs the application to exist.
        auto* proxy = new Style(QStyleFactory::create(QApplication::style()->name()));
        proxy->setParent(qApp);
        return proxy;
    }();
    return style;
}

} // namespace

void apply(QCheckBox& box) {
    // setStyle() does not take ownership, so all boxes can share the one style that the
    // application owns.
    box.setStyle(sharedStyle());
}

} // namespace tarvenik::CheckBoxLook
