#pragma once

// The cleanup engine: the eleven built-in kinds of cleanup candidates found by one walk over
// a scanned tree, the categories of the user's rules, and the merged list shown to the user.
// Background readers: every walk takes a StopCheck, polled every few thousand nodes, and
// gives none (interrupted) when it fires. The engine never locks the tree itself.

#include "TarvenikCore/CleanupRules.h"
#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/UserPlaces.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenik {

enum class CleanupKind {
    xcodeDerivedData,
    xcodeDeviceSupport,
    simulatorCaches,
    appCaches,
    logs,
    packageCaches,
    nodeModules,
    pythonEnvironments,
    buildOutputs,
    installers,
    unrealCaches,
};

// Declaration order.
inline constexpr std::array<CleanupKind, 11> allCleanupKinds{
    CleanupKind::xcodeDerivedData,
    CleanupKind::xcodeDeviceSupport,
    CleanupKind::simulatorCaches,
    CleanupKind::appCaches,
    CleanupKind::logs,
    CleanupKind::packageCaches,
    CleanupKind::nodeModules,
    CleanupKind::pythonEnvironments,
    CleanupKind::buildOutputs,
    CleanupKind::installers,
    CleanupKind::unrealCaches,
};
// The stored text: the case name ("nodeModules").
std::string_view rawValue(CleanupKind kind);
// Exactly one of the eleven stored texts (case-sensitive); anything else is none.
std::optional<CleanupKind> cleanupKindFromRawValue(std::string_view text);

// One group of suggested nodes: of a built-in kind or of one rule (exactly one is set).
struct CleanupCategory {
    std::optional<CleanupKind> kind;
    std::optional<CleanupRule> rule;
    // Largest first; equal sizes in the order passed in. The tree owns the nodes.
    std::vector<FileNode*> items;
    // Sum of the items' sizes, held at the signed 64-bit limits instead of overflowing.
    std::int64_t totalSize = 0;

    // Sorts the items (stable, larger first) and sums them.
    CleanupCategory(std::optional<CleanupKind> kind, std::optional<CleanupRule> rule,
                    std::vector<FileNode*> items);
    // For items already in that order.
    static CleanupCategory fromSortedItems(std::optional<CleanupKind> kind, std::optional<CleanupRule> rule,
                                           std::vector<FileNode*> items);

    // "builtin.<kind>", "rule.<UUID in upper case>", or "rule." when neither is set.
    std::string id() const;

private:
    CleanupCategory() = default;
};

class CleanupAdvisor {
public:
    CleanupAdvisor() = delete;

    using Categories = std::vector<CleanupCategory>;
    using Clock = std::chrono::system_clock;

    // The smallest size of a built-in suggestion (decimal megabyte).
    static constexpr std::int64_t defaultMinimumSize = 1'000'000;

    // Bytes of all items of all categories, an item inside another listed item counted once.
    // Reads sizes and parent links; cost is items × depth.
    static std::int64_t total(std::span<const CleanupCategory> categories);

    // Stable sort by total size, larger first (equal totals keep their order).
    static void sortCategories(Categories& categories);

    // The home folder a path lies in: one recognised by the form of the path, "/Users/<name>"
    // (not "Shared"), "/home/<name>" or "/var/home/<name>", or the running user's own home
    // `userHome` wherever it lies (it decides where the two nest; "" and "/" are no home).
    // `relative` is the rest below it ("" for the home itself). The built-in walk and the
    // rule walk recognise homes by the same rule.
    struct HomeRelative {
        std::string home;
        std::string relative;
        friend bool operator==(const HomeRelative&, const HomeRelative&) = default;
    };
    // `realHome` is that home at its real place where it is spelled otherwise (UserPlaces).
    static std::optional<HomeRelative> homeRelative(std::string_view path, std::string_view userHome = {},
                                                    std::string_view realHome = {});

    // The built-in categories below `root`, in category order; none when `stop` fired.
    // `places.home` is the running user's home (see homeRelative), known also as
    // `places.realHome`; installers are looked for in its download folder too; the Trash folders
    // of `places` are never entered.
    static std::optional<Categories> suggestions(FileNode* root, std::int64_t minimumSize,
                                                 const UserPlaces& places, const StopCheck& stop = {});

    // One category per rule that matched something, in the rules' order (not by size);
    // `places.home` (and `places.realHome`, either spelling) resolves "~" in folder limits and is
    // the running user's home; a folder
    // limit matches whole path components, case-sensitively (canonically composed). The Trash
    // folders of `places` are never entered. None when `stop` fired.
    static std::optional<Categories> ruleSuggestions(FileNode* root, std::span<const CleanupRule> rules,
                                                     const UserPlaces& places, Clock::time_point now,
                                                     const StopCheck& stop = {});

    // Built-in and rule categories merged in category order; rule items that lie in or are
    // built-in items are left out. None when `stop` fired.
    static std::optional<Categories> suggestions(FileNode* root, std::span<const CleanupRule> rules,
                                                 std::int64_t minimumSize, const UserPlaces& places,
                                                 Clock::time_point now, const StopCheck& stop = {});
};

} // namespace tarvenik
