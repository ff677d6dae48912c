#pragma once

// The scan result: one FileNode per file-system entry, owned by the FileTree arena that
// made it. Nodes are never freed one by one, so a node detached from its parent (or any
// pointer a background task or the undo record keeps) stays valid while its tree lives.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenik {

class FileTree;

class FileNode {
public:
    enum class Kind : std::uint8_t { directory = 0, file = 1, symlink = 2, other = 3, hidden = 4 };

    static constexpr std::string_view hiddenSpaceName = "Hidden Space";
    // Longest name a node can carry (raw bytes).
    static constexpr std::size_t maxNameLength = 0xFFFF;

    FileNode(const FileNode&) = delete;
    FileNode& operator=(const FileNode&) = delete;

    // Raw bytes as the file system gave them; may be invalid UTF-8 (see Unicode.h for display).
    std::string_view name() const { return {reinterpret_cast<const char*>(this + 1), nameLength_}; }
    Kind kind() const { return kind_; }
    std::int64_t size() const { return size_; }
    std::int64_t itemCount() const { return itemCount_; }
    std::int64_t modified() const { return modified_; }
    bool isUnreadable() const { return (flags_ & unreadableFlag) != 0; }
    FileNode* parent() const { return parent_; }
    std::span<FileNode* const> children() const;
    std::uint32_t childCount() const { return childCount_; }
    // A folder's identity as the scan recorded it (scannedFolderId); 0: not known.
    std::uint32_t folderId() const { return children_ ? children_->folderId : 0; }
    // Anything but a folder: its length as the scan recorded it (lengthStamp); 0: not known.
    // Kept in four bytes after the name, which only such nodes have.
    std::uint32_t lengthStamp() const;

    // Set only on the root of a walk or of a loaded scan.
    std::optional<std::string_view> rootPath() const;
    bool hasRootPath() const { return (flags_ & rootPathFlag) != 0; }

    std::string path() const;
    bool isSynthetic() const { return kind_ == Kind::hidden; }
    bool isDirectory() const { return kind_ == Kind::directory; }
    bool canDrillDown() const { return kind_ == Kind::directory && childCount_ > 0; }
    std::vector<FileNode*> ancestry();
    std::vector<const FileNode*> ancestry() const;
    FileNode* topmostAncestor();
    const FileNode* topmostAncestor() const;
    // True when this node is a proper ancestor of `other`.
    bool isAncestorOf(const FileNode* other) const;
    // Exact bytes first, then canonical equivalence of valid UTF-8 names.
    FileNode* descendant(std::string_view absolutePath);

    // Builders: only the code that makes a tree (scanner, cache reader, fixtures) sets these.
    void setSize(std::int64_t v) { size_ = v; }
    void setItemCount(std::int64_t v) { itemCount_ = v; }
    void setModified(std::int64_t v) { modified_ = v; }
    void setUnreadable(bool on) { flags_ = on ? (flags_ | unreadableFlag) : (flags_ & ~unreadableFlag); }
    void setLengthStamp(std::uint32_t stamp);

    // Sums the (complete) children into this folder and sorts them largest first, stably.
    void finalize();

    // The three edits of a finished tree. Each keeps every level on the way to the root
    // summed and sorted. Call them through FileTree::EditAccess when readers may be running.
    FileNode* appendSyntheticChild(FileTree& tree, std::string_view name, std::int64_t size);
    bool removeFromParent();
    // Never reallocates when the node was detached from `formerParent` (its array keeps
    // its capacity); the tree is needed only when the folder has since filled up.
    void reinsert(FileTree& tree, FileNode* formerParent);

private:
    friend class FileTree;
    FileNode() = default;

    // A folder's identity rides in the array's header, in what would be padding; an empty
    // folder whose identity is recorded gets an array of no entries.
    struct ChildArray {
        std::uint32_t capacity;
        std::uint32_t folderId;
        FileNode* items[1]; // really `capacity` entries
    };

    static constexpr std::uint8_t unreadableFlag = 0x1;
    static constexpr std::uint8_t rootPathFlag = 0x2;

    void adjustAncestors(FileNode* from, std::int64_t sizeDelta, std::int64_t countDelta);
    // A folder known by its entries changes with them (see scannedFolderId).
    void adjustEntriesId(const FileNode* entry, int sign);
    bool hasLengthStamp() const { return kind_ != Kind::directory; }
    char* tail() const { return reinterpret_cast<char*>(const_cast<FileNode*>(this) + 1) + nameLength_; }
    FileNode** childSlots() const { return children_ ? children_->items : nullptr; }

    FileNode* parent_ = nullptr;
    ChildArray* children_ = nullptr;
    std::int64_t size_ = 0;
    std::int64_t itemCount_ = 0;
    std::int64_t modified_ = 0;
    std::uint32_t childCount_ = 0;
    std::uint16_t nameLength_ = 0;
    Kind kind_ = Kind::file;
    std::uint8_t flags_ = 0;
};

static_assert(sizeof(FileNode) == 48, "a node is 48 bytes; its name follows it in the arena");

