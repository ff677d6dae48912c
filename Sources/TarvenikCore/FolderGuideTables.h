/*
 * Holds the constant data that turns a path, a file name or a folder's contents into a
 * FolderTopic, together with constexpr functions that test this data while the program is
 * compiled. The lookup tables lead to a topic, or to marker names and project kinds; the row of a
 * topic in the first table then supplies its text name and its role. Keys are stored lower-case,
 * so the text compared with them has to be lower-cased first. In several tables the position of a
 * row carries meaning, either as an index or as a priority, so rows can't be sorted freely. The
 * static_asserts at the end run the test functions, and a broken rule that they cover stops the
 * build instead of becoming a lookup that quietly finds nothing.
 */
#pragma once

// The folder guide's fixed tables, each in one place with a compile-time check of its size
// and of its keys (unique, already in canonical form: lower-case ASCII). Only FolderGuide.cpp
// includes this; it builds the lookup maps from these arrays once.

#include "TarvenikCore/FolderGuide.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace tarvenik::folder_guide_tables {

using R = FolderRole;
using T = FolderTopic;

// Ties a topic to its text name and its role, so both can be read from one row. The topic is
// stored in the row as well as implied by its position, which lets topicsInDeclarationOrder
// compare the two.
struct TopicRow {
    FolderTopic topic;
    // Spelled exactly like the enum case, capitals included, because it is the text form that is
    // also read back into a topic. Names therefore have to differ from row to row. Unlike the path
    // keys, it isn't lower-case.
    std::string_view name;
    // Decides which kind of advice the topic gets. It can differ between close relatives:
    // sharedLibrary is system, while sharedAppSupport, a folder inside it, is appData.
    FolderRole role;
};

