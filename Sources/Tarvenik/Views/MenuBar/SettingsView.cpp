#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Kit/Symbols.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/MenuBar/GeneralSettingsView.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvenik {

SettingsView::SettingsView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    general_ = new GeneralSettingsView(model_, tabs_);
    const QColor symbolColour = Theme::secondaryLabel(palette());
    tabs_->addTab(general_, Symbols::icon("gearshape", 16, symbolColour), tr("General"));
    layout->addWidget(tabs_);
}

} // namespace tarvenik
