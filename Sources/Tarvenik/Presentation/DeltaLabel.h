#pragma once

// Qt Core and Gui only; main thread.

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace tarvenik {

// The change badge of a node against the previous scan.
struct DeltaLabel {
    std::optional<std::int64_t> delta; // none: no change known
    bool isNew = false;
    std::int64_t minimum = 1'000'000;

    // Nothing is shown for a badge without text.
    bool isShown() const { return !text().isEmpty(); }
    // "New" (localized); else the sign ("+" or U+2212) and the file-style size of the change,
    // shown verbatim; empty when there is nothing to show.
    QString text() const;
    // System blue for new, orange for growth, green for shrinking.
    QColor color() const;

    static QColor systemBlue();
    static QColor systemOrange();
    static QColor systemGreen();
};

} // namespace tarvenik
