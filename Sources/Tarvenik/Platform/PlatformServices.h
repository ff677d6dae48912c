#pragma once

// Everything platform-shaped that the model uses, in one struct: the real set for the program,
// fakes (Fakes.h) for tests and the demo mode.

#include "Tarvenik/Platform/Clock.h"
#include "Tarvenik/Platform/FolderPicker.h"
#include "Tarvenik/Platform/MountWatcher.h"
#include "Tarvenik/Platform/Notifier.h"
#include "Tarvenik/Platform/SettingsStore.h"
#include "Tarvenik/Platform/Timings.h"
#include "Tarvenik/Platform/Updater.h"
#include "Tarvenik/Platform/VolumeSource.h"
#include "Tarvenik/Platform/Workspace.h"

#include "TarvenikCore/Platform/Trash.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvenik {

// The folders the model works in. Raw bytes, without a trailing "/".
struct AppFolders {
    std::string home; // the user's home folder
    std::string data; // the data folder; the program's own files live in programFolder()
    // The home's user folders (desktop, documents, download folder, music, pictures, public,
    // templates, videos) and the download folder alone, as the platform names them; none: the
    // core's English defaults.
    std::vector<std::string> userFolders;
    std::string downloads;
    std::string programFolder() const { return data + "/Tarvenik"; }
    // paths::homeFolder() and paths::dataFolder(); the user folders from user-dirs.dirs with the
    // freedesktop defaults (paths::readUserDirs), all in their entered form.
    static AppFolders fromEnvironment();
};

struct PlatformServices {
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<VolumeSource> volumes;
    std::shared_ptr<MountWatcher> mountWatcher;
    std::shared_ptr<Notifier> notifier;
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<FolderPicker> folderPicker;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Updater> updater;
    // Moves to the Trash and back (the freedesktop Trash of the data folder).
    std::shared_ptr<TrashService> trash;
    Timings timings;
    AppFolders folders;
    // Whether this process may write the program's records (the cleanup history) now: it holds
    // the one instance's lock on the program's folder at that folder's path, taken there again
    // when the folder was moved or removed. None: always (tests and tools).
    std::function<bool()> holdsRecordsLock;
};

// The services of this system: the process's settings store, the mount table, D-Bus
// notifications and file viewer, the build's update feed, the freedesktop Trash. `folderPicker`
// comes from the screens (none: picking always gives nothing). Main thread, after the QGuiApplication exists.
PlatformServices makeSystemServices(std::shared_ptr<FolderPicker> folderPicker = nullptr);

} // namespace tarvenik
