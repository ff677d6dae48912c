<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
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
    <name>tarvenik::MainWindow</name>
    <message>
        <source>Tarvenik</source>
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
    <name>tarvenik::SettingsView</name>
    <message>
        <source>General</source>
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
</context>
</TS>
