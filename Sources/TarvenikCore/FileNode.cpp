/*
 * Builds and edits the in-memory tree of a scan, with nodes, names and child arrays carved from an
 * arena by bumping a cursor. Construction puts a node, its name and its extras in one block and
 * links it under a parent; finalize then sums and sorts a folder once its children are complete.
 * Later edits change one child list and climb through parent_ so that sums and largest-first order
 * hold at the levels above. Readers share a lock with those edits, and a pending-writer flag holds
 * new readers back so that an edit gets its turn.
 */
#include "TarvenikCore/FileNode.h"

#include "TarvenikCore/Platform/FolderMark.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace tarvenik {

// ---- NodeArena ---------------------------------------------------------------------------

struct NodeArena::Chunk {
    Chunk* next;
    std::size_t size;
};

namespace {
// Small trees start with small chunks; large ones use 2 MiB chunks aligned for transparent
// huge pages, which cuts the page-fault cost of writing millions of fresh nodes.
constexpr std::size_t firstChunkBytes = std::size_t{64} << 10;
constexpr std::size_t chunkBytes = std::size_t{2} << 20;
constexpr std::size_t align8(std::size_t n) {
    return (n + 7) & ~std::size_t{7};
}

void* allocateChunk(std::size_t size, bool hugePages) {
    // Smaller chunks cannot hold a 2 MiB page, so they come from malloc. Both sources are released
    // with std::free, which the destructor relies on.
    if (size < chunkBytes || !hugePages)
        return std::malloc(size);
    void* memory = nullptr;
    if (posix_memalign(&memory, chunkBytes, size) != 0)
        return nullptr;
#ifdef MADV_HUGEPAGE
    // Only advice: the result is ignored because the memory works the same with ordinary pages.
    madvise(memory, size, MADV_HUGEPAGE);
#endif
    return memory;
}
} // namespace

NodeArena::NodeArena(NodeArena&& other) noexcept
    : head_(other.head_), cursor_(other.cursor_), end_(other.end_), reserved_(other.reserved_),
      used_(other.used_), hugePages_(other.hugePages_) {
    // The source is left as an empty arena: its destructor frees nothing, and its next allocate
    // starts a new chunk.
    other.head_ = nullptr;
    other.cursor_ = other.end_ = nullptr;
    other.reserved_ = 0;
    other.used_ = 0;
}

NodeArena& NodeArena::operator=(NodeArena&& other) noexcept {
    if (this != &other) {
        // Frees the old chunks, then rebuilds the object in place. The self-assignment test above
        // is essential, since otherwise the chunks would be freed before being taken over.
        this->~NodeArena();
        new (this) NodeArena(std::move(other));
    }
    return *this;
}

NodeArena::~NodeArena() {
    Chunk* chunk = head_;
    while (chunk) {
        Chunk* next = chunk->next;
        std::free(chunk);
        chunk = next;
    }
    head_ = nullptr;
}

// Bumps the cursor inside the head chunk and opens a new chunk when the rest is too short. The
// invariant is that cursor_ and end_ delimit free space in head_, never in a chunk further down
// the list.
void* NodeArena::allocate(std::size_t bytes) {
    bytes = align8(bytes);
    used_ += bytes;
    if (static_cast<std::size_t>(end_ - cursor_) < bytes) {
        std::size_t header = align8(sizeof(Chunk));
        // Chunk size follows what is already reserved, so the total doubles: 64 KiB, 64 KiB, 128
        // KiB, 256 KiB and so on, until chunks level off at 2 MiB. A request that does not fit
        // together with the header gets a chunk of exactly its own size.
        std::size_t regular = std::min(chunkBytes, std::max(firstChunkBytes, reserved_));
        std::size_t size = std::max(regular, header + bytes);
        auto* chunk = static_cast<Chunk*>(allocateChunk(size, hugePages_));
        if (!chunk)
            throw std::bad_alloc();
        chunk->size = size;
        // Keep the current chunk first when the new one is an oversized one-off, so the
        // rest of the current chunk is still used.
        if (size > regular && head_ && cursor_ != end_) {
            // Linked second, so head_ still matches cursor_ and end_. The request fills the new
            // chunk, which therefore needs no cursor of its own.
            chunk->next = head_->next;
            head_->next = chunk;
            reserved_ += size;
            return reinterpret_cast<char*>(chunk) + header;
        }
        chunk->next = head_;
        head_ = chunk;
        cursor_ = reinterpret_cast<char*>(chunk) + header;
        end_ = reinterpret_cast<char*>(chunk) + size;
        reserved_ += size;
    }
    void* p = cursor_;
    cursor_ += bytes;
    return p;
}