// The index of a row equals the number of its topic: temporaryFiles is case 4 of the enum, and
// topics[4] holds "temporaryFiles" with the role cache. A new topic needs its row at the same
// position as its enum case, a larger array size here and a larger folderTopicCount. The trash
// topic has to stay last, since the count is checked against it.
inline constexpr std::array<TopicRow, 87> topics{{
    {T::macOSSystem, "macOSSystem", R::system},
    {T::unixSystem, "unixSystem", R::system},
    {T::systemData, "systemData", R::system},
    {T::virtualMemory, "virtualMemory", R::system},
    {T::temporaryFiles, "temporaryFiles", R::cache},
    {T::sharedLibrary, "sharedLibrary", R::system},
    {T::sharedAppSupport, "sharedAppSupport", R::appData},
    {T::spotlightIndex, "spotlightIndex", R::system},
    {T::fileEvents, "fileEvents", R::system},
    {T::documentVersions, "documentVersions", R::system},
    {T::applications, "applications", R::apps},
    {T::appBundle, "appBundle", R::apps},
    {T::homebrew, "homebrew", R::apps},
    {T::developerToolchains, "developerToolchains", R::apps},
    {T::usersFolder, "usersFolder", R::personal},
    {T::home, "home", R::personal},
    {T::desktop, "desktop", R::personal},
    {T::documents, "documents", R::personal},
    {T::downloads, "downloads", R::personal},
    {T::pictures, "pictures", R::personal},
    {T::movies, "movies", R::personal},
    {T::music, "music", R::personal},
    {T::publicFolder, "publicFolder", R::personal},
    {T::photosLibrary, "photosLibrary", R::personal},
    {T::deviceBackups, "deviceBackups", R::personal},
    {T::xcodeArchives, "xcodeArchives", R::personal},
    {T::gitRepository, "gitRepository", R::personal},
    {T::userLibrary, "userLibrary", R::appData},
    {T::caches, "caches", R::cache},
    {T::appCache, "appCache", R::cache},
    {T::applicationSupport, "applicationSupport", R::appData},
    {T::appSupportFolder, "appSupportFolder", R::appData},
    {T::containers, "containers", R::appData},
    {T::appContainer, "appContainer", R::appData},
    {T::groupContainers, "groupContainers", R::appData},
    {T::groupContainer, "groupContainer", R::appData},
    {T::preferences, "preferences", R::appData},
    {T::logs, "logs", R::cache},
    {T::mail, "mail", R::appData},
    {T::messages, "messages", R::appData},
    {T::iCloudDrive, "iCloudDrive", R::cloud},
    {T::cloudStorage, "cloudStorage", R::cloud},
    {T::developerData, "developerData", R::rebuildable},
    {T::xcodeDerivedData, "xcodeDerivedData", R::rebuildable},
    {T::xcodeDeviceSupport, "xcodeDeviceSupport", R::rebuildable},
    {T::simulators, "simulators", R::rebuildable},
    {T::docker, "docker", R::rebuildable},
    {T::packageCache, "packageCache", R::rebuildable},
    {T::nodeModules, "nodeModules", R::rebuildable},
    {T::pythonEnvironment, "pythonEnvironment", R::rebuildable},
    {T::cocoaPods, "cocoaPods", R::rebuildable},
    {T::buildOutput, "buildOutput", R::rebuildable},
    {T::androidEmulators, "androidEmulators", R::rebuildable},
    {T::aiModels, "aiModels", R::appData},
    {T::epicGames, "epicGames", R::apps},
    {T::unrealEngine, "unrealEngine", R::apps},
    {T::unrealProject, "unrealProject", R::personal},
    {T::unrealBuild, "unrealBuild", R::rebuildable},
    {T::unrealSaved, "unrealSaved", R::cache},
    {T::unrealZen, "unrealZen", R::rebuildable},
    {T::unityProject, "unityProject", R::personal},
    {T::unityGenerated, "unityGenerated", R::rebuildable},
    {T::unityEditors, "unityEditors", R::apps},
    {T::steamGames, "steamGames", R::apps},
    {T::adobeMediaCache, "adobeMediaCache", R::cache},
    {T::soundLibrary, "soundLibrary", R::apps},
    {T::videoLibrary, "videoLibrary", R::personal},
    {T::fonts, "fonts", R::apps},
    {T::savedState, "savedState", R::cache},
    {T::webData, "webData", R::appData},
    {T::keychains, "keychains", R::system},
    {T::macOSUserData, "macOSUserData", R::system},
    {T::autosave, "autosave", R::personal},
    {T::macOSUpdates, "macOSUpdates", R::system},
    {T::otherDisks, "otherDisks", R::personal},
    {T::configFiles, "configFiles", R::appData},
    {T::editorExtensions, "editorExtensions", R::apps},
    {T::sshKeys, "sshKeys", R::personal},
    {T::developerFolder, "developerFolder", R::personal},
    {T::codeProject, "codeProject", R::personal},
    {T::mostlyVideos, "mostlyVideos", R::personal},
    {T::mostlyPhotos, "mostlyPhotos", R::personal},
    {T::mostlyAudio, "mostlyAudio", R::personal},
    {T::mostlyDocuments, "mostlyDocuments", R::personal},
    {T::mostlyArchives, "mostlyArchives", R::personal},
    {T::mostlyDiskImages, "mostlyDiskImages", R::personal},
    {T::trash, "trash", R::trash},
}};

// Follows the order of FolderRole, so the number of a role is its index: appData is 2 and
// roleNames[2] is "appData". The compile-time check covers how many names there are, not their
// order, so a role added or moved in the enum has to be matched here by hand.
inline constexpr std::array<std::string_view, 8> roleNames{"system",      "apps",     "appData", "cache",
                                                           "rebuildable", "personal", "cloud",   "trash"};

// Shared by the tables that map a piece of a path straight to a topic. What the key stands for
// depends on the table: a whole absolute path, a path below the home folder, the last component of
// a path, or the ending of a name. The common field name lets keysCanonicalAndUnique check them
// all.
struct PathRow {
    // Lower-case even where the folder on disk has capitals: /System/Volumes/VM is written
    // "/system/volumes/vm". Spaces, dots and slashes are kept as they are.
    std::string_view key;
    // Describes the item the key matches, except in the per-application tables, where it describes
    // a child of that folder. So "library/containers" gives containers in inHome but appContainer
    // in perAppIn.
    FolderTopic topic;
};

