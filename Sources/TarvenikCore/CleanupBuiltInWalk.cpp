// The built-in walk: one pass over a scanned tree that finds the eleven built-in kinds,
// following where each folder stands relative to a home folder (HomeRule) without re-reading
// paths.

#include "TarvenikCore/CleanupBuiltInWalk.h"
#include "TarvenikCore/PathPieces.h"

#include <string>

namespace tarvenik::cleanup_walk {
namespace {

using namespace cleanup_tables;

// ---- The built-in walk ---------------------------------------------------------------------

class Walker {
public:
    Walker(std::int64_t minimumSize, const UserPlaces& places, const FileNode* root, const StopCheck& stop)
        : minimumSize_(minimumSize), homes_(places.home, places.realHome),
          trashFolders_(places, root->path()), downloads_(downloadFolders(places)), poll_(stop) {
        // Keeps the part after the last slash, "Downloads" for "/home/u/Downloads". The loop
        // relies on downloads_ being filled by the initialiser list.
        for (const std::string& folder : downloads_)
            downloadsNames_.push_back(folder.substr(folder.rfind('/') + 1));
    }

    // False when the stop condition fired.
    bool run(FileNode* root) {
        // One folder being walked. The explicit stack keeps deep trees from using up the call
        // stack. relativeLength is how much of the shared relative_ belongs to this folder, which
        // spares each frame a string of its own.
        struct Frame {
            FileNode* node;
            std::span<FileNode* const> kids;
            std::size_t next;
            HomeState state;
            std::size_t relativeLength;
            bool passage; // a system root entered only on the way to the homes below it
        };
        // Nothing is walked for such a root: found stays empty, and the result is still false if a
        // stop is pending.
        if (trashFolders_.holdsRoot(root->path()))
            return !poll_.stopNow();
        // The scan may start inside a home, so the root's own place is worked out from its full
        // path; children then derive theirs from their parent's state. The root is checked for
        // installers but is not classified itself.
        std::string rootRelative;
        HomeState rootState = homes_.ofPath(root->path(), rootRelative);
        relative_ = rootRelative;
        std::vector<Frame> stack;
        stack.push_back({root, root->children(), 0, rootState, relative_.size(), false});
        addInstallers(root, rootState);
        while (!stack.empty()) {
            // A reference into the vector, which the push_back below may invalidate; do not use it
            // after that line.
            Frame& frame = stack.back();
            auto kids = frame.kids;
            if (frame.next >= kids.size()) {
                stack.pop_back();
                continue;
            }
            // Moves on before any of the checks below, so a child dropped by a continue is not met
            // again.
            FileNode* child = kids[frame.next++];
            prefetchAhead(kids, frame.next);
            if (poll_.stopped())
                return false;
            if (child->kind() != FileNode::Kind::directory || trashFolders_.holds(child))
                continue;
            FileNode* parent = frame.node;
            HomeState parentState = frame.state;
            // An earlier sibling may have left its own text here. If the parent is "Library" and
            // the last child made it "Library/Caches", cutting back to 7 bytes restores the
            // parent's text before the next name is added.
            relative_.resize(frame.relativeLength);
            std::size_t parentRelativeLength = relative_.size();
            HomeState childState = homes_.child(parentState, child->name(), relative_);
            bool passage = frame.passage ||
                           (parentState.form == HomeState::Form::top && isSystemRootName(child->name()));
            if (passage) {
                // Inside a system root only the way to a home is walked, and the home.
                if (childState.form == HomeState::Form::none)
                    continue;
                // Ends the passage once the home is reached, so the usual rules apply from there
                // down.
                passage = childState.form == HomeState::Form::onTheWay;
            }
            // A claimed folder is not entered, so nothing inside it is listed a second time. This
            // comes before shouldSkip so that a dot folder which is itself a candidate is claimed
            // before dot names are dropped.
            if (!passage && classify(child, childState, parent))
                continue;
            if (!passage && shouldSkip(child, childState, parentState, parentRelativeLength))
                continue;
            stack.push_back({child, child->children(), 0, childState, relative_.size(), passage});
            prefetchFirst(stack.back().kids);
            addInstallers(child, childState);
            if (poll_.stopped())
                return false;
        }
        // Needed even after a finished loop: addChildren may have cut its list short on a stop,
        // and that partial result must not pass for a complete one.
        return !poll_.stopNow();
    }

