#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include "Tarvenik/AppModel.h"

namespace tarvenik {

// Empty until it is built.
SettingsView::SettingsView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {}

} // namespace tarvenik