// Absolute paths.
inline constexpr std::array<PathRow, 29> exact{{
    {"/system", T::macOSSystem},
    {"/usr", T::unixSystem},
    {"/bin", T::unixSystem},
    {"/sbin", T::unixSystem},
    {"/private", T::systemData},
    {"/private/var", T::systemData},
    {"/private/var/vm", T::virtualMemory},
    {"/system/volumes/vm", T::virtualMemory},
    {"/private/var/folders", T::temporaryFiles},
    {"/private/tmp", T::temporaryFiles},
    {"/library", T::sharedLibrary},
    {"/library/application support", T::sharedAppSupport},
    {"/applications", T::applications},
    {"/opt/homebrew", T::homebrew},
    {"/usr/local", T::homebrew},
    {"/library/developer/commandlinetools", T::developerToolchains},
    {"/users", T::usersFolder},
    {"/library/caches", T::caches},
    {"/library/logs", T::logs},
    {"/cores", T::logs},
    {"/library/developer", T::developerData},
    {"/users/shared/epic games", T::epicGames},
    {"/applications/unity/hub/editor", T::unityEditors},
    {"/library/audio", T::soundLibrary},
    {"/library/application support/logic", T::soundLibrary},
    {"/library/application support/garageband", T::soundLibrary},
    {"/library/fonts", T::fonts},
    {"/library/updates", T::macOSUpdates},
    {"/volumes", T::otherDisks},
}};

// Paths relative to the home folder, without a leading "/".
inline constexpr std::array<PathRow, 75> inHome{{
    {"library/metadata", T::spotlightIndex},
    {"applications", T::applications},
    {".bun", T::developerToolchains},
    {".rustup", T::developerToolchains},
    {".nvm", T::developerToolchains},
    {".pyenv", T::developerToolchains},
    {".sdkman", T::developerToolchains},
    {"library/android/sdk", T::developerToolchains},
    {"desktop", T::desktop},
    {"documents", T::documents},
    {"downloads", T::downloads},
    {"pictures", T::pictures},
    {"movies", T::movies},
    {"music", T::music},
    {"public", T::publicFolder},
    {"library/application support/mobilesync/backup", T::deviceBackups},
    {"library/developer/xcode/archives", T::xcodeArchives},
    {"library", T::userLibrary},
    {"library/caches", T::caches},
    {"library/unity/cache", T::caches},
    {"library/application support", T::applicationSupport},
    {"library/containers", T::containers},
    {"library/group containers", T::groupContainers},
    {"library/preferences", T::preferences},
    {"library/logs", T::logs},
    {"library/mail", T::mail},
    {"library/messages", T::messages},
    {"library/mobile documents", T::iCloudDrive},
    {"library/cloudstorage", T::cloudStorage},
    {"library/developer", T::developerData},
    {"library/developer/xcode/deriveddata", T::xcodeDerivedData},
    {"library/developer/xcode/ios devicesupport", T::xcodeDeviceSupport},
    {"library/developer/xcode/watchos devicesupport", T::xcodeDeviceSupport},
    {"library/developer/xcode/tvos devicesupport", T::xcodeDeviceSupport},
    {"library/developer/coresimulator", T::simulators},
    {"library/containers/com.docker.docker", T::docker},
    {"library/caches/homebrew", T::packageCache},
    {".npm", T::packageCache},
    {".cache", T::packageCache},
    {".gradle", T::packageCache},
    {".m2", T::packageCache},
    {".cargo", T::packageCache},
    {".pub-cache", T::packageCache},
    {".yarn", T::packageCache},
    {".android/avd", T::androidEmulators},
    {".ollama", T::aiModels},
    {".lmstudio", T::aiModels},
    {".cache/huggingface", T::aiModels},
    {".cache/lm-studio", T::aiModels},
    {"library/application support/epic/unrealengine/common/deriveddatacache", T::unrealBuild},
    {"library/application support/epic/unrealengine/common/zen", T::unrealZen},
    {"library/application support/steam/steamapps", T::steamGames},
    {"library/application support/adobe/common/media cache files", T::adobeMediaCache},
    {"library/application support/adobe/common/media cache", T::adobeMediaCache},
    {"library/fonts", T::fonts},
    {"library/saved application state", T::savedState},
    {"library/httpstorages", T::webData},
    {"library/webkit", T::webData},
    {"library/cookies", T::webData},
    {"library/keychains", T::keychains},
    {"library/biome", T::macOSUserData},
    {"library/trial", T::macOSUserData},
    {"library/daemon containers", T::macOSUserData},
    {"library/assistants", T::macOSUserData},
    {"library/suggestions", T::macOSUserData},
    {"library/intelligenceplatform", T::macOSUserData},
    {"library/autosave information", T::autosave},
    {".config", T::configFiles},
    {".local", T::configFiles},
    {".vscode", T::editorExtensions},
    {".cursor", T::editorExtensions},
    {".windsurf", T::editorExtensions},
    {".ssh", T::sshKeys},
    {"developer", T::developerFolder},
    {".trash", T::trash},
}};