// Chunks are relinked, not copied, so pointers to nodes built in `other` stay valid. `other` ends
// up empty and can be destroyed or filled again.
void NodeArena::adopt(NodeArena&& other) {
    if (!other.head_)
        return;
    // The adopted arena takes no more nodes: give the unused whole pages of its current
    // chunk back, so per-thread arenas cost no more than one shared arena.
    if (head_) {
        const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        // Rounds the start up and the end down so that only pages wholly inside the free tail are
        // dropped; the pages at either edge may hold live nodes or foreign heap data. With
        // 4096-byte pages, a cursor at 0x1010 and an end at 0x5000 give 0x2000 to 0x5000, three
        // pages. reserved_ still counts them.
        std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(other.cursor_) + page - 1) & ~(page - 1);
        std::uintptr_t to = reinterpret_cast<std::uintptr_t>(other.end_) & ~(page - 1);
        if (to > from)
            madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
    // Append other's chunks behind our head so our free space stays in use.
    Chunk* last = other.head_;
    while (last->next)
        last = last->next;
    if (head_) {
        // The resulting order is our head, the adopted chunks, then our former second chunk.
        last->next = head_->next;
        head_->next = other.head_;
    } else {
        last->next = nullptr;
        head_ = other.head_;
        cursor_ = other.cursor_;
        end_ = other.end_;
    }
    reserved_ += other.reserved_;
    used_ += other.used_;
    other.head_ = nullptr;
    other.cursor_ = other.end_ = nullptr;
    other.reserved_ = 0;
    other.used_ = 0;
}

// ---- FileTree construction ---------------------------------------------------------------

FileNode* FileTree::makeNodeIn(NodeArena& arena, std::string_view name, FileNode::Kind kind,
                               std::int64_t size, std::int64_t itemCount,
                               std::optional<std::string_view> rootPath) {
    if (name.size() > FileNode::maxNameLength)
        throw std::length_error("file name too long for a node");
    // Block layout: the 48-byte node, the name without a terminator, four stamp bytes unless it is
    // a directory, then, rounded up to 8, the root path's length and bytes. A file named "abc"
    // takes 48 + 3 + 4 = 55 bytes, so its root path data would start at 56. lengthStamp and
    // rootPath recompute these offsets and must change together with this code.
    const std::size_t stampBytes = kind == FileNode::Kind::directory ? 0 : sizeof(std::uint32_t);
    std::size_t bytes = sizeof(FileNode) + name.size() + stampBytes;
    if (rootPath)
        bytes = align8(bytes) + sizeof(std::uint64_t) + rootPath->size();
    void* memory = arena.allocate(bytes);
    auto* node = new (memory) FileNode();
    node->kind_ = kind;
    node->size_ = size;
    node->itemCount_ = itemCount;
    node->nameLength_ = static_cast<std::uint16_t>(name.size());
    char* tail = reinterpret_cast<char*>(node + 1);
    if (!name.empty())
        std::memcpy(tail, name.data(), name.size());
    if (stampBytes)
        std::memset(tail + name.size(), 0, stampBytes);
    if (rootPath) {
        node->flags_ |= FileNode::rootPathFlag;
        char* extra = reinterpret_cast<char*>(node) + align8(sizeof(FileNode) + name.size() + stampBytes);
        std::uint64_t length = rootPath->size();
        // Copied bytewise, as rootPath reads it back. The flag set above is what tells readers
        // that this part exists, even when the path is empty.
        std::memcpy(extra, &length, sizeof length);
        if (length)
            std::memcpy(extra + sizeof length, rootPath->data(), length);
    }
    return node;
}

