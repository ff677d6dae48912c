/*
 * Supports walks over a scanned tree: it tracks where a path stands relative to a home folder,
 * recognises Trash folders, lists download folders and turns found nodes into a sorted category.
 * HomeRule doesn't change after construction; the caller carries a HomeState and the relative text
 * down, passing both to child() for each path piece. TrashFolders gathers paths, names and
 * identities in its constructor, then answers holdsRoot() for the walk's root and holds() for
 * folders below it. categoryOf() sorts the found nodes through sortLargerFirst(), and both give up
 * without a result once the Poll reports a stop.
 */
#include "TarvenikCore/CleanupWalkSupport.h"
#include "TarvenikCore/PathPieces.h"

#include "TarvenikCore/ScanMounts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tarvenik::cleanup_walk {

// ---- Homes ------------------------------------------------------------------------------------

HomeRule::HomeRule(std::string_view userHome, std::string_view realHome) : userHomes_{std::string(userHome)} {
    // The pieces are views into userHomes_, so that string must not change after this point;
    // copying the rule is deleted for the same reason.
    userPieces_[0] = userHomePieces(userHomes_[0]);
    if (!realHome.empty()) {
        userHomes_[1] = realHome;
        userPieces_[1] = userHomePieces(userHomes_[1]);
        // Two spellings with equal pieces would be followed twice for nothing; an empty list keeps
        // the second one's bit out of top().
        if (userPieces_[1] == userPieces_[0])
            userPieces_[1].clear();
    }
}

HomeState HomeRule::top() const {
    HomeState state;
    state.form = HomeState::Form::top;
    // One low bit per homes folder: three folders would give 0b111. The static_assert in the
    // header keeps these bits below 0x40, where the user-home bits begin.
    state.live = static_cast<std::uint8_t>((1u << cleanup_tables::homesFolders.size()) - 1);
    for (std::size_t k = 0; k < std::size(userPieces_); ++k)
        if (!userPieces_[k].empty())
            state.live |= HomeState::userHomeBits[k];
    return state;
}

HomeState HomeRule::child(HomeState parent, std::string_view name, std::string& relative) const {
    if (name.empty() || parent.form == HomeState::Form::none)
        return parent;
    HomeState state = parent;
    state.depth = parent.depth + 1;
    // The text grows before homes are tested, so a user home nested in this one has to clear it
    // again below.
    if (parent.inHome()) {
        if (!relative.empty())
            relative.push_back('/');
        relative.append(name);
    }
    // With no home left ahead, only the depth and the relative text can change, so the comparisons
    // are skipped.
    if (parent.live == 0)
        return state;

    std::uint8_t live = 0;
    bool isUserHome = false;
    for (std::size_t k = 0; k < std::size(userPieces_); ++k) {
        const std::uint8_t bit = HomeState::userHomeBits[k];
        const std::vector<std::string_view>& pieces = userPieces_[k];
        // parent.depth is the index of the piece that `name` must match. For a home
        // "/srv/people/kim", "srv" at depth 0 and "people" at depth 1 keep the bit, and "kim" at
        // depth 2 completes the path. A mismatch drops the bit for the whole subtree.
        if ((parent.live & bit) && parent.depth < pieces.size() && pieces[parent.depth] == name) {
            if (parent.depth + 1 == pieces.size())
                isUserHome = true;
            else
                live |= bit;
        }
    }
    bool isFormHome = false;
    for (std::size_t i = 0; i < cleanup_tables::homesFolders.size(); ++i) {
        const auto bit = static_cast<std::uint8_t>(1u << i);
        if (!(parent.live & bit))
            continue;
        const cleanup_tables::HomesFolder& folder = cleanup_tables::homesFolders[i];
        // Below pieceCount the name must match the folder's own path. At pieceCount the parent is
        // the homes folder itself, so a child with any name but notAHome is a home. The bit isn't
        // kept there, so grandchildren don't count as homes.
        if (parent.depth < folder.pieceCount) {
            if (folder.pieces[parent.depth] == name)
                live |= bit;
        } else if (name != folder.notAHome) {
            isFormHome = true;
        }
    }
    // The user's own home restarts the relative text even inside another home, while a home known
    // only by its form is ignored there. From here on only user-home bits stay live, since nothing
    // else can start a new home further down.
    if (isUserHome || (isFormHome && !parent.inHome())) {
        relative.clear();
        state.form = HomeState::Form::inHome;
        state.homeDepth = state.depth;
        state.live = live & HomeState::anyUserHome;
        return state;
    }
    // Still in the same home: form and homeDepth come from the parent unchanged.
    if (parent.inHome()) {
        state.live = live & HomeState::anyUserHome;
        return state;
    }
    state.live = live;
    // A child of the top state never stays top: it is either on the way to a home or of no further
    // interest.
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
    // Each step feeds on the state and text left by the one before, so a root deep inside a home
    // ends with the same state as a walk that came down from "/".
    for (std::string_view piece : pathPieces(path))
        state = child(state, piece, relative);
    return state;
}

