// The sidebar: list, tree, search with a filter, and the node menu.
#include "Shots/Shots.h"

#include "Tarvenik/Views/Explorer/NodeMenu.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"

#include <QMenu>

namespace {

using tarvenik::AppModel;
using tarvenik::FileNode;

// The showcase with a few states the rows show: something listed, something selected and a
// pointed item.
void dressUp(tarvenik::shots::ShotEnv& env) {
    env.scanShowcase();
    AppModel& m = env.model();
    // The showcase lives in a temporary folder, which counts as a system area.
    m.services().settings->setValue(tarvenik::SettingsKey::allowSystemFolderDeletion, true);
    FileNode* root = m.root();
    if (!root || root->childCount() < 3)
        return;
    m.addToCollector(root->children()[1], false);
    m.setSelected(root->children()[0]);
    m.setHovered(root->children()[2]);
}

} // namespace

TARVENIK_SHOT(sidebar_list) {
    dressUp(env);
    env.model().setSidebarMode(AppModel::SidebarMode::list);
    tarvenik::SidebarView view(env.model());
    env.save(view, QStringLiteral("sidebar-list"), QSize(380, 560));
}

TARVENIK_SHOT(sidebar_tree) {
    dressUp(env);
    AppModel& m = env.model();
    m.setSidebarMode(AppModel::SidebarMode::tree);
    if (FileNode* first = m.root() ? m.root()->children()[0] : nullptr)
        if (first->canDrillDown())
            m.focus(first, false);
    tarvenik::SidebarView view(m);
    env.save(view, QStringLiteral("sidebar-tree"), QSize(380, 560));
}

TARVENIK_SHOT(sidebar_search) {
    dressUp(env);
    AppModel& m = env.model();
    tarvenik::SidebarView view(m);
    tarvenik::SearchQuery query;
    query.text = "a";
    query.minSize = 1'000'000;
    m.setSearchQuery(query);
    env.waitFor([&] { return !m.isSearching(); });
    env.settle(100);
    env.save(view, QStringLiteral("sidebar-search"), QSize(380, 560));
}

TARVENIK_SHOT(sidebar_node_menu) {
    dressUp(env);
    AppModel& m = env.model();
    QWidget host;
    host.resize(10, 10);
    QMenu* menu = tarvenik::NodeMenu::build(m, m.root()->children()[0], &host);
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    env.save(*menu, QStringLiteral("sidebar-node-menu"), menu->sizeHint());
    delete menu;
}
