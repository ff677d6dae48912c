#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/Kit/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/MenuBar/GeneralSettingsView.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvenik {

SettingsView::SettingsView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    // The style's frame round the current tab hardly shows in the dark palette.
    FocusRing::attach(tabs_->tabBar(), 4, [](const QWidget& bar) {
        const auto& tabs = static_cast<const QTabBar&>(bar);
        return tabs.tabRect(tabs.currentIndex());
    });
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
    connect(tabs_, &QTabWidget::currentChanged, this, &SettingsView::sizeToPage);
    sizeToPage();
}

void SettingsView::sizeToPage() {
    updateGeometry();
    emit pageChanged();
}

QSize SettingsView::sizeHint() const {
    // The tabs ask for their largest page; the shown page's size with the same frame around.
    QSize largest;
    for (int i = 0; i < tabs_->count(); ++i)
        largest = largest.expandedTo(tabs_->widget(i)->sizeHint());
    const QWidget* page = tabs_->currentWidget();
    const QSize shown = page ? page->sizeHint() : QSize();
    const QSize frame = tabs_->sizeHint() - largest;
    const QMargins margins = layout()->contentsMargins();
    return {std::max(shown.width() + frame.width(), tabs_->tabBar()->sizeHint().width()) + margins.left() +
                margins.right(),
            shown.height() + frame.height() + margins.top() + margins.bottom()};
}

} // namespace tarvenik
