/*
 * Matches a current scan tree against an earlier one by child name and records, for the nodes that
 * differ, the earlier size or a marker for new. Below the root the walk enters only folders whose
 * size changed, so subtrees of equal size get no entries. Later questions about a node without an
 * entry are answered by climbing its parent links to the nearest recorded one. Entries are keyed
 * by node address, so they apply to the current tree's own nodes alone.
 */
#include "TarvenikCore/ScanComparison.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <string>
#include <utility>
#include <vector>

namespace tarvenik {
namespace {

constexpr std::uint32_t stopPollInterval = 4096;

std::string_view keyOf(const FileNode* node) {
    return node->kind() == FileNode::Kind::hidden ? ScanComparison::hiddenKey : node->name();
}

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Names that can be canonically equivalent to another spelling: valid, non-ASCII UTF-8.
bool hasOtherSpellings(std::string_view name) {
    return !isAscii(name) && unicode::isValidUtf8(name);
}

// Polls the stop check once every `stopPollInterval` steps; stays stopped once it fired.
class Poller {
public:
    // Holds a reference, so the stop check must outlive the poller. One poller serves the whole
    // walk: a count restarted in each folder would never reach the interval in a tree of small
    // folders.
    explicit Poller(const StopCheck& stop) : stop_(stop) {}
    bool tick() {
        if (++steps_ == stopPollInterval) {
            steps_ = 0;
            stopped_ = stopped_ || (stop_ && stop_());
        }
        return !stopped_;
    }
    bool stopped() const { return stopped_; }

private:
    const StopCheck& stop_;
    std::uint32_t steps_ = 0;
    bool stopped_ = false;
};

// The previous folder's children by key. The composed-form index is built only when a
// current name misses the exact index and has other spellings.
class PreviousChildren {
public:
    // The exact keys can be views into the earlier nodes' names, so those nodes must outlive the
    // index. A stop leaves it partly filled.
    PreviousChildren(const FileNode* folder, Poller& poller) : folder_(folder), poller_(poller) {
        auto kids = folder->children();
        exact_.reserve(kids.size());
        for (const FileNode* child : kids) {
            if (!poller_.tick())
                return;
            exact_.insert_or_assign(keyOf(child), child); // a later duplicate wins
        }
    }

    // Null means new only while the poller has not stopped. An é stored as one code point and one
    // stored as e plus a combining accent differ in bytes, miss the exact index and meet in the
    // composed one.
    const FileNode* find(const FileNode* child) {
        std::string_view key = keyOf(child);
        if (auto it = exact_.find(key); it != exact_.end())
            return it->second;
        if (child->kind() == FileNode::Kind::hidden || !hasOtherSpellings(key))
            return nullptr;
        if (!composedBuilt_) {
            composedBuilt_ = true;
            for (const FileNode* old : folder_->children()) {
                if (!poller_.tick())
                    return nullptr;
                if (old->kind() != FileNode::Kind::hidden && hasOtherSpellings(old->name()))
                    composed_.insert_or_assign(unicode::composed(old->name()), old);
            }
        }
        auto it = composed_.find(unicode::composed(key));
        return it == composed_.end() ? nullptr : it->second;
    }

private:
    const FileNode* folder_;
    Poller& poller_;
    std::unordered_map<std::string_view, const FileNode*> exact_;
    std::unordered_map<std::string, const FileNode*> composed_;
    bool composedBuilt_ = false;
};

} // namespace

std::shared_ptr<ScanComparison> ScanComparison::compare(const FileNode* current, const FileNode* previous,
                                                        Date baselineDate, const StopCheck& stop) {
    Map map;
    if (!current || !previous)
        return std::make_shared<ScanComparison>(baselineDate, std::move(map));
    if (current->size() != previous->size())
        map.emplace(current, previous->size());

    std::vector<std::pair<const FileNode*, const FileNode*>> stack{{current, previous}};
    Poller poller(stop);
    while (!stack.empty()) {
        auto [now, before] = stack.back();
        stack.pop_back();
        if (now->childCount() == 0)
            continue;
        PreviousChildren lookup(before, poller);
        for (const FileNode* child : now->children()) {
            if (!poller.tick())
                return nullptr;
            const FileNode* old = lookup.find(child);
            // Checked before `old` is trusted, or a lookup cut short would mark an existing child
            // as new.
            if (poller.stopped())
                return nullptr;
            if (!old) {
                if (child->size() >= 1)
                    map.insert_or_assign(child, newMarker);
                continue;
            }
            // Changes inside a folder that cancel out, such as +5 and -5, leave its size equal and
            // go unrecorded.
            if (child->size() == old->size())
                continue;
            map.insert_or_assign(child, old->size());
            if (child->isDirectory() && old->isDirectory())
                stack.emplace_back(child, old);
        }
        if (poller.stopped())
            return nullptr;
    }
    return std::make_shared<ScanComparison>(baselineDate, std::move(map));
}

// With 100 recorded and 70 now the result is -30; a new node counts in full, as does an unrecorded
// one below a new folder.
std::optional<std::int64_t> ScanComparison::delta(const FileNode* node) const {
    if (auto it = previous_.find(node); it != previous_.end())
        return it->second == newMarker ? node->size() : node->size() - it->second;
    if (isNew(node))
        return node->size();
    return std::nullopt;
}

bool ScanComparison::isNew(const FileNode* node) const {
    for (const FileNode* n = node; n; n = n->parent())
        if (auto it = previous_.find(n); it != previous_.end())
            return it->second == newMarker;
    return false;
}

// Must run while the node is still linked and its ancestors still have their old sizes. An
// unchanged folder of 100 gets 100 recorded, so losing a child of 30 later reads as -30; existing
// entries keep their baseline.
void ScanComparison::noteRemoval(const FileNode* node) {
    if (!node)
        return;
    for (const FileNode* n = node->parent(); n; n = n->parent())
        previous_.try_emplace(n, n->size());
}

} // namespace tarvenik