// The Linux Trash in the home folder, checked right after `inHome` (an addition of this
// platform; ".local" alone stays `configFiles`).
inline constexpr PathRow linuxTrashInHome{".local/share/trash", T::trash};

// The last component of a path (folders and files alike).
inline constexpr std::array<PathRow, 10> byName{{
    {".spotlight-v100", T::spotlightIndex},
    {".fseventsd", T::fileEvents},
    {".documentrevisions-v100", T::documentVersions},
    {".git", T::gitRepository},
    {"deriveddata", T::xcodeDerivedData},
    {"node_modules", T::nodeModules},
    {".venv", T::pythonEnvironment},
    {"venv", T::pythonEnvironment},
    {"pods", T::cocoaPods},
    {"deriveddatacache", T::unrealBuild},
}};

// Folders whose every direct child folder belongs to one application (owner = its name):
// relative to the home folder, and absolute.
inline constexpr std::array<PathRow, 4> perAppIn{{
    {"library/containers", T::appContainer},
    {"library/group containers", T::groupContainer},
    {"library/application support", T::appSupportFolder},
    {"library/caches", T::appCache},
}};

// Both keys also stand in the exact table, with different topics. /Library/Caches itself is caches
// there, while a folder directly inside it is appCache here. Removing a key from one table doesn't
// remove it from the other.
inline constexpr std::array<PathRow, 2> perAppAbsolute{{
    {"/library/application support", T::appSupportFolder},
    {"/library/caches", T::appCache},
}};

// Folders directly inside this one whose name starts with unrealEnginePrefix are engine versions.
inline constexpr std::string_view epicGamesFolder = "/users/shared/epic games";
// Lower-case like the keys, so it has to be compared with the lower-cased name: "UE_5" becomes
// "ue_5", which starts with "ue_".
inline constexpr std::string_view unrealEnginePrefix = "ue_";

// Name endings, tested in this order after the name table.
inline constexpr std::array<PathRow, 4> nameSuffixes{{
    {".app", T::appBundle},
    {".photoslibrary", T::photosLibrary},
    {".fcpbundle", T::videoLibrary},
    {".imovielibrary", T::videoLibrary},
}};

// Maps a file name to a project kind. Several names may share one kind, as the four Gradle files
// do. In projectMarkers the name is a complete child name; in projectSuffixes it is an ending that
// includes the dot.
struct MarkerRow {
    std::string_view name;
    // Keeps its normal spelling, such as "Node.js" or ".NET", because it is the result of the
    // lookup and not something to compare. Where a folder has several markers, the earlier row
    // wins: package.json stands before cmakelists.txt, so a folder with both is "Node.js".
    std::string_view kind;
};