FileNode* FileTree::makeNode(std::string_view name, FileNode::Kind kind, std::int64_t size,
                             std::int64_t itemCount, std::optional<std::string_view> rootPath) {
    return makeNodeIn(arena_, name, kind, size, itemCount, rootPath);
}

void FileTree::setChildrenIn(NodeArena& arena, FileNode* parent, std::span<FileNode* const> children) {
    if (children.size() > UINT32_MAX)
        throw std::length_error("too many children");
    // Dropping the array also drops the folder id kept in its header, and the array written below
    // starts with id 0. That is why an id has to be recorded after the children.
    if (children.empty()) {
        parent->children_ = nullptr;
        parent->childCount_ = 0;
        return;
    }
    auto* array = static_cast<FileNode::ChildArray*>(
        arena.allocate(offsetof(FileNode::ChildArray, items) + children.size() * sizeof(FileNode*)));
    array->capacity = static_cast<std::uint32_t>(children.size());
    array->folderId = 0;
    std::copy(children.begin(), children.end(), array->items);
    for (FileNode* child : children)
        child->parent_ = parent;
    parent->children_ = array;
    parent->childCount_ = static_cast<std::uint32_t>(children.size());
}

void FileTree::setFolderIdIn(NodeArena& arena, FileNode* folder, std::uint32_t id) {
    // An empty folder has no header to hold an id, so it gets an array with capacity 0. Id 0
    // already means "not known" and needs no array.
    if (!folder->children_) {
        if (id == 0)
            return;
        auto* array = static_cast<FileNode::ChildArray*>(arena.allocate(offsetof(FileNode::ChildArray, items)));
        array->capacity = 0;
        folder->children_ = array;
    }
    folder->children_->folderId = id;
}

void FileTree::setChildren(FileNode* parent, std::span<FileNode* const> children) {
    setChildrenIn(arena_, parent, children);
}

FileNode* FileTree::growChildren(FileNode* parent, std::uint32_t minCapacity) {
    std::uint32_t old = parent->children_ ? parent->children_->capacity : 0;
    if (old >= minCapacity)
        return parent;
    // At least doubles, with a minimum of 4: a full array of 5 asked for 6 grows to 10. The 64-bit
    // type keeps the doubling of a large capacity from wrapping before the clamp.
    std::uint64_t wanted = std::max<std::uint64_t>({minCapacity, std::uint64_t{old} * 2, 4});
    wanted = std::min<std::uint64_t>(wanted, UINT32_MAX);
    if (wanted < minCapacity)
        throw std::length_error("too many children");
    auto* array = static_cast<FileNode::ChildArray*>(
        arena_.allocate(offsetof(FileNode::ChildArray, items) + wanted * sizeof(FileNode*)));
    array->capacity = static_cast<std::uint32_t>(wanted);
    // Read through the old array, so this has to come before children_ is replaced.
    array->folderId = parent->folderId();
    if (parent->childCount_)
        std::copy_n(parent->children_->items, parent->childCount_, array->items);
    parent->children_ = array; // the outgrown array stays in the arena
    return parent;
}

// Links only: sums, order and an entries-based folder id are left to the caller, which either
// finalizes the folder later or adjusts the ancestors itself.
void FileTree::appendChild(FileNode* parent, FileNode* child) {
    growChildren(parent, parent->childCount_ + 1);
    parent->children_->items[parent->childCount_++] = child;
    child->parent_ = parent;
}

// ---- Readers and edits --------------------------------------------------------------------

FileTree::ReadAccess::ReadAccess(const FileTree& tree) : tree_(tree) {
    for (;;) {
        // Blocks while the flag is true. The flag can be raised between this wait and the lock,
        // hence the second look once the lock is held; without it a stream of new readers could
        // keep a writer waiting.
        tree_.writerPending_.wait(true, std::memory_order_acquire);
        tree_.mutex_.lock_shared();
        if (!tree_.writerPending_.load(std::memory_order_acquire))
            return;
        // A writer announced itself meanwhile: let it in first.
        tree_.mutex_.unlock_shared();
    }
}