    // Indexed by the numeric value of the kind, so nodeModules is slot 6. This holds while the
    // enum has no explicit values and allCleanupKinds lists every kind.
    std::array<std::vector<SizedNode>, allCleanupKinds.size()> found;

private:
    static bool inHome(HomeState state) { return state.inHome(); }

    void add(CleanupKind kind, FileNode* node) {
        // A node of exactly the minimum size is kept: with 1,000,000, a node of 999,999 bytes is
        // dropped.
        if (node->size() < minimumSize_ || node->kind() == FileNode::Kind::hidden)
            return;
        found[static_cast<std::size_t>(kind)].push_back({node->size(), node});
    }

    // A huge folder is polled too; once stopped, the walk ends at its next poll.
    void addChildren(CleanupKind kind, FileNode* folder) {
        // Each child becomes an item of its own, and the folder itself is not suggested.
        for (FileNode* child : folder->children()) {
            if (poll_.stopped())
                return;
            auto k = child->kind();
            if ((k == FileNode::Kind::directory || k == FileNode::Kind::file) &&
                child->size() >= minimumSize_)
                found[static_cast<std::size_t>(kind)].push_back({child->size(), child});
        }
    }

    // Installers directly in a home's Downloads folder (relative_ holds the folder's), or in the
    // running user's download folder.
    void addInstallers(FileNode* folder, HomeState state) {
        if (!(inHome(state) && relative_ == downloads) && !isDownloadFolder(folder))
            return;
        // Each file must reach the minimum size alone: two installers of 600,000 bytes under a
        // minimum of 1,000,000 give nothing.
        for (FileNode* child : folder->children())
            if (child->kind() == FileNode::Kind::file && hasExtensionIn(child->name(), installerExtensions))
                add(CleanupKind::installers, child);
    }

    bool isDownloadFolder(const FileNode* folder) const {
        // The name is compared first, so the full path is asked for only when the last component
        // fits.
        for (std::size_t i = 0; i < downloads_.size(); ++i)
            if (folder->name() == downloadsNames_[i] && folder->path() == downloads_[i])
                return true;
        return false;
    }

    // Returns true even when add drops the node as too small, so classify reports it as dealt with
    // and the walk does not look for smaller candidates inside.
    bool claim(CleanupKind kind, FileNode* node) {
        add(kind, node);
        return true;
    }
    bool claimChildren(CleanupKind kind, FileNode* folder) {
        addChildren(kind, folder);
        return true;
    }

    // True means the folder is dealt with and must not be entered. The first match wins, so a
    // fixed place in a home decides the kind before the folder's name does.
    bool classify(FileNode* folder, HomeState state, const FileNode* parent) {
        if (inHome(state)) {
            std::string_view relative = relative_;
            for (const HomePath& path : homePaths)
                if (relative == path.relative)
                    return path.eachChild ? claimChildren(path.kind, folder) : claim(path.kind, folder);
            if (contains(homeCaches, relative))
                return claim(CleanupKind::packageCaches, folder);
        }
        std::string_view name = folder->name();
        if (name == nodeModules)
            return claim(CleanupKind::nodeModules, folder);
        if (name == pythonEnvironment)
            return claim(CleanupKind::pythonEnvironments, folder);
        // These names alone prove nothing, so the marker must lie directly in the folder. Without
        // it the later rules still get their turn.
        if (contains(pythonEnvironmentNames, name) &&
            hasChildNamed(folder, std::span(&pythonEnvironmentMarker, 1)))
            return claim(CleanupKind::pythonEnvironments, folder);
        if (name == derivedData)
            return claimChildren(CleanupKind::xcodeDerivedData, folder);
        if (name.ends_with(deviceSupportSuffix) && parent->name() == deviceSupportParent)
            return claimChildren(CleanupKind::xcodeDeviceSupport, folder);
        // The evidence is a project file beside the folder, in its parent. Without one the name
        // can still match a build output below.
        if (contains(unrealProjectCaches, name) && hasProjectFile(parent))
            return claim(CleanupKind::unrealCaches, folder);
        if (contains(buildOutputNames, name))
            return claim(CleanupKind::buildOutputs, folder);
        // The markers are looked for in the parent, next to the output folder. The first row with
        // this name decides: with no marker the folder is not claimed, and the walk may go on into
        // it.
        for (const MarkedBuildOutput& output : markedBuildOutputs)
            if (name == output.name)
                return hasChildNamed(parent, std::span(output.markers.data(), output.markerCount)) &&
                       claim(CleanupKind::buildOutputs, folder);
        return false;
    }

