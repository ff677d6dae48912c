// Volumes, saved folders and Full Disk Access. Everything here runs on the main thread,
// the disk work included (a few stats and two cache headers per entry).

#include "Tarvenik/AppModel.h"

#include "TarvenikCore/Platform/Unicode.h"
#include "TarvenikCore/SavedFolderList.h"

#include <QByteArray>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>

namespace tarvenik {
namespace {

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The last component of a path; "/" for the root.
std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (path == "/")
        return "/";
    std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The raw bytes of a file URL's absolute path on this computer (no host, or "localhost");
// none for other URLs: a relative path would be resolved against whatever the working folder
// is, and another host's path names a different folder than the same path here.
std::optional<std::string> localPath(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty() || bytes.front() != '/')
        return std::nullopt;
    return bytes.toStdString();
}

// `path` with every link resolved (the folder a link names), when that is a folder whose path
// can be stored (valid UTF-8); none for a missing folder or a dangling link.
std::optional<std::string> realFolder(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::nullopt;
    std::string real(resolved);
    std::free(resolved);
    if (!unicode::isValidUtf8(real) || !isFolder(real))
        return std::nullopt;
    return real;
}

// The stored scans of `path` that were made at the folder there now (none for a result made
// at another folder: its card asks for a new scan).
std::pair<std::optional<ScanSnapshotInfo>, std::optional<ScanSnapshotInfo>>
storedScansHere(const std::string& path, const std::function<bool(bool)>& belongs) {
    std::optional<ScanSnapshotInfo> last = ScanCache::info(path);
    std::optional<ScanSnapshotInfo> previous = ScanCache::previousInfo(path);
    if (last && !belongs(false))
        last.reset();
    if (previous && !belongs(true))
        previous.reset();
    return {std::move(last), std::move(previous)};
}

} // namespace

bool AppModel::holdsVolumeScans(const std::string& path) const {
    for (const std::optional<ScanSnapshotInfo>& info : {ScanCache::info(path), ScanCache::previousInfo(path)})
        if (info && info->isVolume)
            return true;
    if (std::any_of(volumes_.begin(), volumes_.end(), [&](const VolumeInfo& v) { return v.path == path; }))
        return true;
    std::optional<std::vector<VolumeValues>> mounted = services_.volumes->mountedVolumes();
    return mounted && std::any_of(mounted->begin(), mounted->end(),
                                  [&](const VolumeValues& values) { return values.path == path; });
}

std::pair<std::optional<ScanSnapshotInfo>, std::optional<ScanSnapshotInfo>>
AppModel::storedScans(const std::string& path) {
    std::optional<FolderPlace> now; // taken once, and only when a record asks for it
    return storedScansHere(path, [&](bool previous) {
        const RecordedPlace record =
            previous ? ScanCache::recordedPreviousPlace(path) : ScanCache::recordedPlace(path);
        if (record.kind == RecordedPlace::Kind::absent)
            return true;
        if (!now)
            now = rootPlaceOf(path);
        // No folder there at all (an unplugged drive): nothing can be opened over it, and its
        // card keeps its last scan for when it comes back.
        if (!now->identity.known() && !isFolder(path))
            return true;
        return ScanCache::belongs(record, ScanPlace{now->identity.device, now->identity.inode, {}, now->mark});
    });
}

std::vector<std::string> AppModel::storedSavedFolders() const {
    std::optional<QStringList> stored = services_.settings->stringListValue(SettingsKey::savedFolders);
    std::vector<std::string> paths;
    if (!stored)
        return paths;
    paths.reserve(static_cast<std::size_t>(stored->size()));
    // Taken in the form every path enters in (a file edited by hand may hold "//" or "..").
    for (const QString& text : *stored) {
        std::string path = text.toStdString();
        if (path.starts_with('/'))
            path = SavedFolderList::normalized(path, services_.folders.home);
        // Two spellings of one folder are one saved folder.
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    }
    return paths;
}

void AppModel::storeSavedFolders(const std::vector<std::string>& paths) {
    // Asking for the lock notices when another start took it: that one keeps the list now.
    if (!holdsRecordsLock() && recordsTakenByAnother_)
        return;
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(paths.size()));
    for (const std::string& path : paths)
        texts.append(QString::fromStdString(path));
    services_.settings->setValue(SettingsKey::savedFolders, texts);
}

