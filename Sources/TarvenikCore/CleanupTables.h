#pragma once

// The fixed tables of the built-in cleanup kinds: which names and home paths the built-in
// walk claims, which folders it never enters. Each table is data in one place, with a
// compile-time check that its entries compare as bytes. Only the cleanup walks include this.

#include "TarvenikCore/CleanupAdvisor.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace tarvenik::cleanup_tables {

using namespace std::string_view_literals;
using K = CleanupKind;

// ---- Names anywhere in the tree -------------------------------------------------------------

inline constexpr std::string_view nodeModules = "node_modules"sv;
inline constexpr std::string_view pythonEnvironment = ".venv"sv;
// Folders of these names are Python environments when they hold the marker file.
inline constexpr std::array pythonEnvironmentNames{"venv"sv, "env"sv};
inline constexpr std::string_view pythonEnvironmentMarker = "pyvenv.cfg"sv;
inline constexpr std::string_view derivedData = "DerivedData"sv;
// "<platform> DeviceSupport" inside a folder named "Xcode".
inline constexpr std::string_view deviceSupportSuffix = " DeviceSupport"sv;
inline constexpr std::string_view deviceSupportParent = "Xcode"sv;
// Unreal caches beside a project file (extension compared lower-cased).
inline constexpr std::array unrealProjectCaches{"Intermediate"sv, "DerivedDataCache"sv};
inline constexpr std::string_view unrealProjectExtension = ".uproject"sv;

inline constexpr std::array buildOutputNames{".next"sv, ".nuxt"sv, ".turbo"sv, ".parcel-cache"sv,
                                             ".svelte-kit"sv};

// A build output folder of this name whose parent holds one of the marker files.
struct MarkedBuildOutput {
    std::string_view name;
    std::array<std::string_view, 2> markers;
    std::size_t markerCount;
};
inline constexpr std::array markedBuildOutputs{
    MarkedBuildOutput{"target"sv, {"Cargo.toml"sv, ""sv}, 1},
    MarkedBuildOutput{".build"sv, {"Package.swift"sv, ""sv}, 1},
    MarkedBuildOutput{"build"sv, {"build.gradle"sv, "build.gradle.kts"sv}, 2},
};

// The last five are this platform's packages; an ".AppImage" is an application, run where it lies.
inline constexpr std::array installerExtensions{"dmg"sv, "pkg"sv, "mpkg"sv,       "xip"sv,     "iso"sv,
                                                "deb"sv, "rpm"sv, "flatpakref"sv, "flatpak"sv, "snap"sv};

inline constexpr std::array bundleExtensions{
    "app"sv,    "framework"sv,     "bundle"sv,       "plugin"sv,        "appex"sv,     "kext"sv,
    "xpc"sv,    "photoslibrary"sv, "musiclibrary"sv, "tvlibrary"sv,     "xcarchive"sv, "fcpbundle"sv,
    "logicx"sv, "band"sv,          "aplibrary"sv,    "imovielibrary"sv,
};

// ---- Paths ------------------------------------------------------------------------------------

// Whole paths never entered, but for the way to a home inside one ("/var/home/<name>", or the
// user's own); the last thirteen are this platform's own system trees.
inline constexpr std::array systemRoots{
    "/System"sv, "/Library"sv, "/Applications"sv, "/private"sv, "/opt"sv,   "/usr"sv,    "/bin"sv,  "/sbin"sv,
    "/cores"sv,  "/Volumes"sv, "/etc"sv,          "/var"sv,     "/tmp"sv,   "/boot"sv,   "/dev"sv,  "/proc"sv,
    "/sys"sv,    "/run"sv,     "/lib"sv,          "/lib32"sv,   "/lib64"sv, "/libx32"sv, "/snap"sv,
};

// The folders whose children are homes, by their pieces below "/", each with the one child
// that is not a home ("" for none). Beside these, the running user's own home wherever it lies.
struct HomesFolder {
    std::array<std::string_view, 2> pieces;
    std::size_t pieceCount;
    std::string_view notAHome;
};
inline constexpr std::array homesFolders{
    HomesFolder{{"Users"sv, ""sv}, 1, "Shared"sv},
    HomesFolder{{"home"sv, ""sv}, 1, ""sv},
    HomesFolder{{"var"sv, "home"sv}, 2, ""sv},
};

