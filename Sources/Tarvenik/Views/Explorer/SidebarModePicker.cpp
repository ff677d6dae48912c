#include "Tarvenik/Views/Explorer/SidebarModePicker.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Kit/Symbols.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace tarvenik {

SidebarModePicker::SidebarModePicker(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), list_(new QToolButton(this)), tree_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* group = new QButtonGroup(this);
    for (QToolButton* button : {list_, tree_}) {
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(15, 15));
        group->addButton(button);
        layout->addWidget(button);
    }
    setAccessibleName(tr("View"));
    list_->setAccessibleName(tr("List"));
    list_->setToolTip(tr("List: the contents of the open folder"));
    tree_->setAccessibleName(tr("Tree"));
    tree_->setToolTip(tr("Tree: every folder of the scan, expandable"));
    connect(list_, &QToolButton::clicked, this,
            [this] { model_.setSidebarMode(AppModel::SidebarMode::list); });
    connect(tree_, &QToolButton::clicked, this,
            [this] { model_.setSidebarMode(AppModel::SidebarMode::tree); });
    connect(&model, &AppModel::sidebarModeChanged, this, &SidebarModePicker::refresh);
    connect(&model, &AppModel::searchQueryChanged, this, &SidebarModePicker::refresh);
    refresh();
}

void SidebarModePicker::refresh() {
    const bool tree = model_.sidebarMode() == AppModel::SidebarMode::tree;
    list_->setChecked(!tree);
    tree_->setChecked(tree);
    setEnabled(!model_.searchQuery().isActive());
    const QColor colour = Theme::secondaryLabel(palette());
    list_->setIcon(Symbols::icon("list.bullet", 15, colour));
    tree_->setIcon(Symbols::icon("list.bullet.indent", 15, colour));
}

void SidebarModePicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

} // namespace tarvenik
