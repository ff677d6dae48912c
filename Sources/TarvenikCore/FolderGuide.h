#pragma once

// The folder guide: what a folder (or item) is, who owns it and whether removing it is safe.
// A path is matched against fixed tables (exact paths, paths in the home folder, names,
// per-application folders); a node of a scanned tree is also recognised by its contents,
// inherits from its nearest recognised ancestor and, on request, gets a content summary.
// Pure functions of their arguments and of immutable tables: no file is read, no state kept.

#include "TarvenikCore/FileNode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvenik {

// One kind of advice each. The numbers are the order of allFolderRoles().
enum class FolderRole : std::uint8_t { system, apps, appData, cache, rebuildable, personal, cloud, trash };

inline constexpr std::size_t folderRoleCount = 8;

enum class FolderTopic : std::uint8_t {
    macOSSystem,
    unixSystem,
    systemData,
    virtualMemory,
    temporaryFiles,
    sharedLibrary,
    sharedAppSupport,
    spotlightIndex,
    fileEvents,
    documentVersions,
    applications,
    appBundle,
    homebrew,
    developerToolchains,
    usersFolder,
    home,
    desktop,
    documents,
    downloads,
    pictures,
    movies,
    music,
    publicFolder,
    photosLibrary,
    deviceBackups,
    xcodeArchives,
    gitRepository,
    userLibrary,
    caches,
    appCache,
    applicationSupport,
    appSupportFolder,
    containers,
    appContainer,
    groupContainers,
    groupContainer,
    preferences,
    logs,
    mail,
    messages,
    iCloudDrive,
    cloudStorage,
    developerData,
    xcodeDerivedData,
    xcodeDeviceSupport,
    simulators,
    docker,
    packageCache,
    nodeModules,
    pythonEnvironment,
    cocoaPods,
    buildOutput,
    androidEmulators,
    aiModels,
    epicGames,
    unrealEngine,
    unrealProject,
    unrealBuild,
    unrealSaved,
    unrealZen,
    unityProject,
    unityGenerated,
    unityEditors,
    steamGames,
    adobeMediaCache,
    soundLibrary,
    videoLibrary,
    fonts,
    savedState,
    webData,
    keychains,
    macOSUserData,
    autosave,
    macOSUpdates,
    otherDisks,
    configFiles,
    editorExtensions,
    sshKeys,
    developerFolder,
    codeProject,
    mostlyVideos,
    mostlyPhotos,
    mostlyAudio,
    mostlyDocuments,
    mostlyArchives,
    mostlyDiskImages,
    trash,
};

inline constexpr std::size_t folderTopicCount = 87;
static_assert(static_cast<std::size_t>(FolderTopic::trash) + 1 == folderTopicCount);

// Every role and every topic in declaration order.
std::span<const FolderRole, folderRoleCount> allFolderRoles();
std::span<const FolderTopic, folderTopicCount> allFolderTopics();

// The case name as text ("appData", "xcodeDerivedData"), and back; any other text gives none.
std::string_view rawValue(FolderRole role);
std::string_view rawValue(FolderTopic topic);
std::optional<FolderRole> folderRoleFromRawValue(std::string_view text);
std::optional<FolderTopic> folderTopicFromRawValue(std::string_view text);

FolderRole roleOf(FolderTopic topic);

// The explanation of one item. `owner` and `inside` are raw bytes (names as found on disk);
// show them through unicode::displayText.
struct FolderGuideEntry {
    FolderTopic topic;
    // The per-application folder's own name, an Unreal Engine version or a project kind.
    std::optional<std::string> owner;
    // The recognised ancestor the entry was inherited from.
    std::optional<std::string> inside;
    // Percentage of the folder's file bytes, for the content-summary topics.
    std::optional<std::int64_t> share;

    FolderRole role() const { return roleOf(topic); }
    bool operator==(const FolderGuideEntry&) const = default;
};

// A lookup that a background reader may stop: `interrupted` is set when the StopCheck
// fired, and `entry` is then meaningless.
struct FolderGuideAnswer {
    std::optional<FolderGuideEntry> entry;
    bool interrupted = false;
};

class FolderGuide {
public:
    FolderGuide() = delete;

    // The entry of one path by itself, from the path tables and the per-application rules.
    // `home` is the user's home folder; an empty `home` means there is none.
    static std::optional<FolderGuideEntry> ownEntry(std::string_view path, bool isDirectory,
                                                    std::string_view home);

    // The path's own entry, or one inherited from its nearest recognised ancestor path
    // (never from the home folder or the users folder). Needs no scanned tree.
    static std::optional<FolderGuideEntry> entry(std::string_view path, bool isDirectory,
                                                 std::string_view home);

    // The entry of a node: its own path, its contents, its nearest recognised ancestor and,
    // with `summarize`, a content summary that wins over an inherited personal entry.
    static std::optional<FolderGuideEntry> entry(const FileNode& node, std::string_view home, bool summarize);
    static FolderGuideAnswer entry(const FileNode& node, std::string_view home, bool summarize,
                                   const StopCheck& stop);

    // Which kind of file dominates the folder's subtree (60 percent of its file bytes or
    // more). None for folders under 1,000,000 bytes or with more than `budget` items below.
    static std::optional<FolderGuideEntry> contentSummary(const FileNode& node, std::int64_t budget);
    static FolderGuideAnswer contentSummary(const FileNode& node, std::int64_t budget, const StopCheck& stop);

    // Recognition by the folder's own contents and by its parent's contents.
    static std::optional<FolderGuideEntry> contentEntry(const FileNode& node);

    // "Swift", "Rust", "Xcode", "Git" … for a folder that holds a code project.
    static std::optional<std::string> codeProjectKind(const FileNode& node);

    static constexpr std::int64_t summaryBudget = 100'000;
    static constexpr std::int64_t summaryMinimumSize = 1'000'000;

    // Entry counts of the built lookup tables (duplicate keys would make them smaller).
    struct TableSizes {
        std::size_t exact, inHome, byName, perAppIn, perAppAbsolute;
        std::size_t projectMarkers, projectSuffixes, buildOutputMarkers, fileKinds;
        std::size_t unrealGenerated, unityGenerated;
    };
    static TableSizes tableSizes();
};

} // namespace tarvenik
