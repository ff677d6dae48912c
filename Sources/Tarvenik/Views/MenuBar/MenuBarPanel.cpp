#include "Tarvenik/Views/MenuBar/MenuBarPanel.h"

#include "Tarvenik/AppModel.h"

namespace tarvenik {

// Empty until it is built.
MenuBarPanel::MenuBarPanel(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {}

} // namespace tarvenik