    static bool hasProjectFile(const FileNode* folder) {
        for (const FileNode* child : folder->children())
            if (child->kind() == FileNode::Kind::file &&
                lowercasedEndsWith(child->name(), unrealProjectExtension))
                return true;
        return false;
    }

    // `relative_` holds the child's relative text; the parent's is its first
    // `parentRelativeLength` bytes.
    bool shouldSkip(const FileNode* folder, HomeState state, HomeState parentState,
                    std::size_t parentRelativeLength) {
        std::string_view name = folder->name();
        // A dot folder is entered only inside a home and only on the way to a known cache. For a
        // cache ".a/b", the folder ".a" is entered. For a cache ".ab/c" it is not, because the
        // byte after ".a" is no slash.
        if (name.starts_with('.')) {
            if (!inHome(state))
                return true;
            bool onTheWay = false;
            for (std::string_view cache : homeCaches)
                onTheWay = onTheWay || (cache.size() > relative_.size() && cache.starts_with(relative_) &&
                                        cache[relative_.size()] == '/');
            if (!onTheWay)
                return true;
        }
        if (hasExtensionIn(name, bundleExtensions))
            return true;
        if (!inHome(parentState))
            return false;
        // With relative_ "Library/Caches" and a parent length of 7 this is "Library", taken as a
        // view without a copy.
        std::string_view parentRelative = std::string_view(relative_).substr(0, parentRelativeLength);
        // Below a restricted folder only the children named in its list are entered; a parent
        // without a restriction lets them all through.
        for (const Restriction& restriction : restrictedFolders)
            if (restriction.folder == parentRelative)
                return !contains(std::span(restriction.allowed.data(), restriction.allowedCount), name);
        return false;
    }

    std::int64_t minimumSize_;
    HomeRule homes_;
    TrashFolders trashFolders_;
    // The running user's download folder inside the home, under each spelling of the home, and
    // the last component of each.
    std::vector<std::string> downloads_;
    // Runs in step with downloads_: the same index means the same folder.
    std::vector<std::string> downloadsNames_;
    Poll poll_;
    // The path below the home of the folder in hand, shared by the whole walk. classify,
    // shouldSkip and addInstallers read it, so it must be set for the child before they are
    // called.
    std::string relative_;
};

} // namespace

std::optional<CleanupAdvisor::Categories> builtInSuggestions(FileNode* root, std::int64_t minimumSize,
                                                             const UserPlaces& places, Poll& poll,
                                                             const StopCheck& stop) {
    // No tree gives an empty list, which callers can tell from none, the sign of a stop.
    if (!root)
        return CleanupAdvisor::Categories{};
    Walker walker(minimumSize, places, root, stop);
    if (!walker.run(root))
        return std::nullopt;
    CleanupAdvisor::Categories out;
    for (CleanupKind kind : allCleanupKinds) {
        auto& found = walker.found[static_cast<std::size_t>(kind)];
        if (found.empty())
            continue;
        // Building a category can be stopped too, and that discards the ones already built.
        auto category = categoryOf(kind, nullptr, found, poll);
        if (!category)
            return std::nullopt;
        out.push_back(std::move(*category));
    }
    // Categories were added in enum order and the sort is stable, so equal totals keep that order.
    CleanupAdvisor::sortCategories(out);
    return out;
}

} // namespace tarvenik::cleanup_walk