// Bump allocator for nodes, names and child arrays. Never frees single objects.
class NodeArena {
public:
    // Arenas that grow large back their chunks with transparent huge pages: fewer page
    // faults, which cost far more than the writes on some virtual machines. The unused tail
    // of an adopted arena's last chunk is given back (see adopt), so per-thread arenas keep
    // no idle huge page resident.
    explicit NodeArena(bool hugePages = true) : hugePages_(hugePages) {}
    NodeArena(NodeArena&&) noexcept;
    NodeArena& operator=(NodeArena&&) noexcept;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena();

    // Allocates 8-byte aligned, uninitialised storage.
    void* allocate(std::size_t bytes);
    std::size_t bytesReserved() const { return reserved_; }
    // What the allocations took, alignment included (the rest of the last chunk excluded).
    std::size_t bytesUsed() const { return used_; }
    // Moves every chunk of `other` into this arena (used to merge per-thread arenas).
    void adopt(NodeArena&& other);

private:
    struct Chunk;
    Chunk* head_ = nullptr;
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    std::size_t reserved_ = 0;
    std::size_t used_ = 0;
    bool hugePages_ = true;
};

// Owns every node of one scan result. Shared by the model and background readers through
// std::shared_ptr<FileTree>.
class FileTree {
public:
    FileTree() = default;
    FileTree(const FileTree&) = delete;
    FileTree& operator=(const FileTree&) = delete;

    FileNode* root() const { return root_; }
    void setRoot(FileNode* node) { root_ = node; }

    // Creates an unattached node. `rootPath`, when given, is stored with the node.
    // Names longer than FileNode::maxNameLength throw std::length_error.
    FileNode* makeNode(std::string_view name, FileNode::Kind kind, std::int64_t size, std::int64_t itemCount,
                       std::optional<std::string_view> rootPath = std::nullopt);
    // Same, in another arena (per-thread building); adopt that arena before the tree is used.
    static FileNode* makeNodeIn(NodeArena& arena, std::string_view name, FileNode::Kind kind,
                                std::int64_t size, std::int64_t itemCount,
                                std::optional<std::string_view> rootPath = std::nullopt);

    // Sets exactly `children` as the node's children (parents set too); exact capacity.
    void setChildren(FileNode* parent, std::span<FileNode* const> children);
    static void setChildrenIn(NodeArena& arena, FileNode* parent, std::span<FileNode* const> children);
    // Appends one child, growing the array geometrically (for builders that append one by one).
    void appendChild(FileNode* parent, FileNode* child);
    // Records a folder's identity (after its children are set; see FileNode::folderId).
    static void setFolderIdIn(NodeArena& arena, FileNode* folder, std::uint32_t id);
    void setFolderId(FileNode* folder, std::uint32_t id) { setFolderIdIn(arena_, folder, id); }

    NodeArena& arena() { return arena_; }
    std::size_t bytesReserved() const { return arena_.bytesReserved(); }
    std::size_t bytesUsed() const { return arena_.bytesUsed(); }

    // ---- Readers and edits -------------------------------------------------------------
    // A background reader holds a ReadAccess for its whole pass and polls interrupted()
    // every few thousand nodes; when it returns true the pass stops with an "interrupted"
    // result, so a pending edit waits only until the next poll.
    class ReadAccess {
    public:
        explicit ReadAccess(const FileTree& tree);
        ~ReadAccess();
        ReadAccess(const ReadAccess&) = delete;
        ReadAccess& operator=(const ReadAccess&) = delete;
        bool interrupted() const { return tree_.writerPending_.load(std::memory_order_relaxed); }

    private:
        const FileTree& tree_;
    };

    // Main thread only: raises the writer-pending flag, then takes the exclusive lock.
    class EditAccess {
    public:
        explicit EditAccess(FileTree& tree);
        ~EditAccess();
        EditAccess(const EditAccess&) = delete;
        EditAccess& operator=(const EditAccess&) = delete;

    private:
        FileTree& tree_;
    };

    bool writerPending() const { return writerPending_.load(std::memory_order_relaxed); }

private:
    friend class FileNode;
    FileNode* growChildren(FileNode* parent, std::uint32_t minCapacity);

    NodeArena arena_;
    FileNode* root_ = nullptr;
    mutable std::shared_mutex mutex_;
    mutable std::atomic<bool> writerPending_{false};
};

// A stop condition polled by long passes over a tree (cancellation, a pending edit).
using StopCheck = std::function<bool()>;

// Stable largest-first order, the order of every folder's children.
inline bool largerFirst(const FileNode* a, const FileNode* b) {
    return a->size() > b->size();
}

// Frees nothing itself (the arena does), so any depth is fine. Walks `root` in pre-order
// with an explicit stack; `visit` returns false to skip a node's children.
template <typename Visit> void forEachPreOrder(FileNode* root, Visit&& visit) {
    if (!root)
        return;
    std::vector<FileNode*> stack{root};
    while (!stack.empty()) {
        FileNode* node = stack.back();
        stack.pop_back();
        if (!visit(node))
            continue;
        auto kids = node->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
}

// Completes every folder of a hand-built tree, deepest first (for builders that attach all
// nodes before any folder is complete).
inline void finalizeAll(FileNode* root) {
    std::vector<FileNode*> order;
    forEachPreOrder(root, [&](FileNode* node) {
        order.push_back(node);
        return true;
    });
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->isDirectory())
            (*it)->finalize();
}

} // namespace tarvenik