// Tested in this order: the first child name found decides the project's kind.
inline constexpr std::array<MarkerRow, 16> projectMarkers{{
    {"package.swift", "Swift"},
    {"cargo.toml", "Rust"},
    {"go.mod", "Go"},
    {"pubspec.yaml", "Flutter"},
    {"build.gradle", "Gradle"},
    {"build.gradle.kts", "Gradle"},
    {"settings.gradle", "Gradle"},
    {"settings.gradle.kts", "Gradle"},
    {"pom.xml", "Maven"},
    {"package.json", "Node.js"},
    {"pyproject.toml", "Python"},
    {"requirements.txt", "Python"},
    {"setup.py", "Python"},
    {"gemfile", "Ruby"},
    {"composer.json", "PHP"},
    {"cmakelists.txt", "CMake"},
}};

// Tested after the markers, child by child in the children's order.
inline constexpr std::array<MarkerRow, 4> projectSuffixes{{
    {".xcodeproj", "Xcode"},
    {".xcworkspace", "Xcode"},
    {".sln", ".NET"},
    {".csproj", ".NET"},
}};

// The same text is a key of byName, where it identifies the .git folder itself as gitRepository.
// Here it serves the folder that contains it. It isn't one of projectMarkers, so a build output
// row naming it as a marker would fail the check below.
inline constexpr std::string_view gitFolderName = ".git";
inline constexpr std::string_view gitProjectKind = "Git";

// Makes a common folder name count only in the right surroundings. A folder called "build" or
// "target" says little by itself, so a project file next to it has to confirm that a build tool
// made it.
struct BuildOutputRow {
    // May also be a key elsewhere with another meaning: ".gradle" in the home folder is
    // packageCache through inHome, while beside a build.gradle it is build output.
    std::string_view folder;
    // Filled from the left, and the first slot must be used. The "build" row already takes all
    // five slots, so a sixth marker there needs a larger array; slots left out of the shorter rows
    // then become empty views by themselves. Each marker used has to appear in projectMarkers too.
    std::array<std::string_view, 5> markers; // unused slots empty
};

// A folder of this name is build output when any of its markers lies beside it.
inline constexpr std::array<BuildOutputRow, 7> buildOutputMarkers{{
    {"target", {"cargo.toml", "pom.xml", "", "", ""}},
    {"build",
     {"build.gradle", "build.gradle.kts", "settings.gradle", "settings.gradle.kts", "cmakelists.txt"}},
    {".gradle", {"build.gradle", "build.gradle.kts", "settings.gradle", "settings.gradle.kts", ""}},
    {".next", {"package.json", "", "", "", ""}},
    {".nuxt", {"package.json", "", "", "", ""}},
    {".build", {"package.swift", "", "", "", ""}},
    {".dart_tool", {"pubspec.yaml", "", "", "", ""}},
}};

// An ending with its dot, because the project file carries the name of the project in front of it.
// The extensions in fileKinds, by contrast, are written without a dot.
inline constexpr std::string_view unrealProjectSuffix = ".uproject";
// Plain words such as "binaries" can occur in unrelated places, so they mean something only in an
// Unreal project. "deriveddatacache" is also a key of byName, which leads to unrealBuild from the
// name alone.
inline constexpr std::array<std::string_view, 3> unrealGenerated{"intermediate", "binaries",
                                                                 "deriveddatacache"};
// Separate from the generated folders because the guide has a topic of its own for it: unrealSaved
// has the role cache, whereas unrealBuild is rebuildable.
inline constexpr std::string_view unrealSavedName = "saved";
// Unity projects have both an Assets and a ProjectSettings folder. "assets" alone is too common a
// name to identify one, which is why the second name is needed beside it.
inline constexpr std::string_view unityAssets = "assets";
inline constexpr std::string_view unityProjectSettings = "projectsettings";
// These names are only meaningful inside a Unity project. "library" directly in the home folder,
// for instance, is userLibrary through inHome and holds application data, not files that can be
// generated again.
inline constexpr std::array<std::string_view, 4> unityGenerated{"library", "temp", "obj", "logs"};

// Assigns a file-name extension to one of the kinds that the content summary adds up. The text has
// no leading dot, so "mov" is right and ".mov" would not equal an extension taken without its dot.
struct ExtensionRow {
    std::string_view extension;
    // Must be one of the six summaryTopics; extensionsCanonicalAndUnique rejects the table
    // otherwise.
    FolderTopic topic;
};