// ---- Places ----------------------------------------------------------------------------------

namespace {

std::string withoutTrailingSlashes(std::string_view path) {
    // The size test keeps the last slash, so "/" and "///" both give "/".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

void sortUnique(std::vector<std::string>& texts) {
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
}

bool holdsText(const std::vector<std::string>& sorted, std::string_view text) {
    // Binary search: `sorted` must be in the order sortUnique() leaves.
    auto at = std::lower_bound(sorted.begin(), sorted.end(), text,
                               [](const std::string& entry, std::string_view key) { return entry < key; });
    return at != sorted.end() && *at == text;
}

// A folder named as a top directory's Trash (".Trash", ".Trash-<uid>") right inside a folder
// whose device differs from its parent's without a mount: the top of a btrfs subvolume, which
// has a Trash of its own that no mount table lists.
bool atSubvolumeTop(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A Trash folder directly under "/" has no grandparent to compare devices with. For
    // "/data/vol/.Trash-1000" the three folders compared are that one, "/data/vol" and "/data".
    if (slash == std::string::npos || slash == 0)
        return false;
    const std::string parent = path.substr(0, slash);
    const std::size_t above = parent.rfind('/');
    if (above == std::string::npos)
        return false;
    struct stat self, top, outside;
    // lstat keeps a link from passing as the Trash folder. A failure of any of the three calls
    // counts as no.
    return ::lstat(path.c_str(), &self) == 0 && S_ISDIR(self.st_mode) && ::lstat(parent.c_str(), &top) == 0 &&
           ::lstat(above == 0 ? "/" : parent.substr(0, above).c_str(), &outside) == 0 &&
           self.st_dev == top.st_dev && top.st_dev != outside.st_dev;
}

} // namespace

std::optional<TrashFolders::Identity> TrashFolders::identityAt(const std::string& path, bool followLink) {
    struct stat st;
    // Anything that can't be read or isn't a directory has no identity, so callers treat a missing
    // folder and a plain file alike.
    if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return Identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool TrashFolders::isTrash(Identity identity) const {
    return std::find(identities_.begin(), identities_.end(), identity) != identities_.end();
}

TrashFolders::TrashFolders(const UserPlaces& places, std::string_view rootPath) {
    for (const std::string& folder : places.trashFolders) {
        std::string path = withoutTrailingSlashes(folder);
        auto pieces = pathPieces(path);
        // Relative paths and "/" are dropped; the latter has no last piece to serve as a name.
        if (!path.starts_with('/') || pieces.empty())
            continue;
        // Where the Trash folder is a link, the folder it leads to is the Trash.
        if (auto identity = identityAt(path, true); identity && !isTrash(*identity))
            identities_.push_back(*identity);
        // The name is copied before `path` is moved on the next line, because `pieces` holds views
        // into it. Both are kept even if the folder doesn't exist now, so it can still be matched
        // by path.
        trashNames_.emplace_back(pieces.back());
        paths_.push_back(std::move(path));
    }
    // Sorted first, so that topTrashNames_, filled in the same order, can be binary searched
    // without a sort of its own. ".Trash-1000" goes into it, plain "Trash" does not.
    sortUnique(trashNames_);
    for (const std::string& name : trashNames_)
        if (name.starts_with(".Trash"))
            topTrashNames_.push_back(name);
    // Mount points are real paths; the walk names its folders from the root as it was given.
    if (!identities_.empty() && rootPath.starts_with('/')) {
        // With a given root "/data" whose real path is "/mnt/disk", the mount point "/mnt/disk/a"
        // is stored as "/data/a", the text that holds() compares with.
        const std::string given = withoutTrailingSlashes(rootPath);
        const std::string real = scan_mounts::realScanPath(given);
        for (const std::string& mountPoint : places.mountPoints) {
            const std::string point = withoutTrailingSlashes(mountPoint);
            // The root itself is left out because holdsRoot() answers for it.
            if (point != real && mount_paths::isWithin(point, real))
                mountPoints_.push_back(scan_mounts::rebased(point, real, given));
        }
        sortUnique(mountPoints_);
    }
    names_ = trashNames_;
    for (const std::string& point : mountPoints_)
        names_.emplace_back(point.substr(point.rfind('/') + 1));
    // A mount point may share its name with a Trash folder or with another mount point.
    sortUnique(names_);
    // A six-byte name such as ".Trash" sets bit 6; names of 63 bytes or more share bit 63, which
    // keeps the shift within the 64-bit word.
    for (const std::string& name : names_)
        nameLengths_ |= std::uint64_t{1} << std::min<std::size_t>(name.size(), 63);
}

bool TrashFolders::mayBeNamed(std::string_view name) const {
    // The length bit turns away a name of an unused length before any text is compared; a set bit
    // proves nothing, so the search still decides.
    return ((nameLengths_ >> std::min<std::size_t>(name.size(), 63)) & 1) && holdsText(names_, name);
}

bool TrashFolders::isTrash(std::string_view path) const {
    return std::find(paths_.begin(), paths_.end(), path) != paths_.end();
}

bool TrashFolders::holds(const FileNode* folder) const {
    if (!mayBeNamed(folder->name()))
        return false;
    const std::string path = folder->path();
    // A match by path needs no disk access and works without a recorded identity.
    if (isTrash(path))
        return true;
    if (holdsText(topTrashNames_, folder->name()) && atSubvolumeTop(path))
        return true;
    // A name can pass the first test merely by equalling a mount point's last piece. The full path
    // must then be that mount point before the disk is asked.
    if (identities_.empty() || !(holdsText(trashNames_, folder->name()) || holdsText(mountPoints_, path)))
        return false;
    auto identity = identityAt(path, false);
    return identity && isTrash(*identity);
}

bool TrashFolders::holdsRoot(std::string_view rootPath) const {
    // The text comparison comes first: it needs no disk access and holds even where the root can't
    // be resolved.
    const std::string root = withoutTrailingSlashes(rootPath);
    for (const std::string& path : paths_)
        if (mount_paths::isWithin(root, path))
            return true;
    if (identities_.empty() || !root.starts_with('/'))
        return false;
    // The root and every folder above it, as they lie now: a root reached through a bind mount
    // or a link may lie in a Trash folder whatever its path says.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(root.c_str(), nullptr), &std::free);
    // If the root can't be resolved, the climb uses the path as written.
    std::string real = resolved ? std::string(resolved.get()) : root;
    for (;;) {
        if (auto identity = identityAt(real, true); identity && isTrash(*identity))
            return true;
        if (holdsText(topTrashNames_, std::string_view(real).substr(real.rfind('/') + 1)) &&
            atSubvolumeTop(real))
            return true;
        if (real.size() <= 1)
            return false;
        const std::size_t slash = real.rfind('/');
        // Climbs one folder per round: "/a/b", "/a", "/". Keeping one character when the slash is
        // at 0 leaves "/", which is tested before the size check ends the loop.
        real.resize(slash == 0 ? 1 : slash);
    }
}

std::vector<std::string> downloadFolders(const UserPlaces& places) {
    std::vector<std::string> out;
    for (const HomeSpelling& spelling : homeSpellings(places)) {
        const std::string home = withoutTrailingSlashes(spelling.home);
        const std::string folder = withoutTrailingSlashes(spelling.downloads);
        // The character after the home must be a slash, or "/home/kimball/x" would pass as inside
        // "/home/kim": there index 9 holds "b". A home of "/" already ends in its slash and skips
        // that test.
        if (!home.starts_with('/') || folder.size() <= home.size() + 1 || !folder.starts_with(home) ||
            (home != "/" && folder[home.size()] != '/'))
            continue;
        out.push_back(folder);
    }
    // Where a link leads the download folder to another place, its installers are found there.
    if (!places.realDownloads.empty() && isHomeFolderElsewhere(places.realDownloads, places))
        out.push_back(withoutTrailingSlashes(places.realDownloads));
    return out;
}

// ---- Categories -------------------------------------------------------------------------------

// Stable sort, larger size first, with the stop condition polled between pieces of work:
// sorted runs, then pairwise merges.
bool sortLargerFirst(std::vector<SizedNode>& entries, Poll& poll) {
    // On false the entries may be only partly sorted, but none are lost: merges write to the
    // buffer and leave the source intact.
    if (poll.stopNow())
        return false;
    // A strict comparison treats equal sizes as ties, which the stable sort and std::merge leave
    // in their original order.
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
    // With 20000 entries, width 8192 merges the first two runs and copies the third, whose second
    // half is empty; width 16384 then joins everything. The lone run must be copied too, because
    // the swap replaces the whole array.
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
        // After each pass `entries` holds the newest order, so no copy back is needed at the end.
        entries.swap(buffer);
    }
    return true;
}

// A category of the found nodes in item order; none when the stop fired.
std::optional<CleanupCategory> categoryOf(std::optional<CleanupKind> kind, const CleanupRule* rule,
                                          std::vector<SizedNode>& found, Poll& poll) {
    // Reorders the caller's `found` in place, even when the stop fires partway.
    if (!sortLargerFirst(found, poll))
        return std::nullopt;
    std::vector<FileNode*> items;
    items.reserve(found.size());
    std::int64_t total = 0;
    for (const SizedNode& entry : found) {
        items.push_back(entry.node);
        // A sum beyond the 64-bit range stays at the limit instead of wrapping to a negative
        // total.
        total = saturatingAdd(total, entry.size);
    }
    CleanupCategory category =
        CleanupCategory::fromSortedItems(kind, rule ? std::optional<CleanupRule>(*rule) : std::nullopt, {});
    // Items and total are filled in from the sizes recorded in `found`, so the total agrees with
    // the order even if a node's size has changed since.
    category.items = std::move(items);
    category.totalSize = total;
    return category;
}

} // namespace tarvenik::cleanup_walk
