/*
 * Offers the cleanup suggestions to callers and leaves the tree walks to cleanup_walk. The merged
 * form runs the built-in walk first, hands its items to the rule walk as already claimed, then
 * joins and sorts both lists. A stop in either walk makes the whole result none, so a partial list
 * is not returned. The totals and the home lookup need no walk over the tree.
 */
#include "TarvenikCore/CleanupAdvisor.h"
#include "TarvenikCore/CleanupBuiltInWalk.h"
#include "TarvenikCore/CleanupRuleWalk.h"
#include "TarvenikCore/PathPieces.h"

#include <algorithm>

namespace tarvenik {

using cleanup_walk::builtInSuggestions;
using cleanup_walk::NodeSet;
using cleanup_walk::Poll;
using cleanup_walk::ruleCategories;
using cleanup_walk::saturatingAdd;

std::int64_t CleanupAdvisor::total(std::span<const CleanupCategory> categories) {
    // The set must be complete before anything is summed, because an item's listed ancestor may
    // come in a later category. With a folder of 100 bytes and a file of 40 inside it both listed,
    // the sum is 100.
    NodeSet listed;
    for (const CleanupCategory& category : categories)
        listed.insert(category.items.begin(), category.items.end());
    NodeSet seen;
    std::int64_t sum = 0;
    for (const CleanupCategory& category : categories) {
        for (const FileNode* item : category.items) {
            // A node listed in two categories counts once.
            if (!seen.insert(item).second)
                continue;
            bool insideListed = false;
            // Starts at the parent, since the item itself is in the set, and ends at the first
            // listed ancestor or above the root.
            for (const FileNode* ancestor = item->parent(); ancestor && !insideListed;
                 ancestor = ancestor->parent())
                insideListed = listed.count(ancestor) != 0;
            if (!insideListed)
                sum = saturatingAdd(sum, item->size());
        }
    }
    return sum;
}

void CleanupAdvisor::sortCategories(Categories& categories) {
    std::stable_sort(
        categories.begin(), categories.end(),
        [](const CleanupCategory& a, const CleanupCategory& b) { return a.totalSize > b.totalSize; });
}

std::optional<CleanupAdvisor::HomeRelative>
CleanupAdvisor::homeRelative(std::string_view path, std::string_view userHome, std::string_view realHome) {
    const cleanup_walk::HomeRule rule(userHome, realHome);
    HomeRelative result;
    cleanup_walk::HomeState state = rule.ofPath(path, result.relative);
    if (!state.inHome())
        return std::nullopt;
    auto pieces = pathPieces(path);
    // homeDepth counts the leading path components that form the home: for "/home/u/a/b" it is 2,
    // which rebuilds "/home/u" and leaves "a/b" as the relative part.
    for (std::size_t i = 0; i < state.homeDepth; ++i) {
        result.home.push_back('/');
        result.home.append(pieces[i]);
    }
    return result;
}

std::optional<CleanupAdvisor::Categories> CleanupAdvisor::suggestions(FileNode* root,
                                                                      std::int64_t minimumSize,
                                                                      const UserPlaces& places,
                                                                      const StopCheck& stop) {
    Poll poll(stop);
    return builtInSuggestions(root, minimumSize, places, poll, stop);
}

std::optional<CleanupAdvisor::Categories>
CleanupAdvisor::ruleSuggestions(FileNode* root, std::span<const CleanupRule> rules, const UserPlaces& places,
                                Clock::time_point now, const StopCheck& stop) {
    Poll poll(stop);
    return ruleCategories(root, rules, places, now, nullptr, poll);
}

std::optional<CleanupAdvisor::Categories>
CleanupAdvisor::suggestions(FileNode* root, std::span<const CleanupRule> rules, std::int64_t minimumSize,
                            const UserPlaces& places, Clock::time_point now, const StopCheck& stop) {
    Poll poll(stop);
    // Takes stop as well as poll, because the walker makes a poll of its own and this one serves
    // the sorting after it.
    auto builtIn = builtInSuggestions(root, minimumSize, places, poll, stop);
    if (!builtIn)
        return std::nullopt;
    // The built-in list is already sorted, so it can be returned as it stands.
    if (!root || !cleanup_walk::hasUsableRule(rules))
        return builtIn;
    NodeSet claimed;
    for (const CleanupCategory& category : *builtIn)
        claimed.insert(category.items.begin(), category.items.end());
    auto fromRules = ruleCategories(root, rules, places, now, &claimed, poll);
    if (!fromRules)
        return std::nullopt;
    Categories merged = std::move(*builtIn);
    for (CleanupCategory& category : *fromRules)
        merged.push_back(std::move(category));
    // Built-in categories were put in first and the sort is stable, so on equal totals they stay
    // ahead of the rules' ones.
    sortCategories(merged);
    return merged;
}

} // namespace tarvenik
