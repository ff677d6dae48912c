#include "TarvenikCore/CleanupWalkSupport.h"

#include <algorithm>

namespace tarvenik::cleanup_walk {

// Stable sort, larger size first, with the stop condition polled between pieces of work:
// sorted runs, then pairwise merges.
bool sortLargerFirst(std::vector<SizedNode>& entries, Poll& poll) {
    if (poll.stopNow())
        return false;
    auto larger = [](const SizedNode& a, const SizedNode& b) { return a.size > b.size; };
    constexpr std::size_t run = 8192;
    for (std::size_t begin = 0; begin < entries.size(); begin += run) {
        if (poll.stopNow())
            return false;
        auto end = std::min(entries.size(), begin + run);
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(begin),
                         entries.begin() + static_cast<std::ptrdiff_t>(end), larger);
    }
    if (entries.size() <= run)
        return true;
    std::vector<SizedNode> buffer(entries.size());
    for (std::size_t width = run; width < entries.size(); width *= 2) {
        for (std::size_t begin = 0; begin < entries.size(); begin += 2 * width) {
            if (poll.stopNow())
                return false;
            auto first = entries.begin() + static_cast<std::ptrdiff_t>(begin);
            auto middle =
                entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), begin + width));
            auto last =
                entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), begin + 2 * width));
            std::merge(first, middle, middle, last, buffer.begin() + static_cast<std::ptrdiff_t>(begin),
                       larger);
        }
        entries.swap(buffer);
    }
    return true;
}

// A category of the found nodes in item order; none when the stop fired.
std::optional<CleanupCategory> categoryOf(std::optional<CleanupKind> kind, const CleanupRule* rule,
                                          std::vector<SizedNode>& found, Poll& poll) {
    if (!sortLargerFirst(found, poll))
        return std::nullopt;
    std::vector<FileNode*> items;
    items.reserve(found.size());
    std::int64_t total = 0;
    for (const SizedNode& entry : found) {
        items.push_back(entry.node);
        total = saturatingAdd(total, entry.size);
    }
    CleanupCategory category =
        CleanupCategory::fromSortedItems(kind, rule ? std::optional<CleanupRule>(*rule) : std::nullopt, {});
    category.items = std::move(items);
    category.totalSize = total;
    return category;
}

} // namespace tarvenik::cleanup_walk
