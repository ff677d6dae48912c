// The sidebar: list, tree, search with a filter, and the node menu.
#include "Shots/Shots.h"

#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Views/Explorer/Breadcrumb.h"
#include "Tarvenik/Views/Explorer/FilterMenu.h"
#include "Tarvenik/Views/Explorer/NodeMenu.h"
#include "Tarvenik/Views/Explorer/SearchBar.h"
#include "Tarvenik/Views/Explorer/SidebarModePicker.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <string>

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

// The keyboard on the sidebar's controls: each shows its ring.
TARVENIK_SHOT(sidebar_focus_search) {
    dressUp(env);
    tarvenik::SidebarView view(env.model());
    env.save(view, QStringLiteral("sidebar-focus-search"), QSize(380, 300), view.searchBar()->field());
}

TARVENIK_SHOT(sidebar_focus_crumb) {
    dressUp(env);
    AppModel& m = env.model();
    if (FileNode* first = m.root() ? m.root()->children()[0] : nullptr; first && first->canDrillDown())
        m.focus(first, false);
    tarvenik::SidebarView view(m);
    env.save(view, QStringLiteral("sidebar-focus-crumb"), QSize(380, 300), view.breadcrumb());
}

TARVENIK_SHOT(sidebar_focus_filter) {
    dressUp(env);
    tarvenik::SidebarView view(env.model());
    env.save(view, QStringLiteral("sidebar-focus-filter"), QSize(380, 300), view.searchBar()->filterMenu());
}

TARVENIK_SHOT(sidebar_focus_switch) {
    dressUp(env);
    tarvenik::SidebarView view(env.model());
    env.save(view, QStringLiteral("sidebar-focus-switch"), QSize(380, 300), view.modePicker()->treeButton());
}

TARVENIK_SHOT(sidebar_focus_list) {
    dressUp(env);
    tarvenik::SidebarView view(env.model());
    env.save(view, QStringLiteral("sidebar-focus-list"), QSize(380, 300), view.content());
}

// During a search the switch is off but its pictures still read; the filter menu marks the
// chosen kind.
TARVENIK_SHOT(sidebar_search_kind) {
    dressUp(env);
    AppModel& m = env.model();
    tarvenik::SidebarView view(m);
    tarvenik::SearchQuery query;
    query.kind = tarvenik::FileKind::images;
    m.setSearchQuery(query);
    env.waitFor([&] { return !m.isSearching(); });
    env.save(view, QStringLiteral("sidebar-search-kind"), QSize(380, 300));
    QMenu* menu = view.searchBar()->filterMenu()->menu();
    menu->setPalette(view.palette());
    env.save(*menu, QStringLiteral("sidebar-filter-menu"), menu->sizeHint());
}

// A narrow tree with listed folders a few levels down: the tag shrinks to its glyph.
TARVENIK_SHOT(sidebar_tree_listed_deep) {
    dressUp(env);
    AppModel& m = env.model();
    m.setSidebarMode(AppModel::SidebarMode::tree);
    FileNode* root = m.root();
    FileNode* deep = root;
    while (deep && deep->childCount() > 0 && deep->children()[0]->canDrillDown())
        deep = deep->children()[0];
    if (deep && deep != root) {
        m.addToCollector(root->children()[0], false);
        m.focus(deep, false);
    }
    tarvenik::SidebarView view(m);
    env.save(view, QStringLiteral("sidebar-tree-listed-deep"), QSize(360, 480));
}

TARVENIK_SHOT(window_control_symbols) {
    // Names with control characters show their symbols (a newline as ␊, a tab as ␉) in the list,
    // the tree and the Delete List, drawn from a font that has them.
    env.platform.settings->setValue(tarvenik::SettingsKey::onboardingDone, true);
    env.platform.settings->setValue(tarvenik::SettingsKey::coachMarksDone, true);
    const std::string folder = env.home() + "/Notes";
    std::filesystem::create_directories(folder + "/old\nversions");
    for (const char* name : {"two\nlines.txt", "tab\there.txt", "plain.txt", "old\nversions/draft.txt"}) {
        std::ofstream(folder + "/" + name) << std::string(40'000, 'x');
    }
    AppModel& m = env.model();
    m.services().settings->setValue(tarvenik::SettingsKey::allowSystemFolderDeletion, true);
    m.startScan(tarvenik::ScanTarget{folder, "Notes", std::nullopt, false});
    env.waitFor([&] { return m.phase() == AppModel::Phase::results; });
    m.waitForBackgroundWork();
    env.settle();
    if (FileNode* root = m.root())
        for (FileNode* child : root->children())
            if (child->name() == "two\nlines.txt")
                m.addToCollector({child});
    tarvenik::AppCommands commands(m, {});
    tarvenik::MainWindow window(m, &commands);
    env.save(window, QStringLiteral("window-control-symbols"), QSize(1100, 700));
    m.setSidebarMode(AppModel::SidebarMode::tree);
    env.save(window, QStringLiteral("window-control-symbols-tree"), QSize(1100, 700));
}
