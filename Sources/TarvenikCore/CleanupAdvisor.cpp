#include "TarvenikCore/CleanupAdvisor.h"
#include "TarvenikCore/PathPieces.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace tarvenik {
namespace {

using namespace std::string_view_literals;

// ---- Fixed tables --------------------------------------------------------------------------

constexpr std::array buildOutputNames{".next"sv, ".nuxt"sv, ".turbo"sv, ".parcel-cache"sv, ".svelte-kit"sv};

constexpr std::array installerExtensions{"dmg"sv, "pkg"sv, "mpkg"sv, "xip"sv, "iso"sv};

constexpr std::array bundleExtensions{
    "app"sv,    "framework"sv,     "bundle"sv,       "plugin"sv,        "appex"sv,     "kext"sv,
    "xpc"sv,    "photoslibrary"sv, "musiclibrary"sv, "tvlibrary"sv,     "xcarchive"sv, "fcpbundle"sv,
    "logicx"sv, "band"sv,          "aplibrary"sv,    "imovielibrary"sv,
};

// Whole paths never entered; the last thirteen are this platform's own system trees.
constexpr std::array systemRoots{
    "/System"sv, "/Library"sv, "/Applications"sv, "/private"sv, "/opt"sv,   "/usr"sv,    "/bin"sv,  "/sbin"sv,
    "/cores"sv,  "/Volumes"sv, "/etc"sv,          "/var"sv,     "/tmp"sv,   "/boot"sv,   "/dev"sv,  "/proc"sv,
    "/sys"sv,    "/run"sv,     "/lib"sv,          "/lib32"sv,   "/lib64"sv, "/libx32"sv, "/snap"sv,
};

constexpr std::array homeCaches{".npm/_cacache"sv, ".gradle/caches"sv, ".cargo/registry"sv, ".cache"sv,
                                ".pnpm-store"sv};

struct Restriction {
    std::string_view folder;
    std::array<std::string_view, 4> allowed;
    std::size_t allowedCount;
};

constexpr std::array restrictedFolders{
    Restriction{"Library"sv, {"Caches"sv, "Logs"sv, "Developer"sv, "Application Support"sv}, 4},
    Restriction{"Library/Application Support"sv, {"Epic"sv}, 1},
    Restriction{"Library/Application Support/Epic"sv, {"UnrealEngine"sv}, 1},
    Restriction{"Library/Application Support/Epic/UnrealEngine"sv, {"Common"sv}, 1},
    Restriction{"Library/Application Support/Epic/UnrealEngine/Common"sv, {}, 0},
    Restriction{"Library/Developer"sv, {"Xcode"sv, "CoreSimulator"sv}, 2},
    Restriction{"Library/Developer/Xcode"sv, {}, 0},
    Restriction{"Library/Developer/CoreSimulator"sv, {}, 0},
};

// Names are compared as bytes. For these ASCII tables that is exactly canonical
// equivalence: the only non-ASCII characters canonically equivalent to ASCII ones are
// U+212A (K), U+037E (;) and U+1FEF (`), and no entry holds K, ; or `.
constexpr bool byteComparable(std::string_view text) {
    for (char c : text)
        if (c == 'K' || c == ';' || c == '`' || static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}
template <typename Table> constexpr bool byteComparable(const Table& table) {
    for (std::string_view entry : table)
        if (!byteComparable(entry))
            return false;
    return true;
}
static_assert(byteComparable(buildOutputNames) && byteComparable(systemRoots) && byteComparable(homeCaches));
static_assert(byteComparable(std::array{
    "node_modules"sv,
    ".venv"sv,
    "venv"sv,
    "env"sv,
    "pyvenv.cfg"sv,
    "DerivedData"sv,
    " DeviceSupport"sv,
    "Xcode"sv,
    "Intermediate"sv,
    "DerivedDataCache"sv,
    "target"sv,
    "Cargo.toml"sv,
    ".build"sv,
    "Package.swift"sv,
    "build"sv,
    "build.gradle"sv,
    "build.gradle.kts"sv,
    "Users"sv,
    "home"sv,
    "Shared"sv,
    "Downloads"sv,
    "Library/Caches"sv,
    "Library/Logs"sv,
    "Library/Developer/CoreSimulator/Caches"sv,
    "Library/Application Support/Epic/UnrealEngine/Common/DerivedDataCache"sv,
    "Library/Application Support/Epic/UnrealEngine/Common/Zen"sv}));
constexpr bool restrictionsByteComparable() {
    for (std::size_t i = 0; i < restrictedFolders.size(); ++i) {
        if (!byteComparable(restrictedFolders[i].folder))
            return false;
        for (std::size_t j = 0; j < restrictedFolders[i].allowedCount; ++j)
            if (!byteComparable(restrictedFolders[i].allowed[j]))
                return false;
    }
    return true;
}
static_assert(restrictionsByteComparable());

template <typename Table> bool contains(const Table& table, std::string_view text) {
    for (std::string_view entry : table)
        if (entry == text)
            return true;
    return false;
}

// A child's path is one of the system roots only when its parent's path is "/" or "".
bool isSystemRootName(std::string_view name) {
    for (std::string_view root : systemRoots)
        if (root.substr(1) == name)
            return true;
    return false;
}

bool isAscii(std::string_view text) {
    unsigned char bits = 0;
    for (char c : text)
        bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text after the last "." of the name; none when there is no "." or it is the first or
// last character (".venv" and "name." have no extension).
std::optional<std::string_view> extensionOf(std::string_view name) {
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

bool lowercasedEndsWith(std::string_view name, std::string_view suffix) {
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

bool hasChildNamed(const FileNode* folder, std::initializer_list<std::string_view> names) {
    for (const FileNode* child : folder->children())
        for (std::string_view name : names)
            if (child->name() == name)
                return true;
    return false;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

std::int64_t sumOfSizes(const std::vector<FileNode*>& items) {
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

// ---- Where a path stands relative to a home folder --------------------------------------

// The home-relative state of a walked folder, derived from its parent's without re-reading
// the path. `relative` lives in the walk's shared buffer.
struct HomeState {
    enum class Form : std::uint8_t {
        none,         // no home-relative pair (and the path is not "/Users", "/home", "/" or "")
        slashOrEmpty, // the path is "/" or "": a child's path may be a system root
        usersFolder,  // "/Users": its children are homes, "Shared" excepted
        homeFolder,   // "/home": its children are homes
        usersPrefix,  // begins with "/Users/", one piece ("/Users/", "/Users//")
        homePrefix,   // begins with "/home/", one piece
        inHome,       // a home or below one: `relative` is valid
    };
    Form form = Form::none;
};

// The state of an arbitrary path (the walk's root), with its relative text.
HomeState stateOfPath(std::string_view path, std::string& relative) {
    relative.clear();
    if (path.empty() || path == "/")
        return {HomeState::Form::slashOrEmpty};
    if (path == "/Users")
        return {HomeState::Form::usersFolder};
    if (path == "/home")
        return {HomeState::Form::homeFolder};
    bool users = path.starts_with("/Users/");
    if (!users && !path.starts_with("/home/"))
        return {HomeState::Form::none};
    auto pieces = pathPieces(path);
    if (pieces.size() < 2)
        return {users ? HomeState::Form::usersPrefix : HomeState::Form::homePrefix};
    if (users && pieces[1] == "Shared")
        return {HomeState::Form::none};
    for (std::size_t i = 2; i < pieces.size(); ++i) {
        if (i > 2)
            relative.push_back('/');
        relative.append(pieces[i]);
    }
    return {HomeState::Form::inHome};
}

// The state of a child named `name` of a folder in state `parent`; `relative` holds the
// parent's relative text on entry and the child's on return.
HomeState stateOfChild(HomeState parent, std::string_view name, std::string& relative) {
    using Form = HomeState::Form;
    switch (parent.form) {
    case Form::inHome:
        if (!name.empty()) {
            if (!relative.empty())
                relative.push_back('/');
            relative.append(name);
        }
        return parent;
    case Form::slashOrEmpty:
        if (name.empty())
            return parent;
        if (name == "Users")
            return {Form::usersFolder};
        if (name == "home")
            return {Form::homeFolder};
        return {Form::none};
    case Form::usersFolder:
    case Form::usersPrefix:
        if (name.empty())
            return {Form::usersPrefix};
        if (name == "Shared")
            return {Form::none};
        relative.clear();
        return {Form::inHome};
    case Form::homeFolder:
    case Form::homePrefix:
        if (name.empty())
            return {Form::homePrefix};
        relative.clear();
        return {Form::inHome};
    case Form::none:
        return parent;
    }
    return {Form::none};
}

// ---- The built-in walk ---------------------------------------------------------------------

class Walker {
public:
    Walker(std::int64_t minimumSize, const StopCheck& stop) : minimumSize_(minimumSize), poll_(stop) {}

    // False when the stop condition fired.
    bool run(FileNode* root) {
        struct Frame {
            FileNode* node;
            std::span<FileNode* const> kids;
            std::size_t next;
            HomeState state;
            std::size_t relativeLength;
        };
        std::string rootRelative;
        HomeState rootState = stateOfPath(root->path(), rootRelative);
        relative_ = rootRelative;
        std::vector<Frame> stack;
        stack.push_back({root, root->children(), 0, rootState, relative_.size()});
        addInstallers(root, rootState);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            auto kids = frame.kids;
            if (frame.next >= kids.size()) {
                stack.pop_back();
                continue;
            }
            FileNode* child = kids[frame.next++];
            prefetchAhead(kids, frame.next);
            if (poll_.stopped())
                return false;
            if (child->kind() != FileNode::Kind::directory)
                continue;
            FileNode* parent = frame.node;
            HomeState parentState = frame.state;
            relative_.resize(frame.relativeLength);
            std::size_t parentRelativeLength = relative_.size();
            HomeState childState = stateOfChild(parentState, child->name(), relative_);
            if (classify(child, childState, parent))
                continue;
            if (shouldSkip(child, childState, parentState, parentRelativeLength))
                continue;
            stack.push_back({child, child->children(), 0, childState, relative_.size()});
            prefetchFirst(stack.back().kids);
            addInstallers(child, childState);
            if (poll_.stopped())
                return false;
        }
        return !poll_.stopNow();
    }

    std::array<std::vector<SizedNode>, allCleanupKinds.size()> found;

private:
    bool inHome(HomeState state) const { return state.form == HomeState::Form::inHome; }

    void add(CleanupKind kind, FileNode* node) {
        if (node->size() < minimumSize_ || node->kind() == FileNode::Kind::hidden)
            return;
        found[static_cast<std::size_t>(kind)].push_back({node->size(), node});
    }

    // A huge folder is polled too; once stopped, the walk ends at its next poll.
    void addChildren(CleanupKind kind, FileNode* folder) {
        for (FileNode* child : folder->children()) {
            if (poll_.stopped())
                return;
            auto k = child->kind();
            if ((k == FileNode::Kind::directory || k == FileNode::Kind::file) &&
                child->size() >= minimumSize_)
                found[static_cast<std::size_t>(kind)].push_back({child->size(), child});
        }
    }

    // Installers directly in a home's Downloads folder (relative_ holds the folder's).
    void addInstallers(FileNode* folder, HomeState state) {
        if (!inHome(state) || relative_ != "Downloads")
            return;
        for (FileNode* child : folder->children())
            if (child->kind() == FileNode::Kind::file && hasExtensionIn(child->name(), installerExtensions))
                add(CleanupKind::installers, child);
    }

    bool claim(CleanupKind kind, FileNode* node) {
        add(kind, node);
        return true;
    }
    bool claimChildren(CleanupKind kind, FileNode* folder) {
        addChildren(kind, folder);
        return true;
    }

    bool classify(FileNode* folder, HomeState state, const FileNode* parent) {
        if (inHome(state)) {
            std::string_view relative = relative_;
            if (relative == "Library/Caches")
                return claimChildren(CleanupKind::appCaches, folder);
            if (relative == "Library/Logs")
                return claimChildren(CleanupKind::logs, folder);
            if (relative == "Library/Developer/CoreSimulator/Caches")
                return claim(CleanupKind::simulatorCaches, folder);
            if (relative == "Library/Application Support/Epic/UnrealEngine/Common/DerivedDataCache" ||
                relative == "Library/Application Support/Epic/UnrealEngine/Common/Zen")
                return claim(CleanupKind::unrealCaches, folder);
            if (contains(homeCaches, relative))
                return claim(CleanupKind::packageCaches, folder);
        }
        std::string_view name = folder->name();
        if (name == "node_modules")
            return claim(CleanupKind::nodeModules, folder);
        if (name == ".venv")
            return claim(CleanupKind::pythonEnvironments, folder);
        if ((name == "venv" || name == "env") && hasChildNamed(folder, {"pyvenv.cfg"}))
            return claim(CleanupKind::pythonEnvironments, folder);
        if (name == "DerivedData")
            return claimChildren(CleanupKind::xcodeDerivedData, folder);
        if (name.ends_with(" DeviceSupport") && parent->name() == "Xcode")
            return claimChildren(CleanupKind::xcodeDeviceSupport, folder);
        if ((name == "Intermediate" || name == "DerivedDataCache") && hasProjectFile(parent))
            return claim(CleanupKind::unrealCaches, folder);
        if (contains(buildOutputNames, name))
            return claim(CleanupKind::buildOutputs, folder);
        if (name == "target" && hasChildNamed(parent, {"Cargo.toml"}))
            return claim(CleanupKind::buildOutputs, folder);
        if (name == ".build" && hasChildNamed(parent, {"Package.swift"}))
            return claim(CleanupKind::buildOutputs, folder);
        if (name == "build" && hasChildNamed(parent, {"build.gradle", "build.gradle.kts"}))
            return claim(CleanupKind::buildOutputs, folder);
        return false;
    }

    static bool hasProjectFile(const FileNode* folder) {
        for (const FileNode* child : folder->children())
            if (child->kind() == FileNode::Kind::file && lowercasedEndsWith(child->name(), ".uproject"))
                return true;
        return false;
    }

    // `relative_` holds the child's relative text; the parent's is its first
    // `parentRelativeLength` bytes.
    bool shouldSkip(const FileNode* folder, HomeState state, HomeState parentState,
                    std::size_t parentRelativeLength) {
        std::string_view name = folder->name();
        if (name.starts_with('.')) {
            if (!inHome(state))
                return true;
            bool onTheWay = false;
            for (std::string_view cache : homeCaches)
                onTheWay = onTheWay || (cache.size() > relative_.size() && cache.starts_with(relative_) &&
                                        cache[relative_.size()] == '/');
            if (!onTheWay)
                return true;
        }
        if (hasExtensionIn(name, bundleExtensions))
            return true;
        if (parentState.form == HomeState::Form::slashOrEmpty && isSystemRootName(name))
            return true;
        if (!inHome(parentState))
            return false;
        std::string_view parentRelative = std::string_view(relative_).substr(0, parentRelativeLength);
        for (const Restriction& restriction : restrictedFolders)
            if (restriction.folder == parentRelative)
                return !contains(std::span(restriction.allowed.data(), restriction.allowedCount), name);
        return false;
    }

    std::int64_t minimumSize_;
    Poll poll_;
    std::string relative_;
};

// ---- The rule walk ---------------------------------------------------------------------------

// Canonically composed and lower-cased, composed once more: lower-casing can leave a
// sequence that composes ("J" + U+030C lower-cases to "j" + U+030C, which is U+01F0), and
// equal characters must be equal bytes here.
std::string foldText(std::string_view text) {
    return unicode::composed(unicode::lowercased(text));
}

// A pattern, canonically composed and lower-cased, as characters. One of plain ASCII
// without CR (CR LF is one character) is also kept as bytes, with its shape when it is a
// literal with at most a leading and a trailing star.
struct Pattern {
    enum class Shape { general, literal, suffix, prefix, infix };
    std::string text;
    bool bytewise = false;
    std::vector<std::string> characters;
    Shape shape = Shape::general;
    std::string literal; // the text between the stars of a non-general shape
    // A literal, prefix or suffix shape with a literal: raw bytes can refuse a name early.
    bool quickReject = false;

    explicit Pattern(std::string_view raw) : text(foldText(raw)) {
        for (std::string_view character : unicode::graphemes(text))
            characters.emplace_back(character);
        bytewise = isAscii(text) && text.find('\r') == std::string::npos;
        if (!bytewise || text.find('?') != std::string::npos)
            return;
        std::string_view t = text;
        bool leading = t.starts_with('*');
        if (leading)
            t.remove_prefix(1);
        bool trailing = t.ends_with('*');
        if (trailing)
            t.remove_suffix(1);
        if (t.find('*') != std::string_view::npos)
            return;
        literal = std::string(t);
        shape = leading && trailing ? Shape::infix
                : leading           ? Shape::suffix
                : trailing          ? Shape::prefix
                                    : Shape::literal;
        quickReject = shape != Shape::infix && !literal.empty();
    }
};

bool equalFolded(std::string_view raw, std::string_view lowered) {
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (lowerAscii(raw[i]) != lowered[i])
            return false;
    return true;
}

// One node's name during the rule walk, folded only as far as the patterns need.
class NodeName {
public:
    void reset(std::string_view raw) {
        raw_ = raw;
        analysed_ = folded_ = false;
    }

    // Most names fail on a few raw bytes; the rest go the whole way.
    bool matches(const Pattern& pattern) {
        if (pattern.quickReject && rejectedByRawBytes(pattern))
            return false;
        return matchesFolded(pattern);
    }

    [[gnu::noinline]] bool matchesFolded(const Pattern& pattern) {
        if (pattern.bytewise && pattern.shape != Pattern::Shape::general) {
            if (!analysed_)
                analyse();
            // A plain ASCII name without stars: every byte is one character and no star of
            // the pattern can meet a star of the name, so the shapes are plain comparisons.
            if (simple_) {
                std::string_view l = pattern.literal;
                switch (pattern.shape) {
                case Pattern::Shape::literal:
                    return raw_.size() == l.size() && equalFolded(raw_, l);
                case Pattern::Shape::suffix:
                    return raw_.size() >= l.size() && equalFolded(raw_.substr(raw_.size() - l.size()), l);
                case Pattern::Shape::prefix:
                    return raw_.size() >= l.size() && equalFolded(raw_.substr(0, l.size()), l);
                case Pattern::Shape::infix:
                    return containsFolded(l);
                case Pattern::Shape::general:
                    break;
                }
            }
        }
        const std::string& name = folded();
        if (pattern.bytewise && bytewise_) {
            const std::string& p = pattern.text;
            return detail::globMatchUnits(
                p, p.size(), name, name.size(), [](char c) { return c == '?'; },
                [](char c) { return c == '*'; }, [](char a, char b) { return a == b; });
        }
        if (characters_.empty() && !name.empty()) {
            if (bytewise_) {
                for (std::size_t i = 0; i < name.size(); ++i)
                    characters_.push_back(std::string_view(name).substr(i, 1));
            } else {
                characters_ = unicode::graphemes(name);
            }
        }
        const auto& p = pattern.characters;
        return detail::globMatchUnits(
            p, p.size(), characters_, characters_.size(), [](const std::string& c) { return c == "?"; },
            [](const std::string& c) { return c == "*"; },
            [](const std::string& a, std::string_view b) { return a == b; });
    }

    // Canonically composed and lower-cased.
    const std::string& folded() {
        if (folded_)
            return text_;
        if (!analysed_)
            analyse();
        if (ascii_) {
            text_.resize(raw_.size());
            for (std::size_t i = 0; i < raw_.size(); ++i)
                text_[i] = lowerAscii(raw_[i]);
        } else {
            text_ = foldText(raw_);
        }
        characters_.clear();
        folded_ = true;
        return text_;
    }

private:
    // A quick no from the raw bytes, valid for every name: ASCII bytes at the end (start)
    // of a name fold to themselves lower-cased, and the last (first) characters of a match
    // of "*literal" ("literal*") are the literal's bytes. Non-ASCII bytes there decide nothing.
    bool rejectedByRawBytes(const Pattern& pattern) const {
        const std::size_t n = pattern.literal.size();
        // An ASCII name keeps its length when folded: one shorter than the literal has fewer
        // characters than a match needs.
        if (raw_.size() < n)
            return isAscii(raw_);
        const char* part =
            pattern.shape == Pattern::Shape::suffix ? raw_.data() + raw_.size() - n : raw_.data();
        // The byte at the anchored end first: it refuses almost every name by itself.
        const std::size_t anchor = pattern.shape == Pattern::Shape::suffix ? n - 1 : 0;
        const char a = part[anchor];
        if (static_cast<unsigned char>(a) < 0x80 && lowerAscii(a) != pattern.literal[anchor])
            return true;
        const char* l = pattern.literal.data();
        unsigned char high = 0;
        bool mismatch = false;
        for (std::size_t i = 0; i < n; ++i) {
            high |= static_cast<unsigned char>(part[i]);
            mismatch |= lowerAscii(part[i]) != l[i];
        }
        return mismatch && high < 0x80;
    }

    void analyse() {
        unsigned char bits = 0;
        bool carriageReturn = false;
        bool star = false;
        for (char c : raw_) {
            bits |= static_cast<unsigned char>(c);
            carriageReturn |= c == '\r';
            star |= c == '*';
        }
        ascii_ = bits < 0x80;
        bytewise_ = ascii_ && !carriageReturn;
        simple_ = bytewise_ && !star;
        analysed_ = true;
    }

    bool containsFolded(std::string_view lowered) const {
        if (lowered.size() > raw_.size())
            return false;
        for (std::size_t at = 0; at + lowered.size() <= raw_.size(); ++at)
            if (equalFolded(raw_.substr(at, lowered.size()), lowered))
                return true;
        return false;
    }

    std::string_view raw_;
    bool analysed_ = false;
    bool folded_ = false;
    bool ascii_ = false;
    bool bytewise_ = false; // ASCII without CR: one byte per character
    bool simple_ = false;   // bytewise and without "*"
    std::string text_;
    std::vector<std::string_view> characters_;
};

struct Matcher {
    const CleanupRule* rule;
    // The rule's target as the node kinds it admits.
    bool allowsFiles;
    bool allowsFolders;
    std::int64_t minimumSize;
    // Modified at or before this second; INT64_MAX when the rule has no age limit.
    std::int64_t cutoff;
    bool hasCutoff;
    std::vector<Pattern> patterns;
    std::optional<std::string> folderPrefix;
    std::vector<SizedNode> found;
};

std::optional<std::int64_t> cutoffFor(const CleanupRule& rule, CleanupAdvisor::Clock::time_point now) {
    if (rule.olderThanDays < 1)
        return std::nullopt;
    std::int64_t nowSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    std::int64_t age;
    std::int64_t cutoff;
    // An age beyond the signed 64-bit range: no node is that old, so the rule matches
    // nothing (a cutoff of 0 admits no node, since a match needs `modified` above 0).
    if (__builtin_mul_overflow(rule.olderThanDays, std::int64_t{86400}, &age) ||
        __builtin_sub_overflow(nowSeconds, age, &cutoff))
        return 0;
    return cutoff;
}

Matcher makeMatcher(const CleanupRule& rule, std::string_view home, CleanupAdvisor::Clock::time_point now) {
    auto cutoff = cutoffFor(rule, now);
    using Target = CleanupRule::Target;
    Matcher m{&rule,
              rule.target != Target::folders,
              rule.target != Target::files,
              rule.minimumSize,
              cutoff.value_or(std::numeric_limits<std::int64_t>::max()),
              cutoff.has_value(),
              {},
              std::nullopt,
              {}};
    for (const std::string& text : rule.patternList())
        m.patterns.emplace_back(text);
    if (auto folder = rule.resolvedFolder(home)) {
        std::string prefix = foldText(*folder);
        if (prefix.empty() || prefix.back() != '/')
            prefix.push_back('/');
        m.folderPrefix = std::move(prefix);
    }
    return m;
}

using NodeSet = std::unordered_set<const FileNode*>;

// Matches the usable rules below `root`. With `claimed`, a match that is a claimed node or
// lies inside one still takes the node but is not kept. False when the stop fired.
bool walkRules(FileNode* root, std::vector<Matcher>& matchers, const NodeSet* claimed, Poll& poll) {
    const std::size_t count = matchers.size();
    bool anyUnlimited = false;
    for (const Matcher& m : matchers)
        anyUnlimited = anyUnlimited || !m.folderPrefix;
    if (claimed && claimed->empty())
        claimed = nullptr;

    // Folder limits: a limit holds for every node below a folder whose folded path (with its
    // "/") begins with the limit's prefix. While some limit still lies further down (its
    // prefix begins with the folded path: the folder is "open"), children need their folded
    // paths; below a settled folder every limit holds or fails as it does there, so the
    // subtree shares its folder's answers and folds no path.
    struct Frame {
        FileNode* node;
        std::span<FileNode* const> kids;
        std::size_t next;
        bool pathIsSlashOrEmpty; // a child's path may be a system root
        bool insideClaimed;
        bool open;
        bool anyPass;             // some rule may match here
        bool ownsPasses;          // false: shares its parent's answers
        std::size_t foldedLength; // of `folded` (open folders only): its folded path and "/"
        std::size_t passOffset;   // into `passes`: which matchers' folder limits hold here
    };
    std::string folded;
    std::vector<std::uint8_t> passes;
    struct Limits {
        std::size_t offset;
        bool open;
        bool anyPass;
    };
    // Answers for the children of a folder whose folded path and "/" is `prefix`.
    auto pushLimits = [&](std::string_view prefix) {
        Limits limits{passes.size(), false, false};
        for (const Matcher& m : matchers) {
            bool pass = !m.folderPrefix || prefix.starts_with(*m.folderPrefix);
            passes.push_back(pass);
            limits.anyPass = limits.anyPass || pass;
            limits.open = limits.open || (!pass && m.folderPrefix->starts_with(prefix));
        }
        return limits;
    };

    std::string rootPath = root->path();
    folded = foldText(rootPath);
    if (folded.empty() || folded.back() != '/')
        folded.push_back('/');
    std::vector<Frame> stack;
    bool rootClaimed = claimed && claimed->count(root);
    Limits rootLimits = pushLimits(folded);
    stack.push_back({root, root->children(), 0, rootPath.empty() || rootPath == "/", rootClaimed,
                     rootLimits.open, rootLimits.anyPass, true, folded.size(), rootLimits.offset});

    NodeName name;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        auto kids = frame.kids;
        if (frame.next >= kids.size()) {
            if (frame.ownsPasses)
                passes.resize(frame.passOffset);
            stack.pop_back();
            continue;
        }
        FileNode* child = kids[frame.next++];
        prefetchAhead(kids, frame.next);
        if (poll.stopped())
            return false;
        const FileNode::Kind kind = child->kind();
        if (kind == FileNode::Kind::hidden)
            continue;
        const std::string_view rawName = child->name();
        if (frame.pathIsSlashOrEmpty && isSystemRootName(rawName))
            continue;

        bool matched = false;
        if (frame.anyPass) {
            const std::uint8_t* pass = passes.data() + frame.passOffset;
            name.reset(rawName);
            // Symbolic links and other entries match no target.
            const bool isFile = kind == FileNode::Kind::file;
            const bool isFolder = kind == FileNode::Kind::directory;
            const std::int64_t size = child->size();
            const std::int64_t modified = child->modified();
            for (std::size_t i = 0; i < count && !matched; ++i) {
                Matcher& m = matchers[i];
                if (!((isFile && m.allowsFiles) || (isFolder && m.allowsFolders)) || !pass[i] ||
                    size < m.minimumSize)
                    continue;
                if (m.hasCutoff && !(modified > 0 && modified <= m.cutoff))
                    continue;
                for (const Pattern& pattern : m.patterns) {
                    if (name.matches(pattern)) {
                        matched = true;
                        bool isClaimed = claimed && (frame.insideClaimed || claimed->count(child));
                        if (!isClaimed)
                            m.found.push_back({size, child});
                        break;
                    }
                }
            }
        }
        if (matched || kind != FileNode::Kind::directory)
            continue;
        if (hasExtensionIn(rawName, bundleExtensions))
            continue;

        // Enter only where some rule's folder limit can still be reached.
        Limits limits{frame.passOffset, false, frame.anyPass};
        bool owns = false;
        std::size_t foldedLength = 0;
        if (frame.open) {
            name.reset(rawName);
            folded.resize(frame.foldedLength);
            folded.append(name.folded());
            if (folded.empty() || folded.back() != '/')
                folded.push_back('/');
            foldedLength = folded.size();
            limits = pushLimits(folded);
            owns = true;
        }
        if (!anyUnlimited && !limits.anyPass && !limits.open) {
            if (owns)
                passes.resize(limits.offset);
            continue;
        }
        bool insideClaimed = claimed && (frame.insideClaimed || claimed->count(child));
        bool childSlash = frame.pathIsSlashOrEmpty && rawName.empty();
        stack.push_back({child, child->children(), 0, childSlash, insideClaimed, limits.open, limits.anyPass,
                         owns, foldedLength, limits.offset});
        prefetchFirst(stack.back().kids);
    }
    return !poll.stopNow();
}

std::vector<Matcher> prepareMatchers(std::span<const CleanupRule> rules, std::string_view home,
                                     CleanupAdvisor::Clock::time_point now) {
    std::vector<Matcher> matchers;
    for (const CleanupRule& rule : rules)
        if (rule.isEnabled && rule.isValid())
            matchers.push_back(makeMatcher(rule, home, now));
    return matchers;
}

std::optional<CleanupAdvisor::Categories> categoriesOf(std::vector<Matcher>& matchers, Poll& poll) {
    CleanupAdvisor::Categories out;
    for (Matcher& m : matchers) {
        if (m.found.empty())
            continue;
        auto category = categoryOf(std::nullopt, m.rule, m.found, poll);
        if (!category)
            return std::nullopt;
        out.push_back(std::move(*category));
    }
    return out;
}

std::optional<CleanupAdvisor::Categories> builtInSuggestions(FileNode* root, std::int64_t minimumSize,
                                                             Poll& poll, const StopCheck& stop) {
    if (!root)
        return CleanupAdvisor::Categories{};
    Walker walker(minimumSize, stop);
    if (!walker.run(root))
        return std::nullopt;
    CleanupAdvisor::Categories out;
    for (CleanupKind kind : allCleanupKinds) {
        auto& found = walker.found[static_cast<std::size_t>(kind)];
        if (found.empty())
            continue;
        auto category = categoryOf(kind, nullptr, found, poll);
        if (!category)
            return std::nullopt;
        out.push_back(std::move(*category));
    }
    CleanupAdvisor::sortCategories(out);
    return out;
}

} // namespace

// ---- CleanupKind and CleanupCategory -----------------------------------------------------

std::string_view rawValue(CleanupKind kind) {
    switch (kind) {
    case CleanupKind::xcodeDerivedData:
        return "xcodeDerivedData";
    case CleanupKind::xcodeDeviceSupport:
        return "xcodeDeviceSupport";
    case CleanupKind::simulatorCaches:
        return "simulatorCaches";
    case CleanupKind::appCaches:
        return "appCaches";
    case CleanupKind::logs:
        return "logs";
    case CleanupKind::packageCaches:
        return "packageCaches";
    case CleanupKind::nodeModules:
        return "nodeModules";
    case CleanupKind::pythonEnvironments:
        return "pythonEnvironments";
    case CleanupKind::buildOutputs:
        return "buildOutputs";
    case CleanupKind::installers:
        return "installers";
    case CleanupKind::unrealCaches:
        return "unrealCaches";
    }
    return "";
}

std::optional<CleanupKind> cleanupKindFromRawValue(std::string_view text) {
    for (CleanupKind kind : allCleanupKinds)
        if (rawValue(kind) == text)
            return kind;
    return std::nullopt;
}

CleanupCategory::CleanupCategory(std::optional<CleanupKind> kind, std::optional<CleanupRule> rule,
                                 std::vector<FileNode*> items)
    : kind(kind), rule(std::move(rule)), items(std::move(items)) {
    std::stable_sort(this->items.begin(), this->items.end(), largerFirst);
    totalSize = sumOfSizes(this->items);
}

CleanupCategory CleanupCategory::fromSortedItems(std::optional<CleanupKind> kind,
                                                 std::optional<CleanupRule> rule,
                                                 std::vector<FileNode*> items) {
    CleanupCategory category;
    category.kind = kind;
    category.rule = std::move(rule);
    category.items = std::move(items);
    category.totalSize = sumOfSizes(category.items);
    return category;
}

std::string CleanupCategory::id() const {
    if (kind)
        return "builtin." + std::string(rawValue(*kind));
    if (rule)
        return "rule." + rule->id.text();
    return "rule.";
}

// ---- CleanupAdvisor ------------------------------------------------------------------------

std::int64_t CleanupAdvisor::total(std::span<const CleanupCategory> categories) {
    NodeSet listed;
    for (const CleanupCategory& category : categories)
        listed.insert(category.items.begin(), category.items.end());
    NodeSet seen;
    std::int64_t sum = 0;
    for (const CleanupCategory& category : categories) {
        for (const FileNode* item : category.items) {
            if (!seen.insert(item).second)
                continue;
            bool insideListed = false;
            for (const FileNode* ancestor = item->parent(); ancestor && !insideListed;
                 ancestor = ancestor->parent())
                insideListed = listed.count(ancestor) != 0;
            if (!insideListed)
                sum = saturatingAdd(sum, item->size());
        }
    }
    return sum;
}

void CleanupAdvisor::sortCategories(Categories& categories) {
    std::stable_sort(
        categories.begin(), categories.end(),
        [](const CleanupCategory& a, const CleanupCategory& b) { return a.totalSize > b.totalSize; });
}

std::optional<CleanupAdvisor::HomeRelative> CleanupAdvisor::homeRelative(std::string_view path) {
    bool users = path.starts_with("/Users/");
    if (!users && !path.starts_with("/home/"))
        return std::nullopt;
    auto pieces = pathPieces(path);
    if (pieces.size() < 2 || (users && pieces[1] == "Shared"))
        return std::nullopt;
    HomeRelative result;
    result.home = (users ? "/Users/" : "/home/") + std::string(pieces[1]);
    for (std::size_t i = 2; i < pieces.size(); ++i) {
        if (i > 2)
            result.relative.push_back('/');
        result.relative.append(pieces[i]);
    }
    return result;
}

std::optional<CleanupAdvisor::Categories>
CleanupAdvisor::suggestions(FileNode* root, std::int64_t minimumSize, const StopCheck& stop) {
    Poll poll(stop);
    return builtInSuggestions(root, minimumSize, poll, stop);
}

std::optional<CleanupAdvisor::Categories>
CleanupAdvisor::ruleSuggestions(FileNode* root, std::span<const CleanupRule> rules, std::string_view home,
                                Clock::time_point now, const StopCheck& stop) {
    auto matchers = prepareMatchers(rules, home, now);
    if (!root || matchers.empty())
        return Categories{};
    Poll poll(stop);
    if (!walkRules(root, matchers, nullptr, poll))
        return std::nullopt;
    return categoriesOf(matchers, poll);
}

std::optional<CleanupAdvisor::Categories>
CleanupAdvisor::suggestions(FileNode* root, std::span<const CleanupRule> rules, std::int64_t minimumSize,
                            std::string_view home, Clock::time_point now, const StopCheck& stop) {
    Poll poll(stop);
    auto builtIn = builtInSuggestions(root, minimumSize, poll, stop);
    if (!builtIn)
        return std::nullopt;
    auto matchers = prepareMatchers(rules, home, now);
    if (!root || matchers.empty())
        return builtIn;
    NodeSet claimed;
    for (const CleanupCategory& category : *builtIn)
        claimed.insert(category.items.begin(), category.items.end());
    if (!walkRules(root, matchers, &claimed, poll))
        return std::nullopt;
    auto ruleCategories = categoriesOf(matchers, poll);
    if (!ruleCategories)
        return std::nullopt;
    Categories merged = std::move(*builtIn);
    for (CleanupCategory& category : *ruleCategories)
        merged.push_back(std::move(category));
    sortCategories(merged);
    return merged;
}

} // namespace tarvenik