void AppModel::refreshVolumes() {
    std::vector<VolumeInfo> list;
    if (std::optional<std::vector<VolumeValues>> mounted = services_.volumes->mountedVolumes()) {
        std::optional<std::string> systemName; // read once, for an unlabelled root only
        for (const VolumeValues& values : *mounted) {
            if (values.isBrowsable == false)
                continue;
            if (!values.totalCapacity || *values.totalCapacity < 1)
                continue;
            VolumeInfo volume;
            volume.path = values.path;
            volume.isRoot = values.isRootFileSystem ? *values.isRootFileSystem : values.path == "/";
            // By its label; an unlabelled root by the system's name ("/" says nothing to a
            // user), other unlabelled mounts by their folder's name.
            if (values.localizedName && !values.localizedName->empty()) {
                volume.name = *values.localizedName;
            } else if (values.name && !values.name->empty()) {
                volume.name = *values.name;
            } else if (volume.isRoot || values.path == "/") {
                if (!systemName)
                    systemName =
                        services_.volumes->operatingSystemName().value_or(tr("System").toStdString());
                volume.name = *systemName;
            } else {
                volume.name = lastPathComponent(values.path);
            }
            volume.total = *values.totalCapacity;
            volume.available = values.availableCapacity.value_or(0);
            volume.free = values.freeCapacity.value_or(volume.available);
            volume.isInternal = values.isInternal.value_or(false);
            std::tie(volume.lastScan, volume.previousScan) = storedScans(values.path);
            list.push_back(std::move(volume));
        }
    }
    // The startup volume first, then by the code points of the composed names (not the
    // locale's order: "Z" before "a").
    std::vector<std::pair<std::string, VolumeInfo>> keyed;
    keyed.reserve(list.size());
    for (VolumeInfo& volume : list)
        keyed.emplace_back(unicode::composed(volume.name), std::move(volume));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second.isRoot != b.second.isRoot)
            return a.second.isRoot;
        return a.first < b.first; // UTF-8 bytes order as code points do
    });
    list.clear();
    for (auto& entry : keyed)
        list.push_back(std::move(entry.second));
    // Saved folders first, as observers expect, but named from this listing: a saved "/" takes
    // the root's label even on the first refresh.
    refreshSavedFolders(&list);
    assign(volumes_, std::move(list), &AppModel::volumesChanged);
}

void AppModel::refreshSavedFolders(const std::vector<VolumeInfo>* volumes) {
    if (!volumes)
        volumes = &volumes_;
    const std::string& home = services_.folders.home;
    // Seed once, from the stored scans of folders, when nothing at all is stored.
    if (!services_.settings->contains(SettingsKey::savedFolders)) {
        std::vector<ScanSnapshotInfo> infos = ScanCache::allInfos();
        std::erase_if(infos, [](const ScanSnapshotInfo& info) {
            return info.isVolume || !unicode::isValidUtf8(info.path);
        });
        std::stable_sort(
            infos.begin(), infos.end(),
            [](const ScanSnapshotInfo& a, const ScanSnapshotInfo& b) { return a.date > b.date; });
        std::vector<std::string> paths;
        paths.reserve(infos.size());
        for (const ScanSnapshotInfo& info : infos)
            paths.push_back(info.path);
        storeSavedFolders(SavedFolderList::adding(paths, {}, home));
    }

    std::vector<SavedFolder> list;
    for (std::string& path : storedSavedFolders()) {
        SavedFolder folder;
        folder.exists = isFolder(path);
        folder.name = lastPathComponent(path);
        if (folder.name == "/") { // "/" is no name to show: the root file system's own
            auto root = std::find_if(volumes->begin(), volumes->end(),
                                     [](const VolumeInfo& volume) { return volume.path == "/"; });
            folder.name = root != volumes->end()
                              ? root->name
                              : services_.volumes->operatingSystemName().value_or(tr("System").toStdString());
        }
        std::tie(folder.lastScan, folder.previousScan) = storedScans(path);
        folder.path = std::move(path);
        list.push_back(std::move(folder));
    }
    assign(savedFolders_, std::move(list), &AppModel::savedFoldersChanged);
}