// Lower-cased file-name extensions of the content summary, in six kinds. "dmg" and "iso"
// count as archives and installers, not as disk images.
inline constexpr std::array<ExtensionRow, 87> fileKinds{{
    {"mov", T::mostlyVideos},
    {"mp4", T::mostlyVideos},
    {"m4v", T::mostlyVideos},
    {"avi", T::mostlyVideos},
    {"mkv", T::mostlyVideos},
    {"webm", T::mostlyVideos},
    {"mts", T::mostlyVideos},
    {"m2ts", T::mostlyVideos},
    {"3gp", T::mostlyVideos},
    {"mxf", T::mostlyVideos},
    {"braw", T::mostlyVideos},
    {"r3d", T::mostlyVideos},
    {"wmv", T::mostlyVideos},

    {"jpg", T::mostlyPhotos},
    {"jpeg", T::mostlyPhotos},
    {"png", T::mostlyPhotos},
    {"heic", T::mostlyPhotos},
    {"heif", T::mostlyPhotos},
    {"gif", T::mostlyPhotos},
    {"tif", T::mostlyPhotos},
    {"tiff", T::mostlyPhotos},
    {"arw", T::mostlyPhotos},
    {"cr2", T::mostlyPhotos},
    {"cr3", T::mostlyPhotos},
    {"nef", T::mostlyPhotos},
    {"dng", T::mostlyPhotos},
    {"orf", T::mostlyPhotos},
    {"rw2", T::mostlyPhotos},
    {"raf", T::mostlyPhotos},
    {"psd", T::mostlyPhotos},
    {"webp", T::mostlyPhotos},
    {"bmp", T::mostlyPhotos},
    {"svg", T::mostlyPhotos},
    {"avif", T::mostlyPhotos},

    {"mp3", T::mostlyAudio},
    {"m4a", T::mostlyAudio},
    {"aac", T::mostlyAudio},
    {"wav", T::mostlyAudio},
    {"aif", T::mostlyAudio},
    {"aiff", T::mostlyAudio},
    {"flac", T::mostlyAudio},
    {"ogg", T::mostlyAudio},
    {"caf", T::mostlyAudio},
    {"opus", T::mostlyAudio},
    {"wma", T::mostlyAudio},

    {"pdf", T::mostlyDocuments},
    {"doc", T::mostlyDocuments},
    {"docx", T::mostlyDocuments},
    {"xls", T::mostlyDocuments},
    {"xlsx", T::mostlyDocuments},
    {"ppt", T::mostlyDocuments},
    {"pptx", T::mostlyDocuments},
    {"pages", T::mostlyDocuments},
    {"numbers", T::mostlyDocuments},
    {"key", T::mostlyDocuments},
    {"txt", T::mostlyDocuments},
    {"rtf", T::mostlyDocuments},
    {"md", T::mostlyDocuments},
    {"hwp", T::mostlyDocuments},
    {"hwpx", T::mostlyDocuments},
    {"csv", T::mostlyDocuments},
    {"odt", T::mostlyDocuments},
    {"ods", T::mostlyDocuments},
    {"odp", T::mostlyDocuments},
    {"epub", T::mostlyDocuments},

    {"zip", T::mostlyArchives},
    {"rar", T::mostlyArchives},
    {"7z", T::mostlyArchives},
    {"tar", T::mostlyArchives},
    {"gz", T::mostlyArchives},
    {"tgz", T::mostlyArchives},
    {"bz2", T::mostlyArchives},
    {"xz", T::mostlyArchives},
    {"zst", T::mostlyArchives},
    {"dmg", T::mostlyArchives},
    {"iso", T::mostlyArchives},
    {"pkg", T::mostlyArchives},
    {"xip", T::mostlyArchives},

    {"img", T::mostlyDiskImages},
    {"vmdk", T::mostlyDiskImages},
    {"qcow2", T::mostlyDiskImages},
    {"vdi", T::mostlyDiskImages},
    {"vhd", T::mostlyDiskImages},
    {"vhdx", T::mostlyDiskImages},
    {"hdd", T::mostlyDiskImages},
    {"sparseimage", T::mostlyDiskImages},
    {"sparsebundle", T::mostlyDiskImages},
}};

