// Explorer navigation, keyboard and search control: the chart's centre, the selection and the
// sidebar's scroll requests, the tree's expanded folders, the navigation keys with type-ahead,
// Quick Look and reveal, and the debounced background search.
//
// The search runs on the interactive pool as a reader of the tree (FileTree::ReadAccess). It
// stops at its next poll when a newer search cancels it or an edit of the tree is pending; a
// cancelled search is dropped, one cut short by an edit is issued again while its query is
// still the model's.

#include "Tarvenik/AppModel.h"

#include "Tarvenik/Platform/Workspace.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <algorithm>

namespace tarvenik {
namespace {

constexpr std::size_t treeRowsPerFolder = 500;
constexpr std::size_t listRowLimit = 1000;
constexpr std::size_t searchResultLimit = 300;
constexpr int keyPageSize = 12;

bool isRowNode(const std::vector<OutlineRow>& rows, const FileNode* node) {
    return node &&
           std::any_of(rows.begin(), rows.end(), [node](const OutlineRow& r) { return r.node == node; });
}

// The typed text to match: a text of one character repeated steps through the rows that begin
// with that character instead of looking for the repetition.
std::string matchText(const std::string& typed) {
    const std::vector<std::string_view> characters = unicode::graphemes(typed);
    if (characters.size() > 1 && std::all_of(characters.begin(), characters.end(),
                                             [&](std::string_view c) { return c == characters[0]; }))
        return std::string(characters[0]);
    return typed;
}

} // namespace

// ---- Writable properties with effects -------------------------------------------------------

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

// ---- Rows and cursor ------------------------------------------------------------------------

std::vector<OutlineRow> AppModel::outlineRows() const {
    if (searchQuery_.isActive()) {
        std::vector<OutlineRow> rows;
        rows.reserve(searchResults_.size());
        for (FileNode* node : searchResults_)
            rows.push_back({node, 0, false, false});
        return rows;
    }
    if (sidebarMode_ == SidebarMode::tree)
        return root_ ? Outline::treeRows(root_, treeExpanded_, treeRowsPerFolder) : std::vector<OutlineRow>{};
    return current_ ? Outline::listRows(current_, listRowLimit) : std::vector<OutlineRow>{};
}

bool AppModel::isTreeShown() const {
    return sidebarMode_ == SidebarMode::tree && !searchQuery_.isActive();
}

FileNode* AppModel::keyCursor(const std::vector<OutlineRow>& rows) const {
    if (isRowNode(rows, selected_))
        return selected_;
    if (isRowNode(rows, hovered_))
        return hovered_;
    return nullptr;
}

FileNode* AppModel::actionTarget() const {
    if (phase_ != Phase::results)
        return nullptr;
    if (FileNode* cursor = keyCursor(outlineRows()))
        return cursor;
    return hovered_;
}

bool AppModel::isInChart(const FileNode* node) const {
    if (!node)
        return false;
    if (node == current_)
        return true;
    return std::any_of(segments_.begin(), segments_.end(),
                       [node](const SunburstSegment& s) { return s.node == node; });
}

// ---- Navigation keys ------------------------------------------------------------------------

bool AppModel::handleOutlineKey(OutlineKey key) {
    if (phase_ != Phase::results)
        return false;
    const std::vector<OutlineRow> rows = outlineRows();
    const OutlineAction action = Outline::action(key, rows, keyCursor(rows), isTreeShown(), keyPageSize);
    switch (action.kind) {
    case OutlineAction::Kind::select:
        select(action.node);
        return true;
    case OutlineAction::Kind::expand:
        setExpanded(action.node, true);
        return true;
    case OutlineAction::Kind::collapse:
        setExpanded(action.node, false);
        return true;
    case OutlineAction::Kind::open:
        openFolder(action.node);
        return true;
    case OutlineAction::Kind::goUp: {
        // The key selects the folder just left; the menu's "Enclosing Folder" does not.
        FileNode* former = current_;
        goUp();
        if (former && current_ != former)
            select(former);
        return true;
    }
    case OutlineAction::Kind::none:
        return false;
    }
    return false;
}

void AppModel::select(FileNode* node) {
    if (!node)
        return;
    // In the tree or the search results a row may lie outside the chart: bring its folder in.
    // The plain list shows the centre's own children, so the chart stays.
    if ((sidebarMode_ == SidebarMode::tree || searchQuery_.isActive()) && node->parent() && !isInChart(node))
        focus(node->parent(), false);
    setSelected(node);
    setHovered(nullptr);
    lastKeyboardMove_ = services_.clock->monotonicNow();
    scrollTo(node);
}

void AppModel::scrollTo(FileNode* node) {
    // A new serial every time, so asking twice for the same node is still a change.
    const std::int64_t serial = scrollRequest_ ? scrollRequest_->serial + 1 : 1;
    assign(scrollRequest_, std::optional<ScrollRequest>(ScrollRequest{node, serial}),
           &AppModel::scrollRequestChanged);
}

// ---- The centre -----------------------------------------------------------------------------

void AppModel::focus(FileNode* node, bool collapsingChains) {
    if (!node || !node->canDrillDown())
        return;
    FileNode* target = node;
    if (collapsingChains)
        while (target->childCount() == 1 && target->children()[0]->canDrillDown())
            target = target->children()[0];
    if (target == current_)
        return;
    setHovered(nullptr);
    AnimationScope animated(*this, ChangeAnimation::easeOut(0.28));
    setCurrent(target);
    rebuildLayout();
}

void AppModel::goUp() {
    if (!current_ || !current_->parent())
        return;
    // Folders that hold nothing but the folder just left are skipped; the root is never passed.
    FileNode* target = current_->parent();
    while (target->childCount() == 1 && target->parent())
        target = target->parent();
    setHovered(nullptr);
    AnimationScope animated(*this, ChangeAnimation::easeOut(0.28));
    setCurrent(target);
    rebuildLayout();
}

void AppModel::openFolder(FileNode* node) {
    if (!node || !node->canDrillDown())
        return;
    const bool tree = isTreeShown();
    focus(node, !tree);
    if (tree) {
        setExpanded(node, true);
        setSelected(node);
    } else {
        setSelected(nullptr);
    }
    lastKeyboardMove_ = services_.clock->monotonicNow();
    if (current_)
        scrollTo(current_);
}

void AppModel::revealInChart(FileNode* node) {
    if (!node)
        return;
    setSearchQuery(SearchQuery{});
    if (node->parent() && node->parent() != current_)
        focus(node->parent(), false);
    setSelected(node);
    scrollTo(node);
}

void AppModel::activateTreeRow(FileNode* node) {
    if (!node)
        return;
    if (node->canDrillDown()) {
        focus(node, false);
        setExpanded(node, true);
    } else if (node->parent() && node->parent() != current_) {
        focus(node->parent(), false);
    }
    setSelected(node);
}

// ---- Tree expansion -------------------------------------------------------------------------

void AppModel::setExpanded(FileNode* node, bool expanded) {
    if (!node)
        return;
    if (expanded) {
        if (!node->canDrillDown())
            return;
        treeExpanded_.insert(node);
    } else {
        treeExpanded_.erase(node);
    }
    notify(&AppModel::treeExpandedChanged);
}

void AppModel::revealCurrentInTree() {
    if (sidebarMode_ != SidebarMode::tree || !root_ || !current_ || current_ == root_)
        return;
    for (FileNode* folder : Outline::ancestorsToExpand(current_, root_)) {
        treeExpanded_.insert(folder);
        notify(&AppModel::treeExpandedChanged);
    }
    treeExpanded_.insert(current_);
    notify(&AppModel::treeExpandedChanged);
    scrollTo(current_);
}

// ---- Keys on the highlighted item -----------------------------------------------------------

bool AppModel::typeSelect(const QString& characters) {
    if (phase_ != Phase::results)
        return false;
    const Clock::Instant now = services_.clock->monotonicNow();
    const QByteArray typed = characters.toUtf8();
    const bool continues = lastTyped_ != Clock::Instant::min() && now >= lastTyped_ &&
                           now - lastTyped_ < services_.timings.typeAheadWindow;
    if (continues)
        typedPrefix_.append(typed.constData(), static_cast<std::size_t>(typed.size()));
    else
        typedPrefix_.assign(typed.constData(), static_cast<std::size_t>(typed.size()));
    lastTyped_ = now;

    const std::vector<OutlineRow> rows = outlineRows();
    FileNode* node = Outline::match(matchText(typedPrefix_), rows, keyCursor(rows));
    if (!node)
        return false;
    select(node);
    return true;
}

bool AppModel::cancelKey() {
    if (phase_ != Phase::results)
        return false;
    if (searchQuery_.isActive()) {
        setSearchQuery(SearchQuery{});
        return true;
    }
    if (selected_) {
        setSelected(nullptr);
        return true;
    }
    return false;
}

void AppModel::openHighlighted() {
    FileNode* target = actionTarget();
    if (!target || target == current_)
        return;
    if (searchQuery_.isActive())
        revealInChart(target);
    else
        openFolder(target);
}

void AppModel::toggleCollectorForHighlighted() {
    FileNode* target = actionTarget();
    if (!target || target == current_)
        return;
    // Only the target itself leaves the list: when just an ancestor is listed, nothing changes.
    if (isCollected(target))
        removeFromCollector(target);
    else
        addToCollector(target, true);
}

void AppModel::toggleQuickLook() {
    if (quickLookURL_) {
        setQuickLookURL(std::nullopt);
        return;
    }
    FileNode* target = actionTarget();
    if (!target)
        target = hovered_;
    if (!target || target->isSynthetic())
        return;
    setQuickLookURL(localFileUrl(target->path(), target->isDirectory()));
}

void AppModel::reveal(FileNode* node) {
    if (!node || node->isSynthetic() || !services_.workspace)
        return;
    services_.workspace->reveal(node->path());
}

// ---- Search ---------------------------------------------------------------------------------

void AppModel::scheduleSearch(bool delay) {
    if (searchTask_) {
        searchTask_->cancel();
        searchTask_.reset();
    }
    if (!searchQuery_.isActive() || !current_ || !tree_) {
        assign(searchResults_, std::vector<FileNode*>{}, &AppModel::searchResultsChanged);
        assign(isSearching_, false, &AppModel::isSearchingChanged);
        return;
    }
    assign(isSearching_, true, &AppModel::isSearchingChanged);

    TaskHandle task;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(delay ? services_.timings.searchDebounce : std::chrono::milliseconds(0));
    task.timer = timer;
    const std::shared_ptr<std::atomic<bool>> cancelled = task.cancelledFlag;
    // The query and the centre as they are now; the tree handle keeps the nodes alive.
    connect(
        timer, &QTimer::timeout, this,
        [this, timer, cancelled, query = searchQuery_, centre = current_, tree = tree_] {
            timer->deleteLater();
            if (cancelled->load())
                return;
            QPointer<AppModel> self(this);
            interactivePool_.start([self, cancelled, query, centre, tree, shuttingDown = shuttingDown_] {
                std::optional<std::vector<FileNode*>> found;
                bool interrupted = false;
                {
                    FileTree::ReadAccess access(*tree);
                    found = TreeSearch::run(query, centre, searchResultLimit, [&] {
                        if (cancelled->load() || shuttingDown->load())
                            return true;
                        interrupted = access.interrupted();
                        return interrupted;
                    });
                }
                postToModel(self, [cancelled, query, found = std::move(found), interrupted](AppModel& model) {
                    if (cancelled->load() || model.searchQuery_ != query)
                        return; // a newer search delivers
                    if (!found) {
                        // Cut short by an edit of the tree: search the edited tree again.
                        if (interrupted)
                            model.scheduleSearch(false);
                        return;
                    }
                    model.searchTask_.reset();
                    model.assign(model.searchResults_, std::move(*found), &AppModel::searchResultsChanged);
                    model.assign(model.isSearching_, false, &AppModel::isSearchingChanged);
                });
            });
        });
    searchTask_ = task;
    timer->start();
}

} // namespace tarvenik
