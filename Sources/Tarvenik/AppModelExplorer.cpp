// Explorer navigation, keyboard and search control.
//
// Only what the scan lifecycle relies on is here so far: the effects of assigning the search
// query and the sidebar mode, and clearing the results of an inactive search. The rest
// arrives with the explorer screen.

#include "Tarvenik/AppModel.h"

namespace tarvenik {

void AppModel::setSearchQuery(const SearchQuery& query) {
    if (assign(searchQuery_, query, &AppModel::searchQueryChanged))
        scheduleSearch(true);
}

void AppModel::setSidebarMode(SidebarMode mode) {
    services_.settings->setValue(SettingsKey::sidebarMode, rawValue(mode));
    assign(sidebarMode_, mode, &AppModel::sidebarModeChanged);
    if (mode == SidebarMode::tree)
        revealCurrentInTree();
}

void AppModel::scheduleSearch(bool /*delay*/) {
    if (searchTask_) {
        searchTask_->cancel();
        searchTask_.reset();
    }
    if (!searchQuery_.isActive() || !current_) {
        assign(searchResults_, std::vector<FileNode*>{}, &AppModel::searchResultsChanged);
        assign(isSearching_, false, &AppModel::isSearchingChanged);
        return;
    }
}

std::vector<OutlineRow> AppModel::outlineRows() const {
    return {};
}

bool AppModel::isTreeShown() const {
    return sidebarMode_ == SidebarMode::tree && !searchQuery_.isActive();
}

FileNode* AppModel::keyCursor(const std::vector<OutlineRow>& /*rows*/) const {
    return nullptr;
}

FileNode* AppModel::actionTarget() const {
    return nullptr;
}

bool AppModel::handleOutlineKey(OutlineKey /*key*/) {
    return false;
}

void AppModel::select(FileNode* /*node*/) {}

void AppModel::focus(FileNode* /*node*/, bool /*collapsingChains*/) {}

void AppModel::goUp() {}

void AppModel::openFolder(FileNode* /*node*/) {}

void AppModel::setExpanded(FileNode* /*node*/, bool /*expanded*/) {}

bool AppModel::isInChart(const FileNode* /*node*/) const {
    return false;
}

void AppModel::revealCurrentInTree() {}

void AppModel::scrollTo(FileNode* /*node*/) {}

bool AppModel::typeSelect(const QString& /*characters*/) {
    return false;
}

bool AppModel::cancelKey() {
    return false;
}

void AppModel::openHighlighted() {}

void AppModel::revealInChart(FileNode* /*node*/) {}

void AppModel::activateTreeRow(FileNode* /*node*/) {}

void AppModel::toggleCollectorForHighlighted() {}

void AppModel::toggleQuickLook() {}

void AppModel::reveal(FileNode* /*node*/) {}

} // namespace tarvenik
