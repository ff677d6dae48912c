/*
 * Works out check box states, an ordered list and a total from two sets: picks kept by node
 * address and expansions kept by category id. The toggles change only these sets, and nothing
 * derived is stored, so answers follow the categories passed in. For a total, selectedNodes()
 * gathers the picks, repeats included, and summary() removes the overlaps.
 */
#include "Tarvenik/Views/Cleanup/CleanupSelection.h"

#include <limits>

namespace tarvenik {

std::size_t CleanupSelection::pickedCount(const CleanupCategory& category) const {
    std::size_t count = 0;
    for (const FileNode* item : category.items)
        count += isPicked(item) ? 1 : 0;
    return count;
}

CheckBox::State CleanupSelection::state(const CleanupCategory& category) const {
    const std::size_t count = pickedCount(category);
    // Tested first, so a category without items reads off, although 0 also equals its item count.
    if (count == 0)
        return CheckBox::State::off;
    return count == category.items.size() ? CheckBox::State::on : CheckBox::State::mixed;
}

void CleanupSelection::toggleItem(const FileNode* node) {
    // erase() returns how many it removed: 0 means the node was not picked.
    if (!picked.erase(node))
        picked.insert(node);
}

void CleanupSelection::toggleCategory(const CleanupCategory& category) {
    if (pickedCount(category) == category.items.size()) {
        for (const FileNode* item : category.items)
            picked.erase(item);
    } else {
        picked.insert(category.items.begin(), category.items.end());
    }
}

void CleanupSelection::toggleExpanded(const std::string& id) {
    if (!expanded.erase(id))
        expanded.insert(id);
}

void CleanupSelection::clear() {
    picked.clear();
    expanded.clear();
}

std::vector<FileNode*> CleanupSelection::selectedNodes(const std::vector<CleanupCategory>& categories) const {
    std::vector<FileNode*> nodes;
    for (const CleanupCategory& category : categories)
        for (FileNode* item : category.items)
            if (isPicked(item))
                nodes.push_back(item);
    return nodes;
}

CleanupSelection::Summary CleanupSelection::summary(const std::vector<FileNode*>& nodes) {
    const std::unordered_set<const FileNode*> all(nodes.begin(), nodes.end());
    std::unordered_set<const FileNode*> counted;
    Summary summary;
    for (const FileNode* node : nodes) {
        if (!counted.insert(node).second)
            continue;
        bool inside = false;
        // Any picked ancestor counts, wherever it stands in the list: a 10-byte folder and a
        // 4-byte file inside it give count 1 and 10 bytes.
        for (const FileNode* up = node->parent(); up && !inside; up = up->parent())
            inside = all.count(up) != 0;
        if (inside)
            continue;
        ++summary.count;
        // Adding no more than the room left stops the sum at the maximum instead of overflowing.
        const std::int64_t room = std::numeric_limits<std::int64_t>::max() - summary.bytes;
        summary.bytes += std::min(node->size(), room);
    }
    return summary;
}

} // namespace tarvenik
