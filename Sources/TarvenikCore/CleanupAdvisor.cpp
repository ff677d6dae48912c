#include "TarvenikCore/CleanupAdvisor.h"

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
static_assert(byteComparable(std::array{"node_modules"sv,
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
                                        "Downloads"sv}));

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

// Stable sort, larger size first, with the stop condition polled between pieces of work:
// sorted runs, then pairwise merges. Sizes are read once.
bool sortLargerFirst(std::vector<FileNode*>& items, Poll& poll) {
    if (items.size() < 2)
        return !poll.stopNow();
    struct Entry {
        std::int64_t size;
        FileNode* node;
    };
    std::vector<Entry> entries;
    entries.reserve(items.size());
    for (FileNode* node : items)
        entries.push_back({node->size(), node});
    auto larger = [](const Entry& a, const Entry& b) { return a.size > b.size; };
    constexpr std::size_t run = 8192;
    for (std::size_t begin = 0; begin < entries.size(); begin += run) {
        if (poll.stopNow())
            return false;
        auto end = std::min(entries.size(), begin + run);
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(begin),
                         entries.begin() + static_cast<std::ptrdiff_t>(end), larger);
    }
    std::vector<Entry> buffer(entries.size());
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
    for (std::size_t i = 0; i < entries.size(); ++i)
        items[i] = entries[i].node;
    return true;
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

std::vector<std::string_view> pathPieces(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos)
            slash = path.size();
        if (slash > pos)
            out.push_back(path.substr(pos, slash - pos));
        pos = slash + 1;
    }
    return out;
}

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
            std::uint32_t next;
            HomeState state;
            std::size_t relativeLength;
        };
        std::string rootRelative;
        HomeState rootState = stateOfPath(root->path(), rootRelative);
        relative_ = rootRelative;
        std::vector<Frame> stack;
        stack.push_back({root, 0, rootState, relative_.size()});
        addInstallers(root, rootState);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            auto kids = frame.node->children();
            if (frame.next >= kids.size()) {
                stack.pop_back();
                continue;
            }
            FileNode* child = kids[frame.next++];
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
            stack.push_back({child, 0, childState, relative_.size()});
            addInstallers(child, childState);
            if (poll_.stopped())
                return false;
        }
        return !poll_.stopNow();
    }

    std::array<std::vector<FileNode*>, allCleanupKinds.size()> found;

