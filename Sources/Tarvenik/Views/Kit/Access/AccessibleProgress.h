#pragma once

// Bars and rings drawn by hand that show a share (the scan's progress, a disk's used space) are
// read by screen readers as progress bars: their value the share in percent (a bar with no
// range while the share is unknown), the value's text as the percentage reads, the name and the
// description the widget's own unless given.

#include <QString>

#include <functional>
#include <optional>

class QAccessibleInterface;
class QWidget;

namespace tarvenik::AccessibleProgress {

struct Reading {
    std::function<std::optional<double>()> share; // 0…1, none while unknown
    std::function<QString()> description;         // empty: the widget's accessible description
};

// The interface for `widget`; for an accessibility factory.
QAccessibleInterface* make(QWidget* widget, Reading reading);

} // namespace tarvenik::AccessibleProgress
