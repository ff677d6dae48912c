/*
 * Settles marked files with an explicit stack instead of recursion, so a deep tree does not use up
 * the call stack. Only folders still waiting are entered, and each is completed after the waiting
 * folders inside it.
 */
#include "TarvenikCore/ParallelScanHardLinks.h"
#include "TarvenikCore/ScanSupport.h"

#include <unordered_set>

namespace tarvenik::parallel_scan {

std::int64_t settleMultiLinks(FileNode* root, const std::vector<const MultiLinkLog*>& logs) {
    if (root->itemCount() != awaitingSettlement)
        return 0;
    std::unordered_set<scanning::InodeKey, scanning::InodeKeyHash> seen;
    std::int64_t settled = 0;
    struct Step {
        FileNode* folder;
        std::uint32_t next;
    };
    std::vector<Step> stack{{root, 0}};
    while (!stack.empty()) {
        FileNode* folder = stack.back().folder;
        auto kids = folder->children();
        std::uint32_t next = stack.back().next;
        FileNode* descend = nullptr;
        while (next < kids.size()) {
            FileNode* child = kids[next++];
            if (child->isDirectory()) {
                if (child->itemCount() == awaitingSettlement) {
                    descend = child;
                    break;
                }
            } else if (child->size() < 0) {
                // Undoes the marker made by MultiLinkLog::record: size -771 gives code 770, whose
                // low 8 bits are worker 2 and whose remaining bits, 770 >> 8, are index 3.
                std::uint64_t code = static_cast<std::uint64_t>(-1 - child->size());
                const MultiLink& link = logs[code & ((1u << workerBits) - 1)]->at(code >> workerBits);
                if (seen.insert({link.device, link.inode}).second) {
                    child->setSize(link.size);
                    settled += link.size;
                } else {
                    child->setSize(0);
                }
            }
        }
        // Saved before the push, so this folder resumes just after the child it descends into.
        stack.back().next = next;
        if (descend) {
            stack.push_back({descend, 0});
            continue;
        }
        folder->setItemCount(0);
        folder->finalize();
        stack.pop_back();
    }
    return settled;
}

} // namespace tarvenik::parallel_scan
