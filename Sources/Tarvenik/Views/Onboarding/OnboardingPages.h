#pragma once

// The five pages of the tour: welcome, scanning, the chart, cleaning up, and the ready page.

#include <QWidget>

namespace tarvenik {

class AppModel;

namespace OnboardingPages {
// The page for `index` (every index outside 0 to 3 is the ready page).
QWidget* make(int index, AppModel& model, QWidget* parent);
} // namespace OnboardingPages

} // namespace tarvenik