// The content-summary topics, in the order that wins a tie.
inline constexpr std::array<FolderTopic, 6> summaryTopics{T::mostlyVideos,   T::mostlyPhotos,
                                                          T::mostlyAudio,    T::mostlyDocuments,
                                                          T::mostlyArchives, T::mostlyDiskImages};

// ---- Compile-time checks ---------------------------------------------------------------

constexpr bool isCanonicalKey(std::string_view key) {
    // An array with fewer rows than its declared size is filled up with empty views without a
    // compiler error. Rejecting the empty key is what reveals such a missing row, since size()
    // would still report the declared number.
    if (key.empty())
        return false;
    for (char c : key) {
        // Plain char may be signed, and then a byte from 0x80 up would be negative and slip past
        // the comparison with 0x80 below.
        auto u = static_cast<unsigned char>(c);
        // Digits, dots, slashes, spaces and underscores pass; a capital letter or a byte of a
        // non-ASCII character does not. "pods" is accepted, "Pods" fails at its first letter.
        if ((u >= 'A' && u <= 'Z') || u >= 0x80)
            return false;
    }
    return true;
}

template <typename Rows> constexpr bool keysCanonicalAndUnique(const Rows& rows) {
    // Tests each key by itself and then against the later ones, stopping at the first failure.
    // Duplicates matter because a map built from the rows would keep a single entry per key and
    // lose one of the topics. It works for arrays whose rows have a field named key; the marker
    // and extension tables have functions of their own.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!isCanonicalKey(rows[i].key))
            return false;
        // Starting behind i compares each pair once and never a row with itself. For the 75 rows
        // of inHome that is 75 * 74 / 2 = 2775 comparisons, all done by the compiler.
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].key == rows[j].key)
                return false;
    }
    return true;
}

constexpr bool topicsInDeclarationOrder() {
    // Two swapped rows fail at the first of them. A left-out row fails as well: the rows after it
    // move up by one, so their topic numbers no longer equal their indexes, and the free slot at
    // the end has an empty name.
    for (std::size_t i = 0; i < topics.size(); ++i)
        if (static_cast<std::size_t>(topics[i].topic) != i || topics[i].name.empty())
            return false;
    return true;
}

constexpr bool absoluteKeys(const auto& rows) {
    // Requires a slash in front and none at the end, so "/usr" passes while "usr" and "/usr/"
    // fail. The root "/" can't be a key, because its only character is also its last. The keys
    // must not be empty, as front() and back() need a character.
    for (const auto& row : rows)
        if (row.key.front() != '/' || row.key.back() == '/')
            return false;
    return true;
}

constexpr bool relativeKeys(const auto& rows) {
    // The counterpart for paths below the home folder: "library/caches" passes, "/library/caches"
    // and "library/caches/" fail. It also needs keys that aren't empty.
    for (const auto& row : rows)
        if (row.key.front() == '/' || row.key.back() == '/')
            return false;
    return true;
}

constexpr bool isProjectMarker(std::string_view name) {
    // Compares whole names, so "build.gradle" and "build.gradle.kts" need a row each. An empty
    // name is never found, because markersCanonicalAndUnique allows no empty marker.
    for (const auto& m : projectMarkers)
        if (m.name == name)
            return true;
    return false;
}

constexpr bool buildOutputMarkersAreProjectMarkers() {
    // Makes sure that a file which confirms a build output folder also marks the folder around
    // both as a code project. Since the markers must be found in projectMarkers, their lower-case
    // form is covered by the check of that table.
    for (const auto& row : buildOutputMarkers) {
        // Without a marker in the first slot, nothing could confirm the row and its folder would
        // never match.
        if (!isCanonicalKey(row.folder) || row.markers[0].empty())
            return false;
        // Unused slots have to be skipped, since an empty text is no project marker. For "target"
        // two names are looked up and three slots are passed over.
        for (std::string_view marker : row.markers)
            if (!marker.empty() && !isProjectMarker(marker))
                return false;
    }
    return true;
}