// Folders at these paths below a home: claimed whole, or each child on its own.
struct HomePath {
    std::string_view relative;
    CleanupKind kind;
    bool eachChild;
};
inline constexpr std::array homePaths{
    HomePath{"Library/Caches"sv, K::appCaches, true},
    HomePath{"Library/Logs"sv, K::logs, true},
    HomePath{"Library/Developer/CoreSimulator/Caches"sv, K::simulatorCaches, false},
    HomePath{"Library/Application Support/Epic/UnrealEngine/Common/DerivedDataCache"sv, K::unrealCaches,
             false},
    HomePath{"Library/Application Support/Epic/UnrealEngine/Common/Zen"sv, K::unrealCaches, false},
};

// Package caches below a home; the walk enters hidden folders only on the way to these.
inline constexpr std::array homeCaches{".npm/_cacache"sv, ".gradle/caches"sv, ".cargo/registry"sv, ".cache"sv,
                                       ".pnpm-store"sv};

// Installers directly in this folder of a home.
inline constexpr std::string_view downloads = "Downloads"sv;

// Folders of a home whose children are entered only when allowed here.
struct Restriction {
    std::string_view folder;
    std::array<std::string_view, 4> allowed;
    std::size_t allowedCount;
};
inline constexpr std::array restrictedFolders{
    Restriction{"Library"sv, {"Caches"sv, "Logs"sv, "Developer"sv, "Application Support"sv}, 4},
    Restriction{"Library/Application Support"sv, {"Epic"sv}, 1},
    Restriction{"Library/Application Support/Epic"sv, {"UnrealEngine"sv}, 1},
    Restriction{"Library/Application Support/Epic/UnrealEngine"sv, {"Common"sv}, 1},
    Restriction{"Library/Application Support/Epic/UnrealEngine/Common"sv, {}, 0},
    Restriction{"Library/Developer"sv, {"Xcode"sv, "CoreSimulator"sv}, 2},
    Restriction{"Library/Developer/Xcode"sv, {}, 0},
    Restriction{"Library/Developer/CoreSimulator"sv, {}, 0},
};

// ---- Checks -------------------------------------------------------------------------------------

// Names are compared as bytes. For these ASCII tables that is exactly canonical
// equivalence: the only non-ASCII characters canonically equivalent to ASCII ones are
// U+212A (K), U+037E (;) and U+1FEF (`), and no entry holds K, ; or `.
constexpr bool byteComparable(std::string_view text) {
    for (char c : text)
        if (c == 'K' || c == ';' || c == '`' || static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}
template <typename Table> constexpr bool byteComparable(const Table& table) {
    for (std::string_view entry : table)
        if (!byteComparable(entry))
            return false;
    return true;
}
// A name and the first `count` entries of its list.
template <std::size_t N>
constexpr bool byteComparable(std::string_view name, const std::array<std::string_view, N>& list,
                              std::size_t count) {
    return byteComparable(name) && byteComparable(std::span<const std::string_view>(list.data(), count));
}
constexpr bool tablesByteComparable() {
    for (const MarkedBuildOutput& output : markedBuildOutputs)
        if (!byteComparable(output.name, output.markers, output.markerCount))
            return false;
    for (const HomePath& path : homePaths)
        if (!byteComparable(path.relative))
            return false;
    for (const HomesFolder& folder : homesFolders)
        if (!byteComparable(folder.notAHome, folder.pieces, folder.pieceCount))
            return false;
    for (const Restriction& restriction : restrictedFolders)
        if (!byteComparable(restriction.folder, restriction.allowed, restriction.allowedCount))
            return false;
    return byteComparable(std::array{nodeModules, pythonEnvironment, pythonEnvironmentMarker, derivedData,
                                     deviceSupportSuffix, deviceSupportParent, downloads}) &&
           byteComparable(pythonEnvironmentNames) && byteComparable(unrealProjectCaches) &&
           byteComparable(buildOutputNames) && byteComparable(systemRoots) && byteComparable(homeCaches);
}
static_assert(tablesByteComparable());

} // namespace tarvenik::cleanup_tables
