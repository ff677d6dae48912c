#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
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
    auto* rulesPage = new QWidget(tabs_);
    auto* rulesLayout = new QVBoxLayout(rulesPage);
    rulesLayout->setContentsMargins(20, 20, 20, 20);
    auto* rules = new CleanupRulesView(model_, rulesPage);
    rules->setFixedSize(600, 440);
    rulesLayout->addWidget(rules);
    tabs_->addTab(rulesPage, Symbols::icon("list.bullet.rectangle", 16, symbolColour), tr("Cleanup Rules"));
    layout->addWidget(tabs_);
}

} // namespace tarvenik
