#pragma once

// What the built-in walk and the rule walk share: name tests, the stop poll, prefetching
// along a folder's children, and turning found nodes into a category.

#include "TarvenikCore/CleanupAdvisor.h"
#include "TarvenikCore/CleanupTables.h"
#include "TarvenikCore/UserPlaces.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tarvenik::cleanup_walk {

template <typename Table> bool contains(const Table& table, std::string_view text) {
    for (std::string_view entry : table)
        if (entry == text)
            return true;
    return false;
}

// A child's path is one of the system roots only when its parent's path is "/" or "".
inline bool isSystemRootName(std::string_view name) {
    for (std::string_view root : cleanup_tables::systemRoots)
        if (root.substr(1) == name)
            return true;
    return false;
}

// Where a path stands relative to a home folder, followed one path piece at a time so that a
// walk never re-reads paths. A home is a child of one of the homes folders, or the running
// user's own home wherever it lies; where they nest, the user's own home decides.
struct HomeState {
    enum class Form : std::uint8_t {
        none,     // no home here or below
        top,      // "/" or "": a child's path may be a system root
        onTheWay, // a home may lie below
        inHome,   // a home or below one: the walk's relative text is valid
    };
    Form form = Form::none;
    // The homes still ahead: homesFolders[i] as bit i, the user's own as userHomeBits (one per
    // spelling of it).
    std::uint8_t live = 0;
    std::uint32_t depth = 0;     // pieces of the path
    std::uint32_t homeDepth = 0; // inHome: pieces of the home's path

    static constexpr std::uint8_t userHomeBits[2] = {0x80, 0x40};
    static constexpr std::uint8_t anyUserHome = 0xC0;
    bool inHome() const { return form == Form::inHome; }
};
static_assert(cleanup_tables::homesFolders.size() < 7);

class HomeRule {
public:
    // `userHome`: the running user's home; "", "/" and relative paths recognise none.
    // `realHome`: the same home at its real place, where it is spelled otherwise ("": none).
    explicit HomeRule(std::string_view userHome, std::string_view realHome = {});
    HomeRule(const HomeRule&) = delete;
    HomeRule& operator=(const HomeRule&) = delete;

    // The state of "/" (and of "").
    HomeState top() const;
    // The state of a child named `name` of a folder in state `parent`; `relative` holds the
    // parent's text below its home on entry and the child's on return. An empty name changes
    // nothing, as a doubled "/" does not.
    HomeState child(HomeState parent, std::string_view name, std::string& relative) const;
    // The state of a whole path (a walk's root): "/" and "" as top(); a path that does not
    // begin with exactly one "/" is none.
    HomeState ofPath(std::string_view path, std::string& relative) const;

private:
    std::string userHomes_[2];
    std::vector<std::string_view> userPieces_[2]; // into userHomes_
};

// The Trash folders a walk never enters, known by path and by identity (device and inode), so
// that every way to one is skipped: another path to it goes through a mount (a bind mount of
// it or of a folder above it; a link is never followed), and ends either in the Trash folder's
// own name or at the mount point itself. A folder's name is compared first; its path is made,
// and the disk asked for its identity, only when the name is a Trash folder's or a mount
// point's, so the walk stays free of path texts and disk access everywhere else.
class TrashFolders {
public:
    // Made once per walk: the Trash folders of `places` are asked for their identities, and its
    // mount points are named as the walk of `rootPath` names them.
    TrashFolders(const UserPlaces& places, std::string_view rootPath);
    // The walk's root is a Trash folder or lies inside one.
    bool holdsRoot(std::string_view path) const;
    // A folder below a walk's root.
    bool holds(const FileNode* folder) const;

private:
    struct Identity {
        std::uint64_t device;
        std::uint64_t inode;
        bool operator==(const Identity&) const = default;
    };
    // A folder's device and inode; none when it is not a folder (links followed on request).
    static std::optional<Identity> identityAt(const std::string& path, bool followLink);
    bool isTrash(std::string_view path) const;
    bool isTrash(Identity identity) const;
    bool mayBeNamed(std::string_view name) const;

    std::vector<std::string> paths_;         // without trailing "/"
    std::vector<Identity> identities_;       // of those that exist now
    std::vector<std::string> trashNames_;    // their last components, sorted
    std::vector<std::string> topTrashNames_; // those a top directory's Trash has, also met at
                                             // the top of a subvolume; sorted
    std::vector<std::string> mountPoints_;   // strictly below the root, by the walk's paths, sorted
    std::vector<std::string> names_;         // every name above, sorted
    std::uint64_t nameLengths_ = 0;          // bit min(length, 63) of each name
};

