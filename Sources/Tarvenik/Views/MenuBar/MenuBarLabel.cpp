#include "Tarvenik/Views/MenuBar/MenuBarLabel.h"

#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace tarvenik::MenuBarLabel {

QString text(std::optional<std::int64_t> available) {
    return available ? ByteCount::format(*available) : QString();
}

QPixmap iconPixmap(int size) {
    // A panel may be light or dark and the program cannot see which: a light glyph inside a
    // dark outline reads on both (the outline on a light panel, the glyph on a dark one).
    const int outline = std::max(1, static_cast<int>(std::lround(size / 16.0)));
    const int glyph = size - 2 * outline;
    const QPixmap light = Symbols::pixmap("internaldrive", glyph, QColor(248, 248, 248), 1);
    const QPixmap dark = Symbols::pixmap("internaldrive", glyph, QColor(24, 24, 24), 1);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        for (int dy = -outline; dy <= outline; ++dy)
            for (int dx = -outline; dx <= outline; ++dx)
                if (dx * dx + dy * dy <= outline * outline + outline)
                    painter.drawPixmap(outline + dx, outline + dy, dark);
        painter.drawPixmap(outline, outline, light);
    }
    return QPixmap::fromImage(image);
}

QIcon icon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48})
        icon.addPixmap(iconPixmap(size));
    return icon;
}

} // namespace tarvenik::MenuBarLabel
