#pragma once

// Variations of the synthetic trees, for tests that compare two scans of the "same" folder.

#include "Support/Fixtures.h"

#include <memory>
#include <vector>

namespace tarvenik::fixtures {

// The synthetic tree of `options` with every file one byte larger (folders summed again, with
// 4096 bytes of their own), so a comparison with the plain tree differs everywhere.
inline std::shared_ptr<FileTree> grownSyntheticTree(const SyntheticOptions& options) {
    auto tree = syntheticTree(options);
    std::vector<FileNode*> order;
    forEachPreOrder(tree->root(), [&](FileNode* n) {
        order.push_back(n);
        return true;
    });
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        FileNode* n = *it;
        if (n->isDirectory()) {
            n->setSize(4096);
            n->setItemCount(0);
            n->finalize();
        } else {
            n->setSize(n->size() + 1);
        }
    }
    return tree;
}

} // namespace tarvenik::fixtures
