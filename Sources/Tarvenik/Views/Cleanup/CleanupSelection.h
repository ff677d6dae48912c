#pragma once

// What the suggestions sheet keeps while it is open: the picked nodes (by identity) and the
// expanded categories (by id), and what follows from them over the model's current
// categories. Identities of nodes no longer suggested stay and are ignored.

#include "Tarvenik/Views/CleanupRules/CheckBox.h"

#include "TarvenikCore/CleanupAdvisor.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace tarvenik {

struct CleanupSelection {
    std::unordered_set<const FileNode*> picked;
    std::set<std::string> expanded;

    bool isPicked(const FileNode* node) const { return picked.count(node) != 0; }
    std::size_t pickedCount(const CleanupCategory& category) const;
    // Off with nothing picked, on with every item picked (also those without a row), else mixed.
    CheckBox::State state(const CleanupCategory& category) const;

    void toggleItem(const FileNode* node);
    // All picked: unpick them all. Otherwise (off or mixed): pick them all.
    void toggleCategory(const CleanupCategory& category);
    void toggleExpanded(const std::string& id);
    void clear();

    // The picked items in card order, and within a card in row order.
    std::vector<FileNode*> selectedNodes(const std::vector<CleanupCategory>& categories) const;

    // The picked items each counted once: a node picked in two cards, or inside another picked
    // node, adds nothing more (the Delete List would hold only the outer one).
    struct Summary {
        std::int64_t count = 0;
        std::int64_t bytes = 0;
    };
    static Summary summary(const std::vector<FileNode*>& nodes);
};

} // namespace tarvenik
