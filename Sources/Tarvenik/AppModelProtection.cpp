// What the Trash may take and where things really are: system-folder protection, judged by the
// path as shown and at its real place, the running user's home by each of its spellings, the
// program's own folders, and the limits the Trash layer reports for the shown tree.

#include "Tarvenik/AppModel.h"

#include "TarvenikCore/ScanMounts.h"
#include "TarvenikCore/SystemFolders.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tarvenik {
namespace {

// `path` with every link resolved, "" when it cannot be.
std::string resolvedPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(
        path.empty() ? nullptr : ::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

} // namespace

// ---- Protection -----------------------------------------------------------------------------

std::optional<SystemFolders::Protection> AppModel::protection(const std::string& path,
                                                              const TrashLimits& places) const {
    return protection(path, places, homeSpellings_);
}

std::optional<SystemFolders::Protection> AppModel::protection(const std::string& path,
                                                              const TrashLimits& places,
                                                              std::span<const HomeSpelling> home) const {
    if (auto shown = SystemFolders::protectionForSpellings(path, home))
        return shown;
    const std::string real = places.realPath(path);
    if (real == path)
        return std::nullopt;
    return SystemFolders::protectionForSpellings(real, home);
}

bool AppModel::isProtected(const FileNode* node) const {
    // The setting is read afresh on every check: the settings window may switch it any time.
    if (!node || services_.settings->boolValue(SettingsKey::allowSystemFolderDeletion))
        return false;
    return protection(node->path(), trashLimits_).has_value();
}

bool AppModel::collectorHasSystemFolders() const {
    // Whatever the setting says: the confirmation warns about what is listed, judged as the move
    // judges it (the root where it was recorded, the mounts as they are now). Where a link made
    // since the scan now leads the path elsewhere, the move refuses the item; the warning also
    // judges that other place, so a system folder put on the way is not passed over in silence.
    const TrashLimits places = trashLimitsNow();
    const std::vector<HomeSpelling> home = homeSpellings(homePlacesBy(places));
    const std::string givenRoot = root_ ? root_->path() : std::string();
    const std::string realRoot = rootPlace_ ? rootPlace_->path : givenRoot;
    return std::any_of(collector_.begin(), collector_.end(), [&](const FileNode* entry) {
        const std::string path = entry->path();
        if (protection(path, places, home))
            return true;
        if (!root_ || entry->topmostAncestor() != root_)
            return false;
        const std::string recorded =
            realRoot != givenRoot ? scan_mounts::rebased(path, givenRoot, realRoot) : path;
        const std::string now = scan_mounts::realScanPath(recorded);
        return now != recorded && protection(now, places, home);
    });
}

// ---- Places ---------------------------------------------------------------------------------

UserPlaces AppModel::homePlacesBy(const TrashLimits& places) const {
    const AppFolders& folders = services_.folders;
    UserPlaces home(folders.home);
    home.standardFolders = folders.userFolders;
    home.downloads = folders.downloads;
    // A home of no components names no home; one that does not resolve (gone, unreadable) is
    // known as given.
    const std::vector<std::string_view> homePieces = userHomePieces(folders.home);
    if (homePieces.empty())
        return home;
    const std::string resolved = resolvedPath(folders.home);
    home.realHome = places.realPath(resolved.empty() ? folders.home : resolved);
    // Each folder of the home at its own real place: a link to another disk leads it there, and a
    // user-dirs entry may name a place outside the home ("$HOME/store/../x" with store a link
    // steps up from the link's real place). Where it does not resolve it is known as named; one
    // at or above the home is ignored (homeSpellings).
    const auto realPlace = [&](const std::string& folder) -> std::string {
        const auto pieces = pathPieces(folder);
        const bool inHome = liesInUserHome(pieces, homePieces);
        const std::string real = resolvedPath(folder);
        if (real.empty())
            return inHome ? std::string() : folder;
        std::string place = places.realPath(real);
        return inHome && (place == folder || place == rebasedPath(folder, folders.home, home.realHome))
                   ? std::string()
                   : place;
    };
    std::vector<std::string> folderPaths = folders.userFolders;
    for (const char* name :
         {"Applications", "Desktop", "Documents", "Downloads", "Movies", "Music", "Pictures", "Public"})
        folderPaths.push_back(folders.home + "/" + name);
    for (const std::string& folder : folderPaths)
        if (std::string place = realPlace(folder);
            !place.empty() &&
            std::find(home.realFolders.begin(), home.realFolders.end(), place) == home.realFolders.end())
            home.realFolders.push_back(std::move(place));
    home.realDownloads = realPlace(folders.downloads);
    return home;
}

std::vector<std::string> AppModel::programFolders() const {
    const std::string given = services_.folders.programFolder();
    std::vector<std::string> out{given};
    if (std::string real = resolvedPath(given); !real.empty() && real != given)
        out.push_back(std::move(real));
    return out;
}

UserPlaces AppModel::userPlaces() const {
    UserPlaces places = homePlaces_;
    places.trashFolders = trash_->trashFolders();
    places.mountPoints = systemMountPoints();
    return places;
}

void AppModel::refreshTrashLimits() {
    trashLimits_ = trashLimitsNow();
    homePlaces_ = homePlacesBy(trashLimits_);
    homeSpellings_ = homeSpellings(homePlaces_);
}

TrashLimits AppModel::trashLimitsNow() const {
    if (!root_ || !rootTarget_)
        return {};
    TrashLimits limits = trash_->limits(rootTarget_->path, rootPlace_ ? rootPlace_->path : std::string());
    limits.setProgramFolders(programFolders());
    return limits;
}

} // namespace tarvenik
