/*
 * Paints a symbol on a rounded tile, both in the one tint given at construction.
 */
#include "Tarvenik/Views/Onboarding/Illustration.h"

#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvenik {

Illustration::Illustration(std::string symbol, QColor tint, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), tint_(std::move(tint)) {
    setFixedSize(96, 96);
}

void Illustration::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 22, 22);
    painter.fillPath(tile, Theme::withOpacity(tint_, 0.12));
    // The 26 comes from (96 - 44) / 2, so a change to the fixed size must change this rectangle
    // too.
    Symbols::draw(painter, QRectF(26, 26, 44, 44), symbol_, tint_);
}

} // namespace tarvenik