FileTree::ReadAccess::~ReadAccess() {
    tree_.mutex_.unlock_shared();
}

FileTree::EditAccess::EditAccess(FileTree& tree) : tree_(tree) {
    // Raised before locking so that running readers see it in interrupted() and finish early,
    // while new ones hold off. A thread that still holds a ReadAccess on this tree would deadlock
    // here.
    tree_.writerPending_.store(true, std::memory_order_release);
    tree_.mutex_.lock();
}

FileTree::EditAccess::~EditAccess() {
    // Unlock first, then clear and notify, so that woken readers find the mutex already released.
    // The flag is a single bool, so two overlapping EditAccess objects would clear it for each
    // other.
    tree_.mutex_.unlock();
    tree_.writerPending_.store(false, std::memory_order_release);
    tree_.writerPending_.notify_all();
}

// ---- FileNode ----------------------------------------------------------------------------

std::span<FileNode* const> FileNode::children() const {
    if (!children_)
        return {};
    return {children_->items, childCount_};
}

// Goes through memcpy because the stamp directly follows the name and may sit at an unaligned
// address.
std::uint32_t FileNode::lengthStamp() const {
    std::uint32_t stamp = 0;
    if (hasLengthStamp())
        std::memcpy(&stamp, tail(), sizeof stamp);
    return stamp;
}

void FileNode::setLengthStamp(std::uint32_t stamp) {
    if (hasLengthStamp())
        std::memcpy(tail(), &stamp, sizeof stamp);
}

// Applies the entry's hash with the given sign, leaving other kinds of id alone. The hash uses
// name and kind but not size, so removing and reinserting a node passes the same value with
// opposite signs.
void FileNode::adjustEntriesId(const FileNode* entry, int sign) {
    const std::uint32_t id = folderId();
    if (isEntriesFolderId(id) && !entry->isSynthetic())
        children_->folderId =
            entriesFolderIdWith(id, entryHash(entry->name(), static_cast<unsigned>(entry->kind())), sign);
}

std::optional<std::string_view> FileNode::rootPath() const {
    if (!hasRootPath())
        return std::nullopt;
    const char* extra =
        reinterpret_cast<const char*>(this) +
        align8(sizeof(FileNode) + nameLength_ + (hasLengthStamp() ? sizeof(std::uint32_t) : 0));
    std::uint64_t length;
    std::memcpy(&length, extra, sizeof length);
    return std::string_view(extra + sizeof length, length);
}

std::string FileNode::path() const {
    if (auto root = rootPath())
        return std::string(*root);
    if (!parent_)
        return std::string(name());
    // Collect the chain up to the first node that knows its path (or the top).
    std::vector<const FileNode*> chain;
    const FileNode* node = this;
    // Stops at the nearest node that stores a path, which then replaces everything above it. The
    // chain runs from child to parent, so it is replayed backwards below.
    while (node->parent_ && !node->hasRootPath()) {
        chain.push_back(node);
        node = node->parent_;
    }
    std::string out = node->hasRootPath() ? std::string(*node->rootPath()) : std::string(node->name());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // A root path of "/" already ends with the separator: "/" and "Users" give "/Users", not
        // "//Users".
        if (out.empty() || out.back() != '/')
            out.push_back('/');
        out.append((*it)->name());
    }
    return out;
}

