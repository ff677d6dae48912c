#pragma once

// The system-tray item's label: the drive symbol, and the startup disk's free space as its
// tooltip (a tray icon shows no text).

#include <QIcon>
#include <QString>

#include <cstdint>
#include <optional>

namespace tarvenik::MenuBarLabel {

// The free space as a byte count; empty before the first reading.
QString text(std::optional<std::int64_t> available);
// The drive symbol in the palette's text colour.
QIcon icon();

} // namespace tarvenik::MenuBarLabel
