/*
 * Gives the cleanup kinds their text names and builds the categories that group found nodes. Both
 * ways of building a category set its total from the items it holds; only the constructor puts
 * those items in order. Built-in identifiers are made from the text names, so renaming a kind's
 * text also changes its category's identifier.
 */
#include "TarvenikCore/CleanupAdvisor.h"
#include "TarvenikCore/CleanupWalkSupport.h"

#include <algorithm>

namespace tarvenik {

using cleanup_walk::sumOfSizes;

std::string_view rawValue(CleanupKind kind) {
    switch (kind) {
    case CleanupKind::xcodeDerivedData:
        return "xcodeDerivedData";
    case CleanupKind::xcodeDeviceSupport:
        return "xcodeDeviceSupport";
    case CleanupKind::simulatorCaches:
        return "simulatorCaches";
    case CleanupKind::appCaches:
        return "appCaches";
    case CleanupKind::logs:
        return "logs";
    case CleanupKind::packageCaches:
        return "packageCaches";
    case CleanupKind::nodeModules:
        return "nodeModules";
    case CleanupKind::pythonEnvironments:
        return "pythonEnvironments";
    case CleanupKind::buildOutputs:
        return "buildOutputs";
    case CleanupKind::installers:
        return "installers";
    case CleanupKind::unrealCaches:
        return "unrealCaches";
    }
    // Reached only by a value that matches no case above.
    return "";
}

std::optional<CleanupKind> cleanupKindFromRawValue(std::string_view text) {
    // A kind left out of allCleanupKinds cannot be read back, even if rawValue() names it. The
    // comparison is exact, including case.
    for (CleanupKind kind : allCleanupKinds)
        if (rawValue(kind) == text)
            return kind;
    return std::nullopt;
}

CleanupCategory::CleanupCategory(std::optional<CleanupKind> kind, std::optional<CleanupRule> rule,
                                 std::vector<FileNode*> items)
    : kind(kind), rule(std::move(rule)), items(std::move(items)) {
    // The parameter was moved from, so the member must be named through this->. Items that compare
    // equal keep the caller's order.
    std::stable_sort(this->items.begin(), this->items.end(), largerFirst);
    totalSize = sumOfSizes(this->items);
}

CleanupCategory CleanupCategory::fromSortedItems(std::optional<CleanupKind> kind,
                                                 std::optional<CleanupRule> rule,
                                                 std::vector<FileNode*> items) {
    // Skips the sorting constructor: the items stay in the order given, unchecked.
    CleanupCategory category;
    category.kind = kind;
    category.rule = std::move(rule);
    category.items = std::move(items);
    category.totalSize = sumOfSizes(category.items);
    return category;
}

std::string CleanupCategory::id() const {
    // A kind wins over a rule: nodeModules gives "builtin.nodeModules".
    if (kind)
        return "builtin." + std::string(rawValue(*kind));
    if (rule)
        return "rule." + rule->id.text();
    return "rule.";
}

} // namespace tarvenik
