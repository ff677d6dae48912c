#pragma once

// The rule walk of the cleanup engine.

#include "TarvenikCore/CleanupWalkSupport.h"

#include <span>
#include <string_view>

namespace tarvenik::cleanup_walk {

// Some rule is enabled and valid.
bool hasUsableRule(std::span<const CleanupRule> rules);

// One category per usable rule that matched something below `root`, in the rules' order;
// the home of `places` resolves "~" in folder limits and is a home wherever it lies (see HomeRule); the Trash
// folders of `places` are never entered. With `claimed`, a match
// that is a claimed node or lies inside one still takes the node from later rules but is not kept. None when
// the stop fired.
std::optional<CleanupAdvisor::Categories> ruleCategories(FileNode* root, std::span<const CleanupRule> rules,
                                                         const UserPlaces& places,
                                                         CleanupAdvisor::Clock::time_point now,
                                                         const NodeSet* claimed, Poll& poll);

} // namespace tarvenik::cleanup_walk
