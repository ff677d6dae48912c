#include "Tarvenik/Platform/PlatformServices.h"

#include "TarvenikCore/Platform/AppPaths.h"

#include <QFile>
#include <QStandardPaths>

namespace tarvenik {

AppFolders AppFolders::fromEnvironment() {
    AppFolders folders{paths::homeFolder(), paths::dataFolder(), {}, {}};
    for (QStandardPaths::StandardLocation location :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
          QStandardPaths::DownloadLocation, QStandardPaths::MusicLocation, QStandardPaths::PicturesLocation,
          QStandardPaths::PublicShareLocation, QStandardPaths::TemplatesLocation,
          QStandardPaths::MoviesLocation}) {
        const QString path = QStandardPaths::writableLocation(location);
        if (path.isEmpty())
            continue;
        folders.userFolders.push_back(QFile::encodeName(path).toStdString());
        if (location == QStandardPaths::DownloadLocation)
            folders.downloads = folders.userFolders.back();
    }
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
