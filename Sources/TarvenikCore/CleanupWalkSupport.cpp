#include "TarvenikCore/CleanupWalkSupport.h"
#include "TarvenikCore/PathPieces.h"

#include <algorithm>

namespace tarvenik::cleanup_walk {

// ---- Homes ------------------------------------------------------------------------------------

HomeRule::HomeRule(std::string_view userHome) {
    if (userHome.starts_with('/')) {
        userHome_ = userHome;
        userPieces_ = pathPieces(userHome_);
    }
}

HomeState HomeRule::top() const {
    HomeState state;
    state.form = HomeState::Form::top;
    state.live = static_cast<std::uint8_t>((1u << cleanup_tables::homesFolders.size()) - 1);
    if (!userPieces_.empty())
        state.live |= HomeState::userHomeBit;
    return state;
}

HomeState HomeRule::child(HomeState parent, std::string_view name, std::string& relative) const {
    if (name.empty() || parent.form == HomeState::Form::none)
        return parent;
    HomeState state = parent;
    state.depth = parent.depth + 1;
    if (parent.inHome()) {
        if (!relative.empty())
            relative.push_back('/');
        relative.append(name);
    }
    if (parent.live == 0)
        return state;

    std::uint8_t live = 0;
    bool isUserHome = false;
    if ((parent.live & HomeState::userHomeBit) && parent.depth < userPieces_.size() &&
        userPieces_[parent.depth] == name) {
        if (parent.depth + 1 == userPieces_.size())
            isUserHome = true;
        else
            live |= HomeState::userHomeBit;
    }
    bool isFormHome = false;
    for (std::size_t i = 0; i < cleanup_tables::homesFolders.size(); ++i) {
        const auto bit = static_cast<std::uint8_t>(1u << i);
        if (!(parent.live & bit))
            continue;
        const cleanup_tables::HomesFolder& folder = cleanup_tables::homesFolders[i];
        if (parent.depth < folder.pieceCount) {
            if (folder.pieces[parent.depth] == name)
                live |= bit;
        } else if (name != folder.notAHome) {
            isFormHome = true;
        }
    }
    if (isUserHome || (isFormHome && !parent.inHome())) {
        relative.clear();
        state.form = HomeState::Form::inHome;
        state.homeDepth = state.depth;
        state.live = live & HomeState::userHomeBit;
        return state;
    }
    if (parent.inHome()) {
        state.live = live & HomeState::userHomeBit;
        return state;
    }
    state.live = live;
    state.form = live ? HomeState::Form::onTheWay : HomeState::Form::none;
    return state;
}

HomeState HomeRule::ofPath(std::string_view path, std::string& relative) const {
    relative.clear();
    if (path == "/" || path.empty())
        return top();
    // The forms are "/Users/<name>" and so on: a path that begins with "//" has none of them.
    if (!path.starts_with('/') || path.starts_with("//"))
        return {};
    HomeState state = top();
    for (std::string_view piece : pathPieces(path))
        state = child(state, piece, relative);
    return state;
}

// ---- Places ----------------------------------------------------------------------------------

namespace {

std::string withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

} // namespace

TrashFolders::TrashFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::string path = withoutTrailingSlashes(folder);
        auto pieces = pathPieces(path);
        if (!path.starts_with('/') || pieces.empty())
            continue;
        names_.emplace_back(pieces.back());
        paths_.push_back(std::move(path));
    }
}

bool TrashFolders::holds(const FileNode* folder) const {
    if (paths_.empty() || std::find(names_.begin(), names_.end(), folder->name()) == names_.end())
        return false;
    return holdsPath(folder->path());
}

bool TrashFolders::holdsPath(std::string_view path) const {
    const std::string folder = withoutTrailingSlashes(path);
    return std::find(paths_.begin(), paths_.end(), folder) != paths_.end();
}

std::string downloadFolder(const UserPlaces& places) {
    const std::string home = withoutTrailingSlashes(places.home);
    const std::string folder = withoutTrailingSlashes(places.downloads);
    if (!home.starts_with('/') || folder.size() <= home.size() + 1 || !folder.starts_with(home) ||
        (home != "/" && folder[home.size()] != '/'))
        return {};
    return folder;
}

// ---- Categories -------------------------------------------------------------------------------

// Stable sort, larger size first, with the stop condition polled between pieces of work:
// sorted runs, then pairwise merges.
bool sortLargerFirst(std::vector<SizedNode>& entries, Poll& poll) {
    if (poll.stopNow())
        return false;
    auto larger = [](const SizedNode& a, const SizedNode& b) { return a.size > b.size; };
    constexpr std::size_t run = 8192;
    for (std::size_t begin = 0; begin < entries.size(); begin += run) {
        if (poll.stopNow())
            return false;
        auto end = std::min(entries.size(), begin + run);
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(begin),
                         entries.begin() + static_cast<std::ptrdiff_t>(end), larger);
    }
    if (entries.size() <= run)
        return true;
    std::vector<SizedNode> buffer(entries.size());
    for (std::size_t width = run; width < entries.size(); width *= 2) {
        for (std::size_t begin = 0; begin < entries.size(); begin += 2 * width) {
            if (poll.stopNow())
                return false;
            auto first = entries.begin() + static_cast<std::ptrdiff_t>(begin);
            auto middle =
                entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), begin + width));
            auto last =
                entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), begin + 2 * width));
            std::merge(first, middle, middle, last, buffer.begin() + static_cast<std::ptrdiff_t>(begin),
                       larger);
        }
        entries.swap(buffer);
    }
    return true;
}

// A category of the found nodes in item order; none when the stop fired.
std::optional<CleanupCategory> categoryOf(std::optional<CleanupKind> kind, const CleanupRule* rule,
                                          std::vector<SizedNode>& found, Poll& poll) {
    if (!sortLargerFirst(found, poll))
        return std::nullopt;
    std::vector<FileNode*> items;
    items.reserve(found.size());
    std::int64_t total = 0;
    for (const SizedNode& entry : found) {
        items.push_back(entry.node);
        total = saturatingAdd(total, entry.size);
    }
    CleanupCategory category =
        CleanupCategory::fromSortedItems(kind, rule ? std::optional<CleanupRule>(*rule) : std::nullopt, {});
    category.items = std::move(items);
    category.totalSize = total;
    return category;
}

} // namespace tarvenik::cleanup_walk
