#include "Tarvenik/Views/Kit/CheckBoxLook.h"

#include "Tarvenik/Views/Kit/Symbols.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace tarvenik::CheckBoxLook {

namespace {

class Style final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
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
        const QRectF box = QRectF(option->rect).adjusted(-1, -1, 1, 1);
        Symbols::draw(*painter, box, on ? "checkmark.square.fill" : (mixed ? "minus.square.fill" : "square"),
                      colour);
        // A box without a label has no text for the style's own focus frame to go around.
        const auto* checkBox = qobject_cast<const QCheckBox*>(widget);
        if (checkBox && checkBox->text().isEmpty() && (option->state & State_HasFocus) &&
            (option->state & State_KeyboardFocusChange)) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(Theme::accent(option->palette), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
        }
        painter->restore();
    }
};

QStyle* sharedStyle() {
    static QStyle* style = [] {
        auto* proxy = new Style(QStyleFactory::create(QApplication::style()->name()));
        proxy->setParent(qApp);
        return proxy;
    }();
    return style;
}

} // namespace

void apply(QCheckBox& box) {
    box.setStyle(sharedStyle());
}

} // namespace tarvenik::CheckBoxLook
