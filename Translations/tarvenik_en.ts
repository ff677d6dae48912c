<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>CenterLabel</name>
    <message>
        <source>Hidden Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 small items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up One Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChangesLegend</name>
    <message>
        <source>Grew</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shrank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unchanged</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CleanupKind</name>
    <message>
        <source>Xcode build data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intermediate build files. Xcode rebuilds them on the next build.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xcode device support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debug symbols for devices you have connected. Xcode downloads them again when you reconnect a device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simulator caches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cached data for the iOS simulators. Recreated automatically.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App caches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data apps keep to load faster. Apps recreate it as needed; quit an app before removing its cache.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostic logs and crash reports.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Package manager caches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packages kept by npm, Gradle, Cargo and similar tools. Downloaded again when needed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>node_modules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JavaScript dependencies. Restore them with npm install (or yarn, pnpm).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Python virtual environments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recreate them with python -m venv and pip install.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Build output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compiled output of projects (target, .build, .next and similar). Recreated on the next build.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installers in Downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk images and installer packages. You can download them again if you need them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreal Engine caches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreal Engine’s shared cache (DerivedDataCache, Zen) and the Intermediate and DerivedDataCache folders of your projects. Quit every Unreal editor first; they are rebuilt as needed, so the next project load is slow.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeleteListButton</name>
    <message>
        <source>Remove from Delete List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to Delete List — nothing is deleted until you move it to the Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to Delete List</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileKind</name>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photos &amp; Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music &amp; Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Documents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archives &amp; Disk Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Developer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FolderGuide</name>
    <message>
        <source>Part of macOS — leave it alone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apps — remove by uninstalling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App data — clean up inside the app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache — recreated if removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rebuilt or downloaded again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your files — check before deleting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synced — deleting removes it everywhere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In the Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>macOS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The operating system itself. It is protected and read-only, so its size can’t be reduced.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unix system files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command-line programs and libraries that macOS needs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files macOS keeps for itself, such as temporary files, caches and virtual memory. macOS manages them; don’t remove anything here by hand.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Virtual memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swap files and the sleep image. They grow when memory runs short and shrink after a restart.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary files and caches for each user. macOS clears them on its own, and a restart often frees space here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Library for all users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings, support files and plug-ins that apps installed for everyone on this Mac. Remove them by uninstalling the app that put them here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App data for all users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data apps keep for everyone on this Mac, such as GarageBand sounds or printer drivers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spotlight index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The search index for this disk. Spotlight rebuilds it on its own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File change log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A record of file changes that Time Machine and Spotlight use. macOS manages it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Earlier versions of documents, saved by apps that support versions. macOS manages them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed apps. Move an app to the Trash to remove it; its data in your Library stays until you remove that too.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An app is a folder of its own files. Move the whole app to the Trash to remove it, and don’t change anything inside.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homebrew and command-line tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software installed with Homebrew or other installers. Remove packages with brew uninstall, and old versions with brew cleanup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Developer toolchains</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language versions and SDKs installed by a version manager. Remove versions you no longer use with that tool.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The home folders of everyone who uses this Mac.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your home folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything that belongs to you: documents, pictures, settings and app data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files on your desktop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Documents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your documents. If Desktop &amp; Documents sync is on in iCloud, deleting here deletes them on your other devices too.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files you downloaded. Old installers and downloads you’ve already used are often safe to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your images, and usually the Photos library.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Movies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your videos, and projects of apps such as iMovie and Final Cut Pro.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your music, and the Music and GarageBand libraries.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Public</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files you share with other users of this Mac.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photos library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Photos library. Delete photos in the Photos app; changing files inside the library can damage it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>iPhone and iPad backups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local backups of your devices. Delete old ones in Finder: select the device, then Manage Backups.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xcode archives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Builds you archived for distribution. Keep the ones you may need to read crash reports.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Git history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The version history of this project. Deleting it loses the history but keeps the current files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings, caches and data your apps keep. Finder hides it by default. Clean up from inside the apps when you can.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Caches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data apps keep to load faster. Apps recreate it as needed; quit an app before removing its cache.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache of %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data this app keeps to load faster. The app recreates it; quit the app before removing it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App support data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Documents, databases and downloads that apps keep for you. Removing an app’s folder resets that app or deletes its content.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data of %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Content this app keeps, such as its database, downloads or offline files. Clean it up inside the app; removing the folder resets the app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App containers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data of sandboxed apps, App Store apps among them. Each folder belongs to one app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Container of %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything this sandboxed app stores: settings, caches and content. Clean it up inside the app; removing the folder resets the app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shared app containers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data that apps from the same developer share, such as Microsoft Office or Messages.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shared data of %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data this developer’s apps share. Clean it up inside the apps.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App settings. These files are small; removing one resets that app’s settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostic logs and crash reports.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Messages and attachments downloaded by Mail. Delete mail in the Mail app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your message history and attachments. Remove large attachments in System Settings → General → Storage → Messages.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>iCloud Drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files in iCloud Drive. Deleting here deletes them on all your devices. To free space without deleting, turn on Optimize Mac Storage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders of Dropbox, Google Drive, OneDrive and similar services. Deleting here deletes in the cloud too; make files online-only in that app to free space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Developer data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data from Xcode and the simulators. Much of it is rebuilt or downloaded again when needed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xcode build data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intermediate build files. Xcode rebuilds them on the next build.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xcode device support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debug symbols for devices you have connected. Xcode downloads them again when you reconnect a device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simulators</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simulator devices and the apps installed on them. Remove ones you don’t use in Xcode → Devices and Simulators, or with xcrun simctl delete unavailable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Docker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Docker’s virtual disk with your images, containers and volumes. Shrink it with docker system prune or in Docker Desktop’s settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Package manager caches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packages kept by npm, Gradle, Cargo and similar tools. Downloaded again when needed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>node_modules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JavaScript dependencies. Restore them with npm install (or yarn, pnpm).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Python virtual environments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recreate them with python -m venv and pip install.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CocoaPods dependencies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Libraries installed by CocoaPods. Restore them with pod install.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Build output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compiled output of projects (target, .build, .next and similar). Recreated on the next build.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Android emulators</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Android emulator images. Delete devices you don’t use in Android Studio’s Device Manager.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI models</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Models downloaded by tools such as Ollama, LM Studio or Hugging Face. Remove the ones you don’t use in that tool (for Ollama, ollama rm).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Epic Games</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreal Engine versions and games installed by the Epic Games Launcher. Remove them in the Launcher so it knows they are gone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreal Engine %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An Unreal Engine version installed by the Epic Games Launcher. Remove versions you don’t use in the Launcher: Unreal Engine → Library.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreal Engine project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An Unreal Engine project. Content, Source and Config are your work; Intermediate, Binaries, DerivedDataCache and Saved are generated and can be removed when the editor is closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreal Engine generated files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files the Unreal editor and compiler generate (Intermediate, Binaries, DerivedDataCache). Close the editor before removing them; they are rebuilt the next time you open the project, which takes a while.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreal Engine saved data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logs, autosaves, crash reports and local settings of the Unreal editor. Logs and Crashes are safe to remove; keep Autosaves if you may need them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreal Engine Zen cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage of the Zen server, which Unreal Engine uses as a shared cache of cooked and compiled data for all your projects. Quit every Unreal editor before removing it; it is rebuilt as needed, so the next project load is slow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unity project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Unity project. Assets, Packages and ProjectSettings are your work; Library, Temp, obj and Logs are generated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unity generated files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files Unity generates for the project. Close Unity before removing them; Unity rebuilds them the next time it opens the project, which takes a while.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unity editors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unity editor versions installed by Unity Hub. Remove versions you don’t use in Unity Hub → Installs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Steam games</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Games installed by Steam. Uninstall them in Steam to free the space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adobe media cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview files Premiere Pro and After Effects create for imported media. Clean it in the app’s Media Cache settings; it is recreated as needed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logic Pro and GarageBand sounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instruments and loops downloaded by Logic Pro or GarageBand. Remove sounds in the app: Sound Library → Sound Library Manager.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Final Cut Pro or iMovie library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Final Cut Pro or iMovie library with your media and projects. Free space inside the app: in Final Cut Pro, File → Delete Generated Library Files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fonts you or your apps installed. Manage them in Font Book.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved window state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What apps had open when they quit, so they can restore their windows. Small and safe to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cookies, website data and web caches that apps keep. Removing it signs you out of websites in those apps.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keychains</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your saved passwords, keys and certificates. Never remove them; manage them in the Passwords app or Keychain Access.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>macOS data for your account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data macOS keeps for your account, such as Siri suggestions and on-device intelligence. macOS manages it; don’t remove it by hand.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autosaved documents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copies of documents that weren’t saved yet. Apps restore them after a crash; removing them loses unsaved work.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>macOS updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates macOS downloaded. macOS removes them after installing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other disks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other disks and disk images connected to this Mac.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command-line tool settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings and data of command-line tools. Small as a rule; removing them resets those tools.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editor extensions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extensions of VS Code and editors based on it. Remove the ones you don’t use in the editor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSH keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys that sign you in to servers and Git hosts. Don’t delete them unless you can replace them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Developer folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where Xcode suggests keeping your code projects.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%@ project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source code you work on. Folders it generates, such as dependencies and build output, can be rebuilt; everything else is your work.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mostly videos (%@)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Most of the space here is video files. Check them in Finder or Quick Look before deleting; moving old ones to an external disk also frees space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mostly photos and images (%@)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Most of the space here is photos and images. Check them before deleting; RAW files are often the largest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mostly audio (%@)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Most of the space here is audio files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mostly documents (%@)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Most of the space here is documents such as PDFs and office files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mostly archives and installers (%@)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Most of the space here is compressed archives, disk images and installers. Once you’ve installed or extracted them, they are often safe to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mostly disk images (%@)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Most of the space here is disk images, such as virtual machine disks. Remove the ones of machines you no longer use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items you moved to the Trash. Empty the Trash to free this space.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LowSpaceNotifier</name>
    <message>
        <source>Your startup disk is almost full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only %1 is left. Open Tarvenik to see what is taking up space.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NodeMenu</name>
    <message>
        <source>Explore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Look</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from Delete List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to Delete List — System folder, protected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to Delete List</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PendingDeletionTag</name>
    <message>
        <source>To be deleted</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RowAccessible</name>
    <message>
        <source>Collapse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RowContent</name>
    <message>
        <source>Hidden Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space the volume reports as used but the scan can’t see (system data, snapshots, folders without permission, and so on).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreadable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RuleSummary</name>
    <message>
        <source>files only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>folders only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 or larger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unchanged for %1+ days</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SunburstAccessible</name>
    <message>
        <source>Ring Chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open folder: %1, %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pointed item: %1, %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected item: %1, %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SunburstTooltip</name>
    <message>
        <source>%1 · grouped with small items</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Support</name>
    <message>
        <source>Zero KB</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln byte(s)</source>
        <translation>
            <numerusform>%Ln byte</numerusform>
            <numerusform>%Ln bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 TB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 PB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 EB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>now</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln second(s) ago</source>
        <translation>
            <numerusform>%Ln second ago</numerusform>
            <numerusform>%Ln seconds ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %Ln second(s)</source>
        <translation>
            <numerusform>in %Ln second</numerusform>
            <numerusform>in %Ln seconds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln minute(s) ago</source>
        <translation>
            <numerusform>%Ln minute ago</numerusform>
            <numerusform>%Ln minutes ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %Ln minute(s)</source>
        <translation>
            <numerusform>in %Ln minute</numerusform>
            <numerusform>in %Ln minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hour(s) ago</source>
        <translation>
            <numerusform>%Ln hour ago</numerusform>
            <numerusform>%Ln hours ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %Ln hour(s)</source>
        <translation>
            <numerusform>in %Ln hour</numerusform>
            <numerusform>in %Ln hours</numerusform>
        </translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tomorrow</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln day(s) ago</source>
        <translation>
            <numerusform>%Ln day ago</numerusform>
            <numerusform>%Ln days ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %Ln day(s)</source>
        <translation>
            <numerusform>in %Ln day</numerusform>
            <numerusform>in %Ln days</numerusform>
        </translation>
    </message>
    <message>
        <source>last week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>next week</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln week(s) ago</source>
        <translation>
            <numerusform>%Ln week ago</numerusform>
            <numerusform>%Ln weeks ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %Ln week(s)</source>
        <translation>
            <numerusform>in %Ln week</numerusform>
            <numerusform>in %Ln weeks</numerusform>
        </translation>
    </message>
    <message>
        <source>last month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>next month</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln month(s) ago</source>
        <translation>
            <numerusform>%Ln month ago</numerusform>
            <numerusform>%Ln months ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %Ln month(s)</source>
        <translation>
            <numerusform>in %Ln month</numerusform>
            <numerusform>in %Ln months</numerusform>
        </translation>
    </message>
    <message>
        <source>last year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>next year</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln year(s) ago</source>
        <translation>
            <numerusform>%Ln year ago</numerusform>
            <numerusform>%Ln years ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %Ln year(s)</source>
        <translation>
            <numerusform>in %Ln year</numerusform>
            <numerusform>in %Ln years</numerusform>
        </translation>
    </message>
    <message>
        <source>%1%</source>
        <comment>percentage</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::AddFolderCard</name>
    <message>
        <source>Add Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Or drop folders onto this window</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::AppCommands</name>
    <message>
        <source>&amp;Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Put Back Trashed Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Find…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Rescan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Enclosing Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As &amp;List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As &amp;Tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quick Look</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik &amp;Tour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Show Tips Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik &amp;Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Check for Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Navigate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::AppModel</name>
    <message>
        <source>Couldn’t open “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is space the disk reports as used but the scan can’t see, so there is nothing to delete here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is the scanned folder itself. Add the items inside it instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already on the way out: “%1”, which contains it, is in the Delete List.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To change this: Settings › General › Allow deleting system folders.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is a system folder, so Tarvenik won’t delete it. You can change this in Settings › General › Allow deleting system folders.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System folder — protected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is no longer part of the scan shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some items could not be moved to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some items could not be put back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Part of macOS. Deleting it can stop your Mac from working.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contains folders macOS needs, so it can’t go as a whole. You can add the items inside it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A standard folder macOS expects to exist. The folder stays, but you can add the items inside it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” can’t go to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your settings couldn’t be read, so Tarvenik started with the default settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your cleanup rules couldn’t be read, so Tarvenik started without them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your cleanup history couldn’t be read, so Tarvenik started with an empty history.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The damaged file was kept as “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file “%1” was left as it is and won’t be written over: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik couldn’t save your settings in “%1”: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik couldn’t save your cleanup rules in “%1”: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik couldn’t save your cleanup history in “%1”: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your changes are kept only until Tarvenik quits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik can’t tell whether it is already running with its folder “%1”, so it won’t save your cleanup history or rules until it can.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik won’t save your cleanup history or rules in “%1”: it can’t tell whether another Tarvenik is using that folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your saved folders were read back from it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::Breadcrumb</name>
    <message>
        <source>Back to the home screen (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::CategoryCard</name>
    <message numerus="yes">
        <source>%Ln item(s)</source>
        <translation>
            <numerusform>%Ln item</numerusform>
            <numerusform>%Ln items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>And %Ln more item(s). The checkbox above selects all of them.</source>
        <translation>
            <numerusform>And %Ln more item. The checkbox above selects all of them.</numerusform>
            <numerusform>And %Ln more items. The checkbox above selects all of them.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tarvenik::ChildrenList</name>
    <message>
        <source>You don’t have permission to read this folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This folder is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::CleanupHistoryFooter</name>
    <message>
        <source>Tarvenik has cleaned up %1 so far</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::CleanupHistoryList</name>
    <message numerus="yes">
        <source>%Ln item(s)</source>
        <translation>
            <numerusform>%Ln item</numerusform>
            <numerusform>%Ln items</numerusform>
        </translation>
    </message>
    <message>
        <source>Cleanup history</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::CleanupRulesView</name>
    <message>
        <source>Your rules add items to Cleanup Suggestions, for example old screen recordings or exported videos. Matching items are only suggested; nothing is removed until you move it to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No rules yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a rule to find the kinds of files you clean up yourself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Rule…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When an item matches several rules, the higher rule gets it. Drag to reorder.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::CleanupView</name>
    <message>
        <source>Cleanup Suggestions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing to suggest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This scan has no caches, build folders or installers worth cleaning up. You can add your own rules.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These items are rebuilt automatically or can be downloaded again. Pick what you don’t need and add it to the Delete List. Nothing is removed until you move it to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Rules…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add your own rules for what to suggest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to Delete List</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Selected: %Ln item(s) · %1</source>
        <translation>
            <numerusform>Selected: %Ln item · %1</numerusform>
            <numerusform>Selected: %Ln items · %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Total: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Rules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::CoachBubble</name>
    <message>
        <source>Skip Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search and filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleanup suggestions and changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Delete List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each ring is one folder level; the bigger a piece, the more space it takes. Click a piece to open it, click the center to go back up.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The same folder, sorted by size. Hover an item to see where it is in the chart, and press Space to preview it with Quick Look.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press ⌘F to find items by name, or filter by size and kind, like videos of 1 GB or more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleanup Suggestions gathers caches and other things that are safe to remove. After you scan again, Changes shows what grew.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag items here (or click the trash button on a row), check the total, then move them to the Trash. You can undo right after.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::DeleteListBar</name>
    <message>
        <source>Delete List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag items here from the chart or list, or click the trash button on a row. Nothing is deleted until you move them to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) · %1</source>
        <translation>
            <numerusform>%Ln item · %1</numerusform>
            <numerusform>%Ln items · %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tarvenik::DeleteListChip</name>
    <message>
        <source>Show in Finder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from Delete List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A Delete List item read aloud: its name, then its size.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::DiskCard</name>
    <message>
        <source>Startup Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last scan: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change since the scan before</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not scanned yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan the disk again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::FilterMenu</name>
    <message>
        <source>Filter by size or kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Any size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 or larger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Any kind</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::FolderCard</name>
    <message>
        <source>Folder not found. It may have been moved, or its disk isn’t connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last scan: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not scanned yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change since the scan before</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan the folder again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from List</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::FolderDialog</name>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose folders you want to check regularly</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::FolderGuideCard</name>
    <message>
        <source>Pointed item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inside %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::FullDiskAccessBanner</name>
    <message>
        <source>Full Disk Access is off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Without it, some folders can’t be read and “Hidden Space” looks larger than it is. Allow Tarvenik in System Settings, then relaunch the app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::GeneralSettingsView</name>
    <message>
        <source>Show free space in the menu bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While it is shown, Tarvenik keeps running after you close its window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notify me when the startup disk is almost full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You get one notification when free space drops below 10%.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Danger Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow deleting system folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off by default. System folders such as /System, /usr, /Library and your home folder can’t be added to the Delete List. Turn this on only if you know exactly what you are removing: deleting them can stop macOS or your apps from working.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow deleting system folders?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik will let you collect and trash folders that macOS and your apps need. A mistake can leave your Mac unable to start. Items still go to the Trash first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::GettingStartedCard</name>
    <message>
        <source>Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click Scan on your startup disk, or add a folder below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Look around</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click pieces of the chart to find the big ones.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collect what you don&apos;t need and move it to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Getting started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take the Tour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::HomeView</name>
    <message>
        <source>Disks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan a disk to see at a glance which files and folders take up space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::ItemRow</name>
    <message>
        <source>Show in Finder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::MainWindow</name>
    <message>
        <source>Tarvenik</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::MenuBarPanel</name>
    <message>
        <source>Tarvenik</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Tarvenik</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Tarvenik</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleaned up so far: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::OnboardingView</name>
    <message>
        <source>Skip Tour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to Tarvenik</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik draws your disk as a map of rings, so you can see what takes up space and clean it up safely.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This short tour shows the basics.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan a disk or a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan a disk from the home screen. Results are saved, so next time they open instantly.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add folders you check often with Add Folder… or by dropping them onto the window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click a card to open its last result, and Rescan whenever you want fresh numbers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Explore the chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each ring is one folder level. Big pieces are where your space went.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click a piece to open it; click the center to go back up.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hover to see the path, press Space to preview, and ⌘F to search.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collect, then clean up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag what you don&apos;t need to the Delete List, or click the trash button next to it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check the total and move everything to the Trash at once. Undo right after if you change your mind.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleanup Suggestions finds caches, build folders and old installers that are safe to remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;re all set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik can read your whole disk. Start with your startup disk to get the full picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One more step: Full Disk Access</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>macOS protects some folders. Without Full Disk Access they show up as “Hidden Space”. Turn on Tarvenik in System Settings, then relaunch the app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open System Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can see this tour again from Help ▸ Tarvenik Tour.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get Started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::PageDots</name>
    <message>
        <source>Page %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::PreviewWindow</name>
    <message>
        <source>Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::ResultsAnnouncer</name>
    <message numerus="yes">
        <source>%1, %Ln item(s)</source>
        <translation>
            <numerusform>%1, %Ln item</numerusform>
            <numerusform>%1, %Ln items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Added %1 to the Delete List, %Ln item(s), %2</source>
        <translation>
            <numerusform>Added %1 to the Delete List, %Ln item, %2</numerusform>
            <numerusform>Added %1 to the Delete List, %Ln items, %2</numerusform>
        </translation>
    </message>
    <message>
        <source>Removed %1 from the Delete List, now empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Removed %1 from the Delete List, %Ln item(s), %2</source>
        <translation>
            <numerusform>Removed %1 from the Delete List, %Ln item, %2</numerusform>
            <numerusform>Removed %1 from the Delete List, %Ln items, %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>expanded, %Ln item(s)</source>
        <translation>
            <numerusform>expanded, %Ln item</numerusform>
            <numerusform>expanded, %Ln items</numerusform>
        </translation>
    </message>
    <message>
        <source>collapsed</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Put back %Ln item(s) (%1) from the Trash.</source>
        <translation>
            <numerusform>Put back %Ln item (%1) from the Trash.</numerusform>
            <numerusform>Put back %Ln items (%1) from the Trash.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Added %Ln item(s) to the Delete List</source>
        <translation>
            <numerusform>Added %Ln item to the Delete List</numerusform>
            <numerusform>Added %Ln items to the Delete List</numerusform>
        </translation>
    </message>
    <message>
        <source>Cleared the Delete List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview closed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::ResultsToolbar</name>
    <message>
        <source>no change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back to the home screen (⌘N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enclosing Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enclosing folder (⌘↑)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the current folder in Finder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rescan (⌘R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 · %2 files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanned %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 since the scan %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::RootSheets</name>
    <message>
        <source>Tarvenik Tour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::RuleEditor</name>
    <message>
        <source>Add Rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old screen recordings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Separate patterns with commas. * stands for any characters and ? for one character. Case doesn’t matter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files and folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applies to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anywhere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inside folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimum size (MB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 means any size or age. For a folder, the newest file inside counts. Dates are recorded from Tarvenik 1.4 on, so scan again if a rule with an age finds nothing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not modified for (days)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System folders and the inside of apps are never searched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter a name pattern.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A pattern matches names only; leave out / and \.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a scan to see what this rule finds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>In this scan: %Ln item(s) · %1</source>
        <translation>
            <numerusform>In this scan: %Ln item · %1</numerusform>
            <numerusform>In this scan: %Ln items · %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tarvenik::RuleRow</name>
    <message>
        <source>Use this rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Rule</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::ScanningView</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanning “%1”…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 inaccessible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>Read aloud while a scan runs: the walked size, then the count of files.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::SearchBar</name>
    <message>
        <source>Search in this folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::SearchResultsList</name>
    <message>
        <source>Searching…</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n result(s), largest first</source>
        <translation>
            <numerusform>%n result, largest first</numerusform>
            <numerusform>%n results, largest first</numerusform>
        </translation>
    </message>
    <message>
        <source>No matching items in this folder.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::SearchResultsView</name>
    <message>
        <source>Search results</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::SettingsView</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleanup Rules</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::ShortcutsView</name>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enclosing Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move through the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jump to the item whose name starts with what you type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the folder (in the tree: expand)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enclosing folder (in the tree: collapse)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to or remove from the Delete List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search in this folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From the search field, go to the results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the search, or clear the selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Look the selected item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put Back Trashed Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>a shortcut read aloud: the keys, what they do</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::SidebarModePicker</name>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List: the contents of the open folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tree: every folder of the scan, expandable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::SidebarView</name>
    <message>
        <source>%1 items couldn’t be read because of permissions</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::SingleInstance</name>
    <message>
        <source>Tarvenik is already running with the data folder %1 but does not answer; this start ends and changes nothing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No folder for the program&apos;s lock.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not take the program&apos;s lock in %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting Tarvenik again can’t bring this window forward: %1. Tarvenik keeps trying.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::ToolStrip</name>
    <message>
        <source>Caches, build folders and installers that are safe to remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space: Quick Look · ⌘F: Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleanup Suggestions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleanup Suggestions · %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color the chart by what changed since the previous scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes appear after you scan this location a second time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::TrashConfirmation</name>
    <message>
        <source>Tarvenik</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the items in the Delete List to the Trash?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) totaling %1 will be moved to the Trash. You can restore them until you empty the Trash.</source>
        <translation>
            <numerusform>%Ln item totaling %1 will be moved to the Trash. You can restore them until you empty the Trash.</numerusform>
            <numerusform>%Ln items totaling %1 will be moved to the Trash. You can restore them until you empty the Trash.</numerusform>
        </translation>
    </message>
    <message>
        <source>⚠️ This includes system folders. macOS or your apps may stop working.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::TrashFailure</name>
    <message>
        <source>Its path can’t be used for the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The item no longer exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A different kind of item now stands in its place.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A folder on its path has been replaced by a link or a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You don’t have permission to move it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its disk is read-only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is in use by the system.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another disk is mounted there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There isn’t enough space on its disk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It contains its own Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its disk has no Trash that can be used.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is on another disk than its Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is no longer in the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder it came from no longer exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An item with that name already exists at the original place.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The place it came from is now on another disk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system reported an error: %@</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another disk is mounted inside it, so it can’t go as a whole. You can add the items inside it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is already in the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another item took its place while it was moved; that item is now in the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its disk can’t move it without the risk of replacing another item.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a separate part of its disk (a subvolume), so it can’t go as a whole. You can add the items inside it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarvenik keeps its records here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It has changed since the scan.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::TrashNotice</name>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put Back Trashed Items (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Moved %Ln item(s) (%1) to the Trash.</source>
        <translation>
            <numerusform>Moved %Ln item (%1) to the Trash.</numerusform>
            <numerusform>Moved %Ln items (%1) to the Trash.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tarvenik::TrayHost</name>
    <message>
        <source>Tarvenik</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Tarvenik</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Tarvenik</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tarvenik::TreeList</name>
    <message>
        <source>Tree</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
