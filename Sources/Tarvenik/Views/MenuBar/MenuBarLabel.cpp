#include "Tarvenik/Views/MenuBar/MenuBarLabel.h"

#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Kit/Symbols.h"

#include <QGuiApplication>
#include <QPalette>

namespace tarvenik::MenuBarLabel {

QString text(std::optional<std::int64_t> available) {
    return available ? ByteCount::format(*available) : QString();
}

QIcon icon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48})
        icon.addPixmap(Symbols::pixmap("internaldrive", size,
                                       QGuiApplication::palette().color(QPalette::WindowText), 1));
    return icon;
}

} // namespace tarvenik::MenuBarLabel