private:
    bool inHome(HomeState state) const { return state.form == HomeState::Form::inHome; }

    void add(CleanupKind kind, FileNode* node) {
        if (node->size() < minimumSize_ || node->kind() == FileNode::Kind::hidden)
            return;
        found[static_cast<std::size_t>(kind)].push_back(node);
    }

    void addChildren(CleanupKind kind, FileNode* folder) {
        for (FileNode* child : folder->children()) {
            auto k = child->kind();
            if ((k == FileNode::Kind::directory || k == FileNode::Kind::file) &&
                child->size() >= minimumSize_)
                found[static_cast<std::size_t>(kind)].push_back(child);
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

// A name or pattern, canonically composed and lower-cased, as characters. Plain ASCII
// without CR (CR LF is one character) is matched byte by byte.
struct FoldedText {
    std::string text;
    bool bytewise = false;
    std::vector<std::string_view> characters; // when not bytewise

    void assign(std::string_view raw) {
        unsigned char bits = 0;
        bool hasCarriageReturn = false;
        text.resize(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            bits |= static_cast<unsigned char>(c);
            hasCarriageReturn = hasCarriageReturn || c == '\r';
            text[i] = lowerAscii(c);
        }
        characters.clear();
        if (bits < 0x80 && !hasCarriageReturn) {
            bytewise = true;
            return;
        }
        if (bits >= 0x80)
            text = unicode::lowercased(raw);
        bytewise = false;
        characters = unicode::graphemes(text);
    }
};

struct Pattern {
    std::string text;
    bool bytewise = false;
    std::vector<std::string> characters;
};

bool matches(const Pattern& pattern, FoldedText& name) {
    if (pattern.bytewise && name.bytewise) {
        const std::string& p = pattern.text;
        const std::string& s = name.text;
        return detail::globMatchUnits(
            p, p.size(), s, s.size(), [](char c) { return c == '?'; }, [](char c) { return c == '*'; },
            [](char a, char b) { return a == b; });
    }
    if (name.bytewise && name.characters.empty() && !name.text.empty()) {
        name.characters.reserve(name.text.size());
        for (std::size_t i = 0; i < name.text.size(); ++i)
            name.characters.push_back(std::string_view(name.text).substr(i, 1));
    }
    const auto& p = pattern.characters;
    const auto& s = name.characters;
    return detail::globMatchUnits(
        p, p.size(), s, s.size(), [](const std::string& c) { return c == "?"; },
        [](const std::string& c) { return c == "*"; },
        [](const std::string& a, std::string_view b) { return a == b; });
}

struct Matcher {
    const CleanupRule* rule;
    std::vector<Pattern> patterns;
    std::optional<std::string> folderPrefix;
    std::optional<std::int64_t> cutoff;
    std::vector<FileNode*> found;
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
    Matcher m{&rule, {}, std::nullopt, cutoffFor(rule, now), {}};
    for (const std::string& text : rule.patternList()) {
        Pattern pattern;
        pattern.text = unicode::lowercased(text);
        pattern.bytewise = isAscii(pattern.text) && pattern.text.find('\r') == std::string::npos;
        for (std::string_view character : unicode::graphemes(pattern.text))
            pattern.characters.emplace_back(character);
        m.patterns.push_back(std::move(pattern));
    }
    if (auto folder = rule.resolvedFolder(home)) {
        std::string prefix = unicode::lowercased(*folder);
        if (prefix.empty() || prefix.back() != '/')
            prefix.push_back('/');
        m.folderPrefix = std::move(prefix);
    }
    return m;
}

bool targetAllows(CleanupRule::Target target, FileNode::Kind kind) {
    switch (target) {
    case CleanupRule::Target::any:
        return kind == FileNode::Kind::directory || kind == FileNode::Kind::file;
    case CleanupRule::Target::files:
        return kind == FileNode::Kind::file;
    case CleanupRule::Target::folders:
        return kind == FileNode::Kind::directory;
    }
    return false;
}

using NodeSet = std::unordered_set<const FileNode*>;

// Matches the usable rules below `root`. With `claimed`, a match that is a claimed node or
// lies inside one still takes the node but is not kept. False when the stop fired.
bool walkRules(FileNode* root, std::vector<Matcher>& matchers, const NodeSet* claimed, Poll& poll) {
    const std::size_t count = matchers.size();
    bool anyUnlimited = false;
    for (const Matcher& m : matchers)
        anyUnlimited = anyUnlimited || !m.folderPrefix;
    const bool needFolded = std::any_of(matchers.begin(), matchers.end(),
                                        [](const Matcher& m) { return m.folderPrefix.has_value(); });
    if (claimed && claimed->empty())
        claimed = nullptr;

    struct Frame {
        FileNode* node;
        std::uint32_t next;
        bool pathIsSlashOrEmpty; // a child's path may be a system root
        bool insideClaimed;
        std::size_t foldedLength; // of `folded`: this folder's folded path with its "/"
        std::size_t passOffset;   // into `passes`: which matchers' folder limits hold here
    };
    // This folder's folded path followed by "/" (the prefix of every child's folded path).
    std::string folded;
    std::vector<std::uint8_t> passes;
    auto pushPasses = [&](std::string_view childPrefix) {
        std::size_t offset = passes.size();
        for (const Matcher& m : matchers)
            passes.push_back(!m.folderPrefix || childPrefix.starts_with(*m.folderPrefix));
        return offset;
    };

    std::string rootPath = root->path();
    if (needFolded) {
        folded = unicode::lowercased(rootPath);
        if (folded.empty() || folded.back() != '/')
            folded.push_back('/');
    }
    std::vector<Frame> stack;
    bool rootClaimed = claimed && claimed->count(root);
    stack.push_back(
        {root, 0, rootPath.empty() || rootPath == "/", rootClaimed, folded.size(), pushPasses(folded)});

    FoldedText name;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        auto kids = frame.node->children();
        if (frame.next >= kids.size()) {
            passes.resize(frame.passOffset);
            stack.pop_back();
            continue;
        }
        FileNode* child = kids[frame.next++];
        if (poll.stopped())
            return false;
        const FileNode::Kind kind = child->kind();
        if (kind == FileNode::Kind::hidden)
            continue;
        const std::string_view rawName = child->name();
        if (frame.pathIsSlashOrEmpty && isSystemRootName(rawName))
            continue;

        const std::uint8_t* pass = passes.data() + frame.passOffset;
        bool nameFolded = false;
        bool matched = false;
        for (std::size_t i = 0; i < count && !matched; ++i) {
            Matcher& m = matchers[i];
            const CleanupRule& rule = *m.rule;
            if (!targetAllows(rule.target, kind) || !pass[i] || child->size() < rule.minimumSize)
                continue;
            if (m.cutoff && !(child->modified() > 0 && child->modified() <= *m.cutoff))
                continue;
            if (!nameFolded) {
                name.assign(rawName);
                nameFolded = true;
            }
            for (const Pattern& pattern : m.patterns) {
                if (matches(pattern, name)) {
                    matched = true;
                    bool isClaimed = claimed && (frame.insideClaimed || claimed->count(child));
                    if (!isClaimed)
                        m.found.push_back(child);
                    break;
                }
            }
        }
        if (matched || kind != FileNode::Kind::directory)
            continue;
        if (hasExtensionIn(rawName, bundleExtensions))
            continue;

        // Enter only where some rule's folder limit can still be reached.
        bool enter = anyUnlimited;
        std::size_t parentFoldedLength = frame.foldedLength;
        if (needFolded) {
            if (!nameFolded)
                name.assign(rawName);
            folded.resize(parentFoldedLength);
            folded.append(name.text);
            if (folded.empty() || folded.back() != '/')
                folded.push_back('/');
            for (std::size_t i = 0; i < count && !enter; ++i)
                enter = pass[i] || matchers[i].folderPrefix->starts_with(folded);
        }
        if (!enter)
            continue;
        bool insideClaimed = claimed && (frame.insideClaimed || claimed->count(child));
        bool childSlash = frame.pathIsSlashOrEmpty && rawName.empty();
        std::size_t offset = needFolded ? pushPasses(folded) : pushPasses({});
        stack.push_back({child, 0, childSlash, insideClaimed, folded.size(), offset});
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
        if (!sortLargerFirst(m.found, poll))
            return std::nullopt;
        out.push_back(CleanupCategory::fromSortedItems(std::nullopt, *m.rule, std::move(m.found)));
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
        auto& items = walker.found[static_cast<std::size_t>(kind)];
        if (items.empty())
            continue;
        if (!sortLargerFirst(items, poll))
            return std::nullopt;
        out.push_back(CleanupCategory::fromSortedItems(kind, std::nullopt, std::move(items)));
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