// The download folder of `places` when it lies strictly inside the home, under each spelling
// of the home (homeSpellings); none when it does not. Also its real place where a link leads it
// elsewhere (UserPlaces::realDownloads).
std::vector<std::string> downloadFolders(const UserPlaces& places);

inline bool isAscii(std::string_view text) {
    unsigned char bits = 0;
    for (char c : text)
        bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

inline char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text after the last "." of the name; none when there is no "." or it is the first or
// last character (".venv" and "name." have no extension).
inline std::optional<std::string_view> extensionOf(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return std::nullopt;
    return name.substr(dot + 1);
}

// The lower-cased extension of `name` is in `table` (entries lower-case ASCII).
template <typename Table> bool hasExtensionIn(std::string_view name, const Table& table) {
    auto extension = extensionOf(name);
    if (!extension)
        return false;
    if (isAscii(*extension)) {
        char buffer[16];
        if (extension->size() > sizeof buffer)
            return false;
        for (std::size_t i = 0; i < extension->size(); ++i)
            buffer[i] = lowerAscii((*extension)[i]);
        return contains(table, std::string_view(buffer, extension->size()));
    }
    return contains(table, unicode::lowercased(*extension));
}

inline bool lowercasedEndsWith(std::string_view name, std::string_view suffix) {
    if (isAscii(name)) {
        if (name.size() < suffix.size())
            return false;
        std::string_view tail = name.substr(name.size() - suffix.size());
        for (std::size_t i = 0; i < suffix.size(); ++i)
            if (lowerAscii(tail[i]) != suffix[i])
                return false;
        return true;
    }
    return unicode::lowercased(name).ends_with(suffix);
}

inline bool hasChildNamed(const FileNode* folder, std::span<const std::string_view> names) {
    for (const FileNode* child : folder->children())
        for (std::string_view name : names)
            if (child->name() == name)
                return true;
    return false;
}

inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

inline std::int64_t sumOfSizes(const std::vector<FileNode*>& items) {
    std::int64_t total = 0;
    for (const FileNode* item : items)
        total = saturatingAdd(total, item->size());
    return total;
}

// Siblings are read one by one between visits of their subtrees: ask for the next ones early.
// A node's fields and its name may straddle two cache lines; ask for both.
constexpr std::size_t prefetchDistance = 16;
constexpr std::size_t prefetchOnEntry = 32;
inline void prefetchNode(const FileNode* node) {
    __builtin_prefetch(node);
    __builtin_prefetch(reinterpret_cast<const char*>(node) + sizeof(FileNode) + 8);
}
inline void prefetchAhead(std::span<FileNode* const> kids, std::size_t next) {
    if (next + prefetchDistance < kids.size())
        prefetchNode(kids[next + prefetchDistance]);
    // Halfway there the node has arrived: a folder's child array is the next thing wanted.
    std::size_t half = next + prefetchDistance / 2;
    if (half < kids.size()) {
        const FileNode* node = kids[half];
        if (node->kind() == FileNode::Kind::directory && node->childCount() > 0)
            __builtin_prefetch(node->children().data());
    }
}
// A folder just entered: its first children all at once, so their misses overlap.
inline void prefetchFirst(std::span<FileNode* const> kids) {
    for (std::size_t i = 0; i < kids.size() && i < prefetchOnEntry; ++i)
        prefetchNode(kids[i]);
}

// Polls the stop condition every few thousand steps.
class Poll {
public:
    explicit Poll(const StopCheck& stop) : stop_(stop) {}
    bool stopped() {
        if (stopped_)
            return true;
        if (++count_ < interval)
            return false;
        count_ = 0;
        stopped_ = stop_ && stop_();
        return stopped_;
    }
    bool stopNow() {
        stopped_ = stopped_ || (stop_ && stop_());
        return stopped_;
    }

private:
    static constexpr unsigned interval = 4096;
    const StopCheck& stop_;
    unsigned count_ = 0;
    bool stopped_ = false;
};

// A found node with the size it had when found, so sorting and summing touch no node again.
struct SizedNode {
    std::int64_t size;
    FileNode* node;
};

// Stable sort, larger size first, with the stop condition polled between pieces of work.
bool sortLargerFirst(std::vector<SizedNode>& entries, Poll& poll);

// A category of the found nodes in item order; none when the stop fired.
std::optional<CleanupCategory> categoryOf(std::optional<CleanupKind> kind, const CleanupRule* rule,
                                          std::vector<SizedNode>& found, Poll& poll);

using NodeSet = std::unordered_set<const FileNode*>;

} // namespace tarvenik::cleanup_walk
