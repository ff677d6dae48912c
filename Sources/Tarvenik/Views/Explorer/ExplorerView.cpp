#include "Tarvenik/Views/Explorer/ExplorerView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"
#include "Tarvenik/Views/FolderGuide/FolderGuideBar.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace tarvenik {

ExplorerView::ExplorerView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->addWidget(new SidebarView(model, split));
    auto* column = new QWidget(split);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(new FolderGuideBar(model, column));
    columnLayout->addWidget(new SunburstView(model, column), 1);
    split->addWidget(column);
    split->setSizes({360, 840});
    layout->addWidget(split);
}

} // namespace tarvenik
