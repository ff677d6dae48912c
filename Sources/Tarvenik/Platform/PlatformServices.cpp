#include "Tarvenik/Platform/PlatformServices.h"

#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/EnteredPaths.h"

namespace tarvenik {

AppFolders AppFolders::fromEnvironment() {
    AppFolders folders{paths::homeFolder(), paths::dataFolder(), {}, {}};
    // Read here rather than through QStandardPaths, which turns the file's bytes and $HOME into
    // text (a name that is not UTF-8 would name another folder) and takes ".." away by the text.
    paths::UserDirs dirs = paths::readUserDirs(folders.home, paths::configFolder());
    folders.userFolders = std::move(dirs.folders);
    folders.downloads = std::move(dirs.downloads);
    return folders;
}

PlatformServices makeSystemServices(std::shared_ptr<FolderPicker> folderPicker) {
    PlatformServices services;
    services.timings = Timings::standard();
    services.folders = AppFolders::fromEnvironment();
    // The one store of the process is shared with the settings window and the tray; never freed.
    services.settings = std::shared_ptr<SettingsStore>(&JsonSettingsStore::shared(), [](SettingsStore*) {});
    services.volumes = std::make_shared<SystemVolumeSource>();
    services.mountWatcher = std::make_shared<ProcMountWatcher>(services.timings.mountDebounce);
    services.notifier = std::make_shared<DBusNotifier>();
    auto workspace = std::make_shared<DesktopWorkspace>();
    services.workspace = workspace;
    services.folderPicker = folderPicker ? std::move(folderPicker) : std::make_shared<NoFolderPicker>();
    services.clock = std::make_shared<SystemClock>();
    services.trash = std::make_shared<FreedesktopTrash>(services.folders.data + "/Trash");
    // The updater keeps a plain pointer to the workspace: hold both for as long as it lives.
    services.updater = std::shared_ptr<Updater>(new FeedUpdater(configuredUpdateFeed(), workspace.get()),
                                                [workspace](Updater* updater) { delete updater; });
    return services;
}

} // namespace tarvenik
