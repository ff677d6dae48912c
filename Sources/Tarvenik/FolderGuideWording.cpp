// The folder guide's texts: the caption of each role, the title and explanation of each topic
// (application names: FolderGuideAppNames.cpp).

#include "Tarvenik/FolderGuideWording.h"

#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Wording.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <QCoreApplication>
#include <QLocale>

#include <array>
#include <string_view>

namespace tarvenik {
namespace {

// Holds the folder guide's source texts in two constant tables and turns a guide entry into the
// title and detail on screen. The tables are indexed by enum value, a rule checked at compile
// time, so a lookup is a plain array access. A title passes from topicTitleKey through shownText,
// which gets this context, and then withValue puts the application name, owner or share in place
// of "%@". Details and role labels take no value. The context must stay equal to the literal
// "FolderGuide" in the table rows, because translations are filed under that name.
constexpr const char* context = "FolderGuide";

using R = FolderRole;
using T = FolderTopic;
using V = GuideTitleValue;

// One row of the role table. Both members are plain constants, which lets the whole table be built
// and checked at compile time.
struct RoleWording {
    // Repeats the row's index. Lookups do not read it; wordingInTopicOrder compares it with the
    // position to catch a misplaced row.
    FolderRole role;
    // The source text, which is also the translation key. It has to go through shownText before it
    // is displayed, as roleLabel does.
    const char* label;
};

// Rows must follow the order of FolderRole, since roleLabelKey uses the enum value as the index.
// QT_TRANSLATE_NOOP leaves the text as it is and only marks it for Qt's extraction tool, so it
// needs a literal context and cannot use the constant above. Rewording a label changes its key,
// and existing translations then no longer match it until they are updated.
constexpr std::array<RoleWording, folderRoleCount> roleWording{{
    {R::system, QT_TRANSLATE_NOOP("FolderGuide", "Part of macOS — leave it alone")},
    {R::apps, QT_TRANSLATE_NOOP("FolderGuide", "Apps — remove by uninstalling")},
    {R::appData, QT_TRANSLATE_NOOP("FolderGuide", "App data — clean up inside the app")},
    {R::cache, QT_TRANSLATE_NOOP("FolderGuide", "Cache — recreated if removed")},
    {R::rebuildable, QT_TRANSLATE_NOOP("FolderGuide", "Rebuilt or downloaded again")},
    {R::personal, QT_TRANSLATE_NOOP("FolderGuide", "Your files — check before deleting")},
    {R::cloud, QT_TRANSLATE_NOOP("FolderGuide", "Synced — deleting removes it everywhere")},
    {R::trash, QT_TRANSLATE_NOOP("FolderGuide", "In the Trash")},
}};

// One row of the topic table: a title with at most one kind of value in it, and a fixed
// explanation. Title and value kind belong together and have to be changed together.
struct TopicWording {
    // Like the role in RoleWording, this is there for the order check and is not read by the
    // lookups.
    FolderTopic topic;
    const char* title; // "%@" marks where the value goes
    // Says which part of a FolderGuideEntry replaces the "%@": the looked-up application name, the
    // owner as it stands, or the share. It is none exactly when the title has no "%@"; the
    // compile-time check rejects a row where the two disagree.
    GuideTitleValue value;
    // Shown without any substitution, so a "%@" in it would reach the screen as typed. The check
    // below refuses such a row.
    const char* detail;
};

// Rows must follow the order of FolderTopic, because the lookups index by enum value and do not
// search. To add a topic, put its row at the position of its enum value and raise the count in the
// static_assert below. A row too many does not compile, and a row too few leaves a zeroed last
// element, which the order check rejects. For a title such as "Cache of %@", translators must keep
// the "%@", or the value is left out of the translated title.
constexpr std::array<TopicWording, folderTopicCount> topicWording{{
    {T::macOSSystem, QT_TRANSLATE_NOOP("FolderGuide", "macOS"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "The operating system itself. It is protected and read-only, so its size can’t be reduced.")},
    {T::unixSystem, QT_TRANSLATE_NOOP("FolderGuide", "Unix system files"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Command-line programs and libraries that macOS needs.")},
    {T::systemData, QT_TRANSLATE_NOOP("FolderGuide", "System data"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Files macOS keeps for itself, such as temporary files, caches and virtual memory. "
                       "macOS manages them; don’t remove anything here by hand.")},
    {T::virtualMemory, QT_TRANSLATE_NOOP("FolderGuide", "Virtual memory"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Swap files and the sleep image. They grow when memory runs short and shrink after a restart.")},
    {T::temporaryFiles, QT_TRANSLATE_NOOP("FolderGuide", "Temporary files"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Temporary files and caches for each user. macOS clears them on its "
                                      "own, and a restart often frees space here.")},
    {T::sharedLibrary, QT_TRANSLATE_NOOP("FolderGuide", "Library for all users"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Settings, support files and plug-ins that apps installed for everyone on this Mac. "
                       "Remove them by uninstalling the app that put them here.")},
    {T::sharedAppSupport, QT_TRANSLATE_NOOP("FolderGuide", "App data for all users"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Data apps keep for everyone on this Mac, such as GarageBand sounds or printer drivers.")},
    {T::spotlightIndex, QT_TRANSLATE_NOOP("FolderGuide", "Spotlight index"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "The search index for this disk. Spotlight rebuilds it on its own.")},
    {T::fileEvents, QT_TRANSLATE_NOOP("FolderGuide", "File change log"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "A record of file changes that Time Machine and Spotlight use. macOS manages it.")},
    {T::documentVersions, QT_TRANSLATE_NOOP("FolderGuide", "Document versions"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Earlier versions of documents, saved by apps that support versions. macOS manages them.")},
    {T::applications, QT_TRANSLATE_NOOP("FolderGuide", "Applications"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Installed apps. Move an app to the Trash to remove it; its data in "
                                      "your Library stays until you remove that too.")},
    {T::appBundle, QT_TRANSLATE_NOOP("FolderGuide", "App"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "An app is a folder of its own files. Move the whole app to the Trash "
                                      "to remove it, and don’t change anything inside.")},
    {T::homebrew, QT_TRANSLATE_NOOP("FolderGuide", "Homebrew and command-line tools"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Software installed with Homebrew or other installers. Remove packages "
                                      "with brew uninstall, and old versions with brew cleanup.")},
    {T::developerToolchains, QT_TRANSLATE_NOOP("FolderGuide", "Developer toolchains"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Language versions and SDKs installed by a version manager. Remove "
                                      "versions you no longer use with that tool.")},
    {T::usersFolder, QT_TRANSLATE_NOOP("FolderGuide", "Users"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "The home folders of everyone who uses this Mac.")},
    {T::home, QT_TRANSLATE_NOOP("FolderGuide", "Your home folder"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Everything that belongs to you: documents, pictures, settings and app data.")},
    {T::desktop, QT_TRANSLATE_NOOP("FolderGuide", "Desktop"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Files on your desktop.")},
    {T::documents, QT_TRANSLATE_NOOP("FolderGuide", "Documents"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Your documents. If Desktop & Documents sync is on in iCloud, deleting "
                                      "here deletes them on your other devices too.")},
    {T::downloads, QT_TRANSLATE_NOOP("FolderGuide", "Downloads"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Files you downloaded. Old installers and downloads you’ve already used are often safe to remove.")},
    {T::pictures, QT_TRANSLATE_NOOP("FolderGuide", "Pictures"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Your images, and usually the Photos library.")},
    {T::movies, QT_TRANSLATE_NOOP("FolderGuide", "Movies"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Your videos, and projects of apps such as iMovie and Final Cut Pro.")},
    {T::music, QT_TRANSLATE_NOOP("FolderGuide", "Music"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Your music, and the Music and GarageBand libraries.")},
    {T::publicFolder, QT_TRANSLATE_NOOP("FolderGuide", "Public"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Files you share with other users of this Mac.")},
    {T::photosLibrary, QT_TRANSLATE_NOOP("FolderGuide", "Photos library"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Your Photos library. Delete photos in the Photos app; changing files "
                                      "inside the library can damage it.")},
    {T::deviceBackups, QT_TRANSLATE_NOOP("FolderGuide", "iPhone and iPad backups"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Local backups of your devices. Delete old ones in Finder: select the "
                                      "device, then Manage Backups.")},
    {T::xcodeArchives, QT_TRANSLATE_NOOP("FolderGuide", "Xcode archives"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Builds you archived for distribution. Keep the ones you may need to read crash reports.")},
    {T::gitRepository, QT_TRANSLATE_NOOP("FolderGuide", "Git history"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "The version history of this project. Deleting it loses the history but keeps the current files.")},
    {T::userLibrary, QT_TRANSLATE_NOOP("FolderGuide", "Library"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Settings, caches and data your apps keep. Finder hides it by default. "
                                      "Clean up from inside the apps when you can.")},
    {T::caches, QT_TRANSLATE_NOOP("FolderGuide", "Caches"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Data apps keep to load faster. Apps recreate it as needed; quit an "
                                      "app before removing its cache.")},
    {T::appCache, QT_TRANSLATE_NOOP("FolderGuide", "Cache of %@"), V::appName,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Data this app keeps to load faster. The app recreates it; quit the app before removing it.")},
    {T::applicationSupport, QT_TRANSLATE_NOOP("FolderGuide", "App support data"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Documents, databases and downloads that apps keep for you. Removing "
                                      "an app’s folder resets that app or deletes its content.")},
    {T::appSupportFolder, QT_TRANSLATE_NOOP("FolderGuide", "Data of %@"), V::appName,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Content this app keeps, such as its database, downloads or offline files. Clean it "
                       "up inside the app; removing the folder resets the app.")},
    {T::containers, QT_TRANSLATE_NOOP("FolderGuide", "App containers"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Data of sandboxed apps, App Store apps among them. Each folder belongs to one app.")},
    {T::appContainer, QT_TRANSLATE_NOOP("FolderGuide", "Container of %@"), V::appName,
     QT_TRANSLATE_NOOP("FolderGuide", "Everything this sandboxed app stores: settings, caches and content. "
                                      "Clean it up inside the app; removing the folder resets the app.")},
    {T::groupContainers, QT_TRANSLATE_NOOP("FolderGuide", "Shared app containers"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Data that apps from the same developer share, such as Microsoft Office or Messages.")},
    {T::groupContainer, QT_TRANSLATE_NOOP("FolderGuide", "Shared data of %@"), V::appName,
     QT_TRANSLATE_NOOP("FolderGuide", "Data this developer’s apps share. Clean it up inside the apps.")},
    {T::preferences, QT_TRANSLATE_NOOP("FolderGuide", "Preferences"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "App settings. These files are small; removing one resets that app’s settings.")},
    {T::logs, QT_TRANSLATE_NOOP("FolderGuide", "Logs"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Diagnostic logs and crash reports.")},
    {T::mail, QT_TRANSLATE_NOOP("FolderGuide", "Mail"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Messages and attachments downloaded by Mail. Delete mail in the Mail app.")},
    {T::messages, QT_TRANSLATE_NOOP("FolderGuide", "Messages"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Your message history and attachments. Remove large attachments in "
                                      "System Settings → General → Storage → Messages.")},
    {T::iCloudDrive, QT_TRANSLATE_NOOP("FolderGuide", "iCloud Drive"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Files in iCloud Drive. Deleting here deletes them on all your devices. To free space "
                       "without deleting, turn on Optimize Mac Storage.")},
    {T::cloudStorage, QT_TRANSLATE_NOOP("FolderGuide", "Cloud storage"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Folders of Dropbox, Google Drive, OneDrive and similar services. Deleting here "
                       "deletes in the cloud too; make files online-only in that app to free space.")},
    {T::developerData, QT_TRANSLATE_NOOP("FolderGuide", "Developer data"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Data from Xcode and the simulators. Much of it is rebuilt or downloaded again when needed.")},
    {T::xcodeDerivedData, QT_TRANSLATE_NOOP("FolderGuide", "Xcode build data"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Intermediate build files. Xcode rebuilds them on the next build.")},
    {T::xcodeDeviceSupport, QT_TRANSLATE_NOOP("FolderGuide", "Xcode device support"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Debug symbols for devices you have connected. Xcode downloads them "
                                      "again when you reconnect a device.")},
    {T::simulators, QT_TRANSLATE_NOOP("FolderGuide", "Simulators"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Simulator devices and the apps installed on them. Remove ones you don’t use in Xcode "
                       "→ Devices and Simulators, or with xcrun simctl delete unavailable.")},
    {T::docker, QT_TRANSLATE_NOOP("FolderGuide", "Docker"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Docker’s virtual disk with your images, containers and volumes. "
                                      "Shrink it with docker system prune or in Docker Desktop’s settings.")},
    {T::packageCache, QT_TRANSLATE_NOOP("FolderGuide", "Package manager caches"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Packages kept by npm, Gradle, Cargo and similar tools. Downloaded again when needed.")},
    {T::nodeModules, QT_TRANSLATE_NOOP("FolderGuide", "node_modules"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "JavaScript dependencies. Restore them with npm install (or yarn, pnpm).")},
    {T::pythonEnvironment, QT_TRANSLATE_NOOP("FolderGuide", "Python virtual environments"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Recreate them with python -m venv and pip install.")},
    {T::cocoaPods, QT_TRANSLATE_NOOP("FolderGuide", "CocoaPods dependencies"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Libraries installed by CocoaPods. Restore them with pod install.")},
    {T::buildOutput, QT_TRANSLATE_NOOP("FolderGuide", "Build output"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Compiled output of projects (target, .build, .next and similar). Recreated on the next build.")},
    {T::androidEmulators, QT_TRANSLATE_NOOP("FolderGuide", "Android emulators"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Android emulator images. Delete devices you don’t use in Android Studio’s Device Manager.")},
    {T::aiModels, QT_TRANSLATE_NOOP("FolderGuide", "AI models"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Models downloaded by tools such as Ollama, LM Studio or Hugging Face. "
                                      "Remove the ones you don’t use in that tool (for Ollama, ollama rm).")},
    {T::epicGames, QT_TRANSLATE_NOOP("FolderGuide", "Epic Games"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Unreal Engine versions and games installed by the Epic Games "
                                      "Launcher. Remove them in the Launcher so it knows they are gone.")},
    {T::unrealEngine, QT_TRANSLATE_NOOP("FolderGuide", "Unreal Engine %@"), V::owner,
     QT_TRANSLATE_NOOP("FolderGuide", "An Unreal Engine version installed by the Epic Games Launcher. Remove "
                                      "versions you don’t use in the Launcher: Unreal Engine → Library.")},
    {T::unrealProject, QT_TRANSLATE_NOOP("FolderGuide", "Unreal Engine project"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "An Unreal Engine project. Content, Source and Config are your work; Intermediate, Binaries, "
         "DerivedDataCache and Saved are generated and can be removed when the editor is closed.")},
    {T::unrealBuild, QT_TRANSLATE_NOOP("FolderGuide", "Unreal Engine generated files"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Files the Unreal editor and compiler generate (Intermediate, Binaries, "
                       "DerivedDataCache). Close the editor before removing them; they are rebuilt the next "
                       "time you open the project, which takes a while.")},
    {T::unrealSaved, QT_TRANSLATE_NOOP("FolderGuide", "Unreal Engine saved data"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Logs, autosaves, crash reports and local settings of the Unreal editor. Logs and "
                       "Crashes are safe to remove; keep Autosaves if you may need them.")},
    {T::unrealZen, QT_TRANSLATE_NOOP("FolderGuide", "Unreal Engine Zen cache"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Storage of the Zen server, which Unreal Engine uses as a shared cache of cooked and "
                       "compiled data for all your projects. Quit every Unreal editor before removing it; it "
                       "is rebuilt as needed, so the next project load is slow.")},
    {T::unityProject, QT_TRANSLATE_NOOP("FolderGuide", "Unity project"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "A Unity project. Assets, Packages and ProjectSettings are your work; "
                                      "Library, Temp, obj and Logs are generated.")},
    {T::unityGenerated, QT_TRANSLATE_NOOP("FolderGuide", "Unity generated files"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Files Unity generates for the project. Close Unity before removing them; Unity "
                       "rebuilds them the next time it opens the project, which takes a while.")},
    {T::unityEditors, QT_TRANSLATE_NOOP("FolderGuide", "Unity editors"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Unity editor versions installed by Unity Hub. Remove versions you "
                                      "don’t use in Unity Hub → Installs.")},
    {T::steamGames, QT_TRANSLATE_NOOP("FolderGuide", "Steam games"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Games installed by Steam. Uninstall them in Steam to free the space.")},
    {T::adobeMediaCache, QT_TRANSLATE_NOOP("FolderGuide", "Adobe media cache"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Preview files Premiere Pro and After Effects create for imported media. Clean it in "
                       "the app’s Media Cache settings; it is recreated as needed.")},
    {T::soundLibrary, QT_TRANSLATE_NOOP("FolderGuide", "Logic Pro and GarageBand sounds"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Instruments and loops downloaded by Logic Pro or GarageBand. Remove "
                                      "sounds in the app: Sound Library → Sound Library Manager.")},
    {T::videoLibrary, QT_TRANSLATE_NOOP("FolderGuide", "Final Cut Pro or iMovie library"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "A Final Cut Pro or iMovie library with your media and projects. Free space inside "
                       "the app: in Final Cut Pro, File → Delete Generated Library Files.")},
    {T::fonts, QT_TRANSLATE_NOOP("FolderGuide", "Fonts"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Fonts you or your apps installed. Manage them in Font Book.")},
    {T::savedState, QT_TRANSLATE_NOOP("FolderGuide", "Saved window state"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "What apps had open when they quit, so they can restore their windows. Small and safe to remove.")},
    {T::webData, QT_TRANSLATE_NOOP("FolderGuide", "Web data"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Cookies, website data and web caches that apps keep. Removing it "
                                      "signs you out of websites in those apps.")},
    {T::keychains, QT_TRANSLATE_NOOP("FolderGuide", "Keychains"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Your saved passwords, keys and certificates. Never remove them; "
                                      "manage them in the Passwords app or Keychain Access.")},
    {T::macOSUserData, QT_TRANSLATE_NOOP("FolderGuide", "macOS data for your account"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Data macOS keeps for your account, such as Siri suggestions and "
                                      "on-device intelligence. macOS manages it; don’t remove it by hand.")},
    {T::autosave, QT_TRANSLATE_NOOP("FolderGuide", "Autosaved documents"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Copies of documents that weren’t saved yet. Apps restore them after a "
                                      "crash; removing them loses unsaved work.")},
    {T::macOSUpdates, QT_TRANSLATE_NOOP("FolderGuide", "macOS updates"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Updates macOS downloaded. macOS removes them after installing.")},
    {T::otherDisks, QT_TRANSLATE_NOOP("FolderGuide", "Other disks"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Other disks and disk images connected to this Mac.")},
    {T::configFiles, QT_TRANSLATE_NOOP("FolderGuide", "Command-line tool settings"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Settings and data of command-line tools. Small as a rule; removing them resets those tools.")},
    {T::editorExtensions, QT_TRANSLATE_NOOP("FolderGuide", "Editor extensions"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Extensions of VS Code and editors based on it. Remove the ones you don’t use in the editor.")},
    {T::sshKeys, QT_TRANSLATE_NOOP("FolderGuide", "SSH keys"), V::none,
     QT_TRANSLATE_NOOP(
         "FolderGuide",
         "Keys that sign you in to servers and Git hosts. Don’t delete them unless you can replace them.")},
    {T::developerFolder, QT_TRANSLATE_NOOP("FolderGuide", "Developer folder"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Where Xcode suggests keeping your code projects.")},
    {T::codeProject, QT_TRANSLATE_NOOP("FolderGuide", "%@ project"), V::owner,
     QT_TRANSLATE_NOOP("FolderGuide", "Source code you work on. Folders it generates, such as dependencies "
                                      "and build output, can be rebuilt; everything else is your work.")},
    {T::mostlyVideos, QT_TRANSLATE_NOOP("FolderGuide", "Mostly videos (%@)"), V::share,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Most of the space here is video files. Check them in Finder or Quick Look before "
                       "deleting; moving old ones to an external disk also frees space.")},
    {T::mostlyPhotos, QT_TRANSLATE_NOOP("FolderGuide", "Mostly photos and images (%@)"), V::share,
     QT_TRANSLATE_NOOP("FolderGuide", "Most of the space here is photos and images. Check them before "
                                      "deleting; RAW files are often the largest.")},
    {T::mostlyAudio, QT_TRANSLATE_NOOP("FolderGuide", "Mostly audio (%@)"), V::share,
     QT_TRANSLATE_NOOP("FolderGuide", "Most of the space here is audio files.")},
    {T::mostlyDocuments, QT_TRANSLATE_NOOP("FolderGuide", "Mostly documents (%@)"), V::share,
     QT_TRANSLATE_NOOP("FolderGuide", "Most of the space here is documents such as PDFs and office files.")},
    {T::mostlyArchives, QT_TRANSLATE_NOOP("FolderGuide", "Mostly archives and installers (%@)"), V::share,
     QT_TRANSLATE_NOOP("FolderGuide",
                       "Most of the space here is compressed archives, disk images and installers. Once "
                       "you’ve installed or extracted them, they are often safe to remove.")},
    {T::mostlyDiskImages, QT_TRANSLATE_NOOP("FolderGuide", "Mostly disk images (%@)"), V::share,
     QT_TRANSLATE_NOOP("FolderGuide", "Most of the space here is disk images, such as virtual machine disks. "
                                      "Remove the ones of machines you no longer use.")},
    {T::trash, QT_TRANSLATE_NOOP("FolderGuide", "Trash"), V::none,
     QT_TRANSLATE_NOOP("FolderGuide", "Items you moved to the Trash. Empty the Trash to free this space.")},
}};

// Looks for the two-character marker "%@" alone, so an ordinary percent sign in a text does not
// count as a placeholder. It is constexpr because the table check calls it at compile time.
constexpr bool hasPlaceholder(std::string_view text) {
    return text.find("%@") != std::string_view::npos;
}

// Proves the rules that the lookups and guideTitle rely on, without any cost at run time: each row
// stands at the index of its enum value, no text is empty, and placeholders agree with value
// kinds. It covers the source texts only. Translations are loaded at run time and are not checked
// here, which is why withValue tests for the marker again.
constexpr bool wordingInTopicOrder() {
    for (std::size_t i = 0; i < topicWording.size(); ++i) {
        const auto& w = topicWording[i];
        // The order test has to come first. A row left out at the end has zeroed members, so its
        // topic is 0 and differs from its index; the function returns false before a string_view
        // is made from a null pointer. The placeholder test compares two truths: "Cache of %@"
        // with appName gives true and true and passes, while the same title with none gives true
        // and false and fails. So does a plain "Caches" with a value kind, whose value would have
        // nowhere to go.
        if (static_cast<std::size_t>(w.topic) != i || std::string_view(w.title).empty() ||
            std::string_view(w.detail).empty() || hasPlaceholder(w.title) != (w.value != V::none) ||
            hasPlaceholder(w.detail))
            return false;
    }
    // Roles need only the order and non-empty tests, as they have no value kind. The order test
    // again comes first, so that a missing last row is caught before its null label is read.
    for (std::size_t i = 0; i < roleWording.size(); ++i)
        if (static_cast<std::size_t>(roleWording[i].role) != i ||
            std::string_view(roleWording[i].label).empty())
            return false;
    return true;
}
// Breaks the build when a table and its enum drift apart, instead of showing one topic's text for
// another. The counts are written out on purpose as numbers: the arrays take their size from
// folderTopicCount and folderRoleCount, so comparing with those would be true by definition.
// Changing either enum's count therefore means coming here too. Swapping two rows keeps the counts
// right but fails wordingInTopicOrder.
static_assert(topicWording.size() == 87 && roleWording.size() == 8 && wordingInTopicOrder());

// The value goes in as text: one .arg() on a text whose only placeholder is the one put in
// for "%@", so a value holding "%1" or "%@" stays as it is.
QString withValue(QString text, const QString& value) {
    // A text without the marker is returned before .arg() is reached, since Qt prints a warning
    // when .arg() finds no place marker. This happens for a translation that dropped the "%@"; the
    // title is then shown without its value.
    if (!text.contains(QStringLiteral("%@")))
        return text;
    // Only the text is rewritten here, before the value is in it. "Unreal Engine %@" becomes
    // "Unreal Engine %1", and with the value 5.3 the next line gives "Unreal Engine 5.3". The text
    // came in by value, so the caller's title is untouched.
    text.replace(QStringLiteral("%@"), QStringLiteral("%1"));
    // .arg() fills each occurrence of %1, so a translation that repeats the marker gets the value
    // in both places. An empty value is allowed and simply removes the marker.
    return text.arg(value);
}

// Makes an owner fit to show. Owners are kept as raw bytes, as AppNames::name also expects them,
// and are turned into text only at this last step. Do not use the result as a lookup key: it is
// meant for the screen and may differ from the bytes it came from.
QString displayed(std::string_view raw) {
    return QString::fromStdString(unicode::displayText(raw));
}

} // namespace

// ---- Wording ------------------------------------------------------------------------------

const char* roleLabelKey(FolderRole role) {
    // The enum value is the row index, which the static_assert above guarantees for the declared
    // roles. at() throws std::out_of_range for a value cast from a number outside the table, where
    // operator[] would read past its end. The returned pointer is to a string literal: it stays
    // valid for the whole run and must not be freed.
    return roleWording.at(static_cast<std::size_t>(role)).label;
}
const char* topicTitleKey(FolderTopic topic) {
    // Still holds the "%@" where the title takes a value. Callers that show it must look up
    // topicTitleValue for the same topic and fill it in, as guideTitle does.
    return topicWording.at(static_cast<std::size_t>(topic)).title;
}
const char* topicDetailKey(FolderTopic topic) {
    // Complete as it stands: no detail has a placeholder, so translating it is the only step left.
    return topicWording.at(static_cast<std::size_t>(topic)).detail;
}
GuideTitleValue topicTitleValue(FolderTopic topic) {
    // Read from the same row as the title, so for one topic the two cannot disagree about whether
    // there is a value to insert.
    return topicWording.at(static_cast<std::size_t>(topic)).value;
}

QString roleLabel(FolderRole role) {
    // The text is asked for at each call and not kept here, so whatever shownText gives at that
    // moment is what the caller gets.
    return shownText(context, roleLabelKey(role));
}

// Builds a title in three steps: look up the owner, translate the topic's title, then insert the
// value its row asks for. A call with an owner takes the lock in AppNames, and the first one that
// needs the application list also reads the bundle folders and desktop entries from disk, so it
// can take much longer than later calls.
QString guideTitle(const FolderGuideEntry& entry) {
    // Every owner is looked up, whatever the topic; only per-application titles show the result.
    QString appName = entry.owner ? AppNames::name(*entry.owner) : QString();
    // Translated before the value goes in. A finished title such as "Cache of Studio" is no key in
    // any translation, and the marker lets each language put the name where its grammar wants it.
    QString title = shownText(context, topicTitleKey(entry.topic));
    // The value kind decides, not the topic, so a new topic with an existing kind needs no change
    // here. There is no default case, which lets a compiler warn when a kind is added to the enum
    // but not handled.
    switch (topicTitleValue(entry.topic)) {
    case GuideTitleValue::none:
        // The static_assert guarantees that these source titles have no "%@", so there is nothing
        // to fill in.
        return title;
    case GuideTitleValue::appName:
        // For titles such as "Cache of %@" and "Container of %@". When no installed application
        // matches, appName is the owner's own text, so the title still says whose folder it is. It
        // is empty only if the entry has no owner or the owner has no text to show.
        return withValue(title, appName);
    case GuideTitleValue::owner:
        // For "Unreal Engine %@" and "%@ project", where the owner is itself the text to show and
        // not an application to look up. Passing appName here could turn it into the name of an
        // installed program that happens to match. Without an owner the marker is replaced by
        // nothing.
        return withValue(title, entry.owner ? displayed(*entry.owner) : QString());
    case GuideTitleValue::share:
        // The number is written with the current locale's digits and separators first, and
        // percentText then makes the percentage text from it. No scaling is done here, so the
        // share must already be in the unit to be shown. A missing share leaves the brackets of a
        // title such as "Mostly audio (%@)" empty: "Mostly audio ()".
        return withValue(title,
                         entry.share ? Format::percentText(QLocale().toString(*entry.share)) : QString());
    }
    // Reached only for a kind outside the enumerators above. The title is then returned with its
    // marker still in it, and the function has a result on every path.
    return title;
}

QString topicDetail(FolderTopic topic) {
    // Skips withValue, which is sound only because the table check refuses a "%@" in a detail. A
    // detail that needs a value would have to change that check, TopicWording and this function
    // together.
    return shownText(context, topicDetailKey(topic));
}
QString guideDetail(const FolderGuideEntry& entry) {
    // Only the topic counts: entries with different owners or shares get the same explanation.
    // That is why the details say "this app" and leave the name to the title.
    return topicDetail(entry.topic);
}

} // namespace tarvenik
