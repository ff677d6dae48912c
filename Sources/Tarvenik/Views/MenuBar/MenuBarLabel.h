#pragma once

// The system-tray item's label: the drive symbol, and the startup disk's free space as its
// tooltip (a tray icon shows no text).

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <optional>

namespace tarvenik::MenuBarLabel {

// The free space as a byte count; empty before the first reading.
QString text(std::optional<std::int64_t> available);
// The drive symbol as the tray shows it, readable on light and dark panels alike: a light
// glyph in a dark outline (the panel's colour is not known to the program).
QIcon icon();
QPixmap iconPixmap(int size);

} // namespace tarvenik::MenuBarLabel