// The result starts at the top of the tree and ends with this node, which is included.
std::vector<FileNode*> FileNode::ancestry() {
    std::vector<FileNode*> out;
    for (FileNode* node = this; node; node = node->parent_)
        out.push_back(node);
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<const FileNode*> FileNode::ancestry() const {
    std::vector<const FileNode*> out;
    for (const FileNode* node = this; node; node = node->parent_)
        out.push_back(node);
    std::reverse(out.begin(), out.end());
    return out;
}

FileNode* FileNode::topmostAncestor() {
    FileNode* node = this;
    while (node->parent_)
        node = node->parent_;
    return node;
}

const FileNode* FileNode::topmostAncestor() const {
    const FileNode* node = this;
    while (node->parent_)
        node = node->parent_;
    return node;
}

bool FileNode::isAncestorOf(const FileNode* other) const {
    if (!other)
        return false;
    for (const FileNode* node = other->parent_; node; node = node->parent_)
        if (node == this)
            return true;
    return false;
}

// Strips this node's own path from the front, then walks down one component at a time. Returns
// null when the path lies outside this folder or a component has no matching child.
FileNode* FileNode::descendant(std::string_view absolutePath) {
    std::string own = path();
    if (absolutePath == own || unicode::canonicallyEqual(absolutePath, own))
        return this;
    std::string prefix = own;
    // The trailing slash makes the match end at a component: "/a/bc" is not taken as lying below
    // "/a/b".
    if (prefix.empty() || prefix.back() != '/')
        prefix.push_back('/');
    std::string rest;
    if (absolutePath.substr(0, prefix.size()) == prefix) {
        rest = absolutePath.substr(prefix.size());
    } else {
        // A canonically equivalent prefix: compare whole characters on the composed forms.
        std::string composedPath = unicode::composed(absolutePath);
        std::string composedPrefix = unicode::composed(prefix);
        if (composedPath.compare(0, composedPrefix.size(), composedPrefix) != 0)
            return nullptr;
        // The remainder is now composed, so a child stored in decomposed form is found by the
        // second, canonical search below.
        rest = composedPath.substr(composedPrefix.size());
    }
    FileNode* current = this;
    std::size_t pos = 0;
    // After the last piece pos becomes rest.size() + 1, which ends the loop. Empty pieces from
    // doubled or trailing slashes are skipped.
    while (pos <= rest.size()) {
        std::size_t slash = rest.find('/', pos);
        if (slash == std::string::npos)
            slash = rest.size();
        std::string_view piece(rest.data() + pos, slash - pos);
        pos = slash + 1;
        if (piece.empty())
            continue;
        FileNode* next = nullptr;
        // The exact search covers the whole level first, so of two siblings that differ only in
        // normalisation the one with the given bytes wins.
        for (FileNode* child : current->children())
            if (child->name() == piece) {
                next = child;
                break;
            }
        if (!next)
            for (FileNode* child : current->children())
                if (unicode::canonicallyEqual(child->name(), piece)) {
                    next = child;
                    break;
                }
        if (!next)
            return nullptr;
        current = next;
    }
    return current;
}

// Adds to the folder's own size and count, so it must run once per folder and after its child
// folders are finalized; a second call would count the children twice. The newest modification
// time moves up as well.
void FileNode::finalize() {
    std::int64_t sizeSum = 0;
    std::int64_t countSum = 0;
    for (FileNode* child : children()) {
        sizeSum += child->size_;
        countSum += child->itemCount_;
        if (child->modified_ > modified_)
            modified_ = child->modified_;
    }
    size_ += sizeSum;
    itemCount_ += countSum;
    if (childCount_ > 1)
        std::stable_sort(children_->items, children_->items + childCount_, largerFirst);
}

namespace {

// Moves the child at `index`, whose size just changed, to where a stable largest-first sort
// of an otherwise sorted level would put it.
void moveToSortedPlace(FileNode** items, std::uint32_t count, std::uint32_t index) {
    // Example of growth: in 9, 7, 5, 7 with the last just raised from 5, the first smaller child
    // is the 5, giving 9, 7, 7, 5. Example of shrinking: in 9, 5, 7, 5, 4 with the second just
    // lowered from 8, it lands before the other 5. Ties thus keep their order.
    std::int64_t size = items[index]->size();
    FileNode** begin = items;
    FileNode** at = items + index;
    FileNode** end = items + count;
    if (index > 0 && (*(at - 1))->size() < size) {
        // Grew: goes before the first earlier child that is smaller.
        FileNode** place = std::upper_bound(begin, at, size,
                                            [](std::int64_t s, const FileNode* n) { return s > n->size(); });
        std::rotate(place, at, at + 1);
    } else if (at + 1 < end && (*(at + 1))->size() > size) {
        // Shrank: goes before the first later child that is not larger.
        FileNode** place = std::lower_bound(at + 1, end, size,
                                            [](const FileNode* n, std::int64_t s) { return n->size() > s; });
        std::rotate(at, at + 1, place);
    }
}

bool isSortedLevel(FileNode* const* items, std::uint32_t count) {
    return std::is_sorted(items, items + count, largerFirst);
}

} // namespace

// Climbs from `from` to the top, adding both deltas at each level and repairing the order. Only
// one child per level has changed, so a single move normally replaces a full sort.
void FileNode::adjustAncestors(FileNode* from, std::int64_t sizeDelta, std::int64_t countDelta) {
    // `changed` is the child of `node` whose size changed (none at the starting folder,
    // where the caller already placed the added or removed child).
    FileNode* changed = nullptr;
    for (FileNode* node = from; node; node = node->parent_) {
        node->size_ += sizeDelta;
        node->itemCount_ += countDelta;
        FileNode** items = node->childSlots();
        std::uint32_t count = node->childCount_;
        if (count > 1) {
            if (changed) {
                // The level was sorted before `changed` changed size when all but it are in order.
                std::uint32_t index =
                    static_cast<std::uint32_t>(std::find(items, items + count, changed) - items);
                if (index < count) {
                    std::int64_t size = changed->size_;
                    // size_ holds a wrong value until it is restored two lines down, one reason
                    // why readers must be shut out during an edit.
                    changed->size_ -= sizeDelta; // compare the level as it was before this edit
                    bool sorted = isSortedLevel(items, count);
                    changed->size_ = size;
                    if (sorted)
                        moveToSortedPlace(items, count, index);
                    else
                        std::stable_sort(items, items + count, largerFirst);
                }
            } else if (!isSortedLevel(items, count)) {
                std::stable_sort(items, items + count, largerFirst);
            }
        }
        changed = node;
    }
}

FileNode* FileNode::appendSyntheticChild(FileTree& tree, std::string_view name, std::int64_t size) {
    FileNode* node = tree.makeNode(name, Kind::hidden, size, 0);
    // Place it behind the existing children of its size, as a stable sort after an append would.
    bool sorted = isSortedLevel(childSlots(), childCount_);
    tree.appendChild(this, node);
    // Fetched after the append, which may have moved the children to a larger array.
    FileNode** items = childSlots();
    if (sorted)
        moveToSortedPlace(items, childCount_, childCount_ - 1);
    else
        std::stable_sort(items, items + childCount_, largerFirst);
    adjustAncestors(this, size, 0);
    return node;
}

// Detaches this node and takes its totals out of the levels above. Its own size, count and subtree
// stay untouched, so reinsert can add the same amounts back.
bool FileNode::removeFromParent() {
    if (!parent_)
        return false;
    FileNode* parent = parent_;
    FileNode** items = parent->childSlots();
    std::uint32_t count = parent->childCount_;
    FileNode** at = std::find(items, items + count, this);
    if (at == items + count)
        return false;
    // Closes the gap without changing the order. The capacity stays, which leaves a slot for
    // reinsert.
    std::copy(at + 1, items + count, at);
    --parent->childCount_;
    parent->adjustEntriesId(this, -1);
    parent->adjustAncestors(parent, -size_, -itemCount_);
    parent_ = nullptr;
    return true;
}

// Does nothing when the node is still attached or already in the list, so a repeated call cannot
// count it twice. It lands behind siblings of equal size, not necessarily in its former slot.
void FileNode::reinsert(FileTree& tree, FileNode* formerParent) {
    if (parent_ || !formerParent)
        return;
    auto kids = formerParent->children();
    if (std::find(kids.begin(), kids.end(), this) != kids.end())
        return;
    bool sorted = isSortedLevel(formerParent->childSlots(), formerParent->childCount_);
    tree.appendChild(formerParent, this);
    FileNode** items = formerParent->childSlots();
    if (sorted)
        moveToSortedPlace(items, formerParent->childCount_, formerParent->childCount_ - 1);
    else
        std::stable_sort(items, items + formerParent->childCount_, largerFirst);
    formerParent->adjustEntriesId(this, 1);
    formerParent->adjustAncestors(formerParent, size_, itemCount_);
}

} // namespace tarvenik