constexpr bool markersCanonicalAndUnique() {
    // Does for the name field what keysCanonicalAndUnique does for key. With a repeated name, the
    // later row could never be reached in a search that takes the first match.
    for (std::size_t i = 0; i < projectMarkers.size(); ++i) {
        if (!isCanonicalKey(projectMarkers[i].name))
            return false;
        for (std::size_t j = i + 1; j < projectMarkers.size(); ++j)
            if (projectMarkers[i].name == projectMarkers[j].name)
                return false;
    }
    return true;
}

constexpr bool extensionsCanonicalAndUnique() {
    // Checks three things in a row: its extension is canonical, its topic belongs to the content
    // summary, and no later row repeats the extension. A repeat would leave it open which kind the
    // bytes of such a file count towards.
    for (std::size_t i = 0; i < fileKinds.size(); ++i) {
        if (!isCanonicalKey(fileKinds[i].extension))
            return false;
        bool isSummaryTopic = false;
        for (FolderTopic t : summaryTopics)
            isSummaryTopic = isSummaryTopic || t == fileKinds[i].topic;
        if (!isSummaryTopic)
            return false;
        for (std::size_t j = i + 1; j < fileKinds.size(); ++j)
            if (fileKinds[i].extension == fileKinds[j].extension)
                return false;
    }
    return true;
}

constexpr std::size_t extensionCount(FolderTopic topic) {
    // Counts the rows of one kind, so that the assertion at the end can hold each kind to its
    // expected number.
    std::size_t n = 0;
    for (const auto& row : fileKinds)
        n += row.topic == topic ? 1 : 0;
    return n;
}

// Comparing with folderTopicCount links this table to the enum in the header, where the same
// constant is checked against the last case.
static_assert(topics.size() == folderTopicCount && topicsInDeclarationOrder());
static_assert(roleNames.size() == folderRoleCount);
// The order of the conditions matters: keysCanonicalAndUnique rules out empty keys before
// absoluteKeys reads their first and last characters. The two assertions with relativeKeys rely on
// the same order.
static_assert(exact.size() == 29 && keysCanonicalAndUnique(exact) && absoluteKeys(exact));
static_assert(inHome.size() == 75 && keysCanonicalAndUnique(inHome) && relativeKeys(inHome));
static_assert(byName.size() == 10 && keysCanonicalAndUnique(byName));
static_assert(perAppIn.size() == 4 && keysCanonicalAndUnique(perAppIn) && relativeKeys(perAppIn));
static_assert(perAppAbsolute.size() == 2 && keysCanonicalAndUnique(perAppAbsolute) &&
              absoluteKeys(perAppAbsolute));
// The leading dot isn't part of the test and has to be kept by hand. An ending "app" without it
// would also fit a folder called "myapp".
static_assert(nameSuffixes.size() == 4 && keysCanonicalAndUnique(nameSuffixes));
static_assert(projectMarkers.size() == 16 && markersCanonicalAndUnique());
static_assert(projectSuffixes.size() == 4);
static_assert(buildOutputMarkers.size() == 7 && buildOutputMarkersAreProjectMarkers());
static_assert(fileKinds.size() == 87 && extensionsCanonicalAndUnique());
// The six numbers add up to 87, the size of fileKinds. Moving an extension to another kind leaves
// that total unchanged but alters two of these counts, so the move has to be confirmed here.
static_assert(extensionCount(T::mostlyVideos) == 13 && extensionCount(T::mostlyPhotos) == 21 &&
              extensionCount(T::mostlyAudio) == 11 && extensionCount(T::mostlyDocuments) == 20 &&
              extensionCount(T::mostlyArchives) == 13 && extensionCount(T::mostlyDiskImages) == 9);

} // namespace tarvenik::folder_guide_tables
