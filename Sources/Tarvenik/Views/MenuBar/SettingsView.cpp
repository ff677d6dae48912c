/*
 * Hosts the settings pages in a tab widget and reports a size that follows the tab on show, not
 * the largest one. A tab change runs sizeToPage(), which has the layout above ask for the hints
 * again and emits pageChanged(). The size methods take what the current page wants and add frame()
 * to it, so a page's own hints decide the result.
 */
#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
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
    // The fixed size gives this page one size, so the view does not stretch or wrap it as it may
    // the other page.
    rules->setFixedSize(600, 440);
    rulesLayout->addWidget(rules);
    tabs_->addTab(rulesPage, Symbols::icon("list.bullet.rectangle", 16, symbolColour), tr("Cleanup Rules"));
    layout->addWidget(tabs_);
    // Connected once both tabs are in, so the change signal from adding the first tab does not get
    // here; the call below does that first update instead.
    connect(tabs_, &QTabWidget::currentChanged, this, &SettingsView::sizeToPage);
    sizeToPage();
}

void SettingsView::sizeToPage() {
    updateGeometry();
    emit pageChanged();
}

// For example, pages of 400 × 300 and 640 × 480 in a tab widget that asks for 644 × 520 leave 4 ×
// 40 for the tabs; the margins of 12 a side make it 28 × 64.
QSize SettingsView::frame() const {
    // The tabs ask for their largest page; the frame is what they add to it.
    QSize largest;
    for (int i = 0; i < tabs_->count(); ++i)
        largest = largest.expandedTo(tabs_->widget(i)->sizeHint());
    const QMargins margins = layout()->contentsMargins();
    return tabs_->sizeHint() - largest +
           QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// The tab bar's own width is a lower bound, so a narrow page cannot squeeze the tab titles.
QSize SettingsView::sizeHint() const {
    const QWidget* page = tabs_->currentWidget();
    const QSize shown = page ? page->sizeHint() : QSize();
    const QMargins margins = layout()->contentsMargins();
    return {std::max(shown.width() + frame().width(),
                     tabs_->tabBar()->sizeHint().width() + margins.left() + margins.right()),
            shown.height() + frame().height()};
}

// A page of one size has no smaller form, so its normal hint is also its least. A wrapping page
// goes down to its narrowest width, and the height is then worked out at that width, since
// narrower text is taller.
QSize SettingsView::minimumSizeHint() const {
    const QWidget* page = tabs_->currentWidget();
    if (!page || !pageFollowsWidth())
        return sizeHint();
    const QMargins margins = layout()->contentsMargins();
    const int least = std::max(page->minimumSizeHint().width(), page->minimumWidth());
    const int width = std::max(least + frame().width(),
                               tabs_->tabBar()->sizeHint().width() + margins.left() + margins.right());
    return {width, heightForWidth(width)};
}

bool SettingsView::pageFollowsWidth() const {
    const QWidget* page = tabs_->currentWidget();
    return page && page->hasHeightForWidth();
}

// The page is asked about its own share of the width only: with a frame of 28 × 64, a width of 500
// asks the page for its height at 472, and an answer of 300 gives 364.
int SettingsView::heightForWidth(int width) const {
    const QWidget* page = tabs_->currentWidget();
    if (!page)
        return sizeHint().height();
    const int pageWidth = width - frame().width();
    const int pageHeight = pageFollowsWidth()
                               ? std::max(page->heightForWidth(pageWidth), page->minimumHeight())
                               : page->sizeHint().height();
    return pageHeight + frame().height();
}

} // namespace tarvenik