void AppModel::resolveSavedFolders() {
    if (!services_.settings->contains(SettingsKey::savedFolders))
        return;
    const std::vector<std::string> stored = storedSavedFolders();
    std::vector<std::string> resolved;
    resolved.reserve(stored.size());
    bool changed = false;
    for (const std::string& path : stored) {
        // One that does not resolve (a dangling link, an unplugged drive) stays as stored. A
        // disk's mount point keeps the disk's scans where they are.
        std::optional<std::string> real = realFolder(path);
        if (!real || *real == SavedFolderList::normalized(path, services_.folders.home) ||
            holdsVolumeScans(path)) {
            resolved.push_back(path);
            continue;
        }
        // Its stored scans never go with it, whatever the boot: the path leads elsewhere now,
        // and a result is opened only at the place it was scanned at. They are the lock
        // holder's to remove.
        if (holdsRecordsLock())
            ScanCache::remove(path);
        resolved.push_back(std::move(*real));
        changed = true;
    }
    if (!changed)
        return;
    storeSavedFolders(SavedFolderList::adding(resolved, {}, services_.folders.home));
    refreshSavedFolders();
}

void AppModel::addSavedFolders(const QList<QUrl>& urls) {
    std::vector<std::string> kept;
    for (const QUrl& url : urls) {
        // Stored and shown by its real path: a walk never follows the link it starts at. A path
        // that is not valid UTF-8 cannot be stored as text: refused like a missing one.
        std::optional<std::string> path = localPath(url);
        if (std::optional<std::string> real = path ? realFolder(*path) : std::nullopt)
            kept.push_back(std::move(*real));
    }
    if (kept.empty())
        return;
    AnimationScope animated(*this, ChangeAnimation::spring(0.3, 1.0));
    // Another instance (one that cannot tell whether this one runs) may have added folders.
    services_.settings->reread(SettingsKey::savedFolders);
    storeSavedFolders(SavedFolderList::adding(kept, storedSavedFolders(), services_.folders.home));
    refreshSavedFolders();
}

void AppModel::removeSavedFolder(const SavedFolder& folder) {
    services_.settings->reread(SettingsKey::savedFolders);
    std::vector<std::string> stored = storedSavedFolders();
    // Stored scans are kept by path, and a disk card's scans share the path of its mount
    // point: a saved folder there (a drop of "/" or of a disk's folder) must not take the
    // disk's scans with it, even while that disk is unplugged.
    if (!holdsVolumeScans(folder.path) && holdsRecordsLock())
        ScanCache::remove(folder.path);
    AnimationScope animated(*this, ChangeAnimation::spring(0.3, 1.0));
    storeSavedFolders(SavedFolderList::removing(folder.path, stored, services_.folders.home));
    refreshSavedFolders();
}

void AppModel::chooseFolders() {
    if (!services_.folderPicker)
        return;
    // The picker answers after the dialog closes; the model may be gone by then.
    QPointer<AppModel> self(this);
    services_.folderPicker->pickFolders([self](const QList<QUrl>& urls) {
        if (self)
            self->addChosenFolders(urls);
    });
}

void AppModel::addChosenFolders(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    addSavedFolders(urls);
    if (urls.size() != 1)
        return;
    std::optional<std::string> path = localPath(urls.front());
    std::optional<std::string> real = path ? realFolder(*path) : std::nullopt;
    if (!real)
        return;
    const std::string normalized = SavedFolderList::normalized(*real, services_.folders.home);
    auto found = std::find_if(savedFolders_.begin(), savedFolders_.end(),
                              [&](const SavedFolder& folder) { return folder.path == normalized; });
    if (found != savedFolders_.end())
        open(SavedFolder(*found));
}

void AppModel::checkFullDiskAccess() {
    // The folder a user's privacy settings guard; where it does not exist, access is assumed.
    const std::string probe = services_.folders.home + "/Library/Safari";
    bool access = true;
    if (exists(probe)) {
        DIR* dir = ::opendir(probe.c_str());
        access = dir != nullptr;
        if (dir) {
            errno = 0;
            while (::readdir(dir) != nullptr) {
            }
            access = errno == 0;
            ::closedir(dir);
        }
    }
    assign(hasFullDiskAccess_, access, &AppModel::hasFullDiskAccessChanged);
}

void AppModel::openFullDiskAccessSettings() {
    // This desktop has no settings page that grants access to protected folders, so there is
    // no link to open: nothing happens, as for a link that cannot be made into a URL. (The
    // probe above finds no protected folder here, so the screens never offer this.)
}

} // namespace tarvenik
