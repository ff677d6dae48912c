/*
 * Maps a path or a scanned node to a guide entry: a topic, plus optionally an owner text, the
 * ancestor it was inherited from, or a percentage share. A path is reduced to a canonical key and
 * looked up in tables that are indexed once; if it has no entry of its own, its ancestors are
 * tried from the nearest up. For nodes the contents of a folder and of its parent are consulted
 * too, and as a last step the subtree's file sizes can be summed by kind. Long node passes poll a
 * stop check and report an interruption separately from "no entry".
 */
#include "TarvenikCore/FolderGuide.h"

#include "TarvenikCore/FolderGuideTables.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <utf8proc.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace tarvenik {
namespace {

namespace tables = folder_guide_tables;

// ---- Lookup maps, built once ------------------------------------------------------------

using TopicMap = std::unordered_map<std::string_view, FolderTopic>;

// Keys are views into the table rows, so the rows must outlive the map. If a key occurs twice,
// emplace keeps the first row.
template <typename Rows> TopicMap mapOf(const Rows& rows) {
    TopicMap map;
    for (const auto& row : rows)
        map.emplace(row.key, row.topic);
    return map;
}

struct Maps {
    TopicMap exact = mapOf(tables::exact);
    TopicMap inHome = mapOf(tables::inHome);
    TopicMap byName = mapOf(tables::byName);
    TopicMap perAppIn = mapOf(tables::perAppIn);
    TopicMap perAppAbsolute = mapOf(tables::perAppAbsolute);
    TopicMap fileKinds;
    // Child name → its index in the ordered marker list.
    std::unordered_map<std::string_view, unsigned> markerIndex;
    // Build-output folder name → bit set of the marker indices that reveal it.
    std::unordered_map<std::string_view, std::uint32_t> buildOutput;
    std::unordered_map<std::string_view, FolderTopic> topicByName;
    std::unordered_map<std::string_view, FolderRole> roleByName;

    // The marker indices have to be complete before the build-output masks are made, because at()
    // throws for a marker that is not in projectMarkers. A row whose markers have the indices 1
    // and 3 gets the mask 0b1010.
    Maps() {
        for (const auto& row : tables::fileKinds)
            fileKinds.emplace(row.extension, row.topic);
        for (unsigned i = 0; i < tables::projectMarkers.size(); ++i)
            markerIndex.emplace(tables::projectMarkers[i].name, i);
        for (const auto& row : tables::buildOutputMarkers) {
            std::uint32_t mask = 0;
            for (std::string_view marker : row.markers)
                if (!marker.empty())
                    mask |= 1u << markerIndex.at(marker);
            buildOutput.emplace(row.folder, mask);
        }
        for (const auto& row : tables::topics)
            topicByName.emplace(row.name, row.topic);
        // The position becomes the enum value, so roleNames must stay in the order of FolderRole.
        for (std::size_t i = 0; i < tables::roleNames.size(); ++i)
            roleByName.emplace(tables::roleNames[i], static_cast<FolderRole>(i));
    }
};

static_assert(tables::projectMarkers.size() <= 32, "marker sets are 32-bit masks");

const Maps& maps() {
    static const Maps instance; // thread-safe one-time initialisation
    return instance;
}

template <typename Map>
auto find(const Map& map, std::string_view key) -> std::optional<typename Map::mapped_type> {
    // Returns the mapped value by copy, so a key made from a temporary string is fine.
    auto it = map.find(key);
    if (it == map.end())
        return std::nullopt;
    return it->second;
}

// ---- Canonical forms ----------------------------------------------------------------------

// Canonical composition, then lower case (the form of every table key).
std::string canonical(std::string_view text) {
    return unicode::lowercased(text);
}

// The canonical form built component by component. For valid UTF-8 it equals the canonical
// form of the whole path ("/" never composes with a neighbour); it keeps every "/" in place,
// so an ancestor's key is a prefix of its descendant's and the two can be cut alike.
std::string canonicalPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t slash = path.find('/', pos);
        // The last component has no slash behind it and runs to the end of the path. Empty
        // components are kept, so "/A//B" becomes "/a//b" with as many slashes as before.
        out += canonical(
            path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos));
        if (slash == std::string_view::npos)
            return out;
        out.push_back('/');
        pos = slash + 1;
    }
}

// Lower case without composition: the content summary looks extensions up this way.
std::string lowercasedOnly(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Most of the work is avoided for pure ASCII, where changing A to Z is enough and no decoding
    // is needed.
    bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        for (char c : text)
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        return out;
    }
    for (char32_t cp : unicode::codePoints(text)) {
        // utf8proc_tolower maps one code point to one code point, so this letter, whose full lower
        // case is two, is written out by hand.
        if (cp == 0x0130) { // full lower-casing: i + combining dot above
            out.push_back('i');
            unicode::appendUtf8(out, 0x0307);
        } else {
            unicode::appendUtf8(out,
                                static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp))));
        }
    }
    return out;
}

// ---- Paths --------------------------------------------------------------------------------

// A path as given (`raw`) beside its canonical form (`key`); both have their "/" at the same
// places, counted from either end.
struct KeyedPath {
    std::string_view raw;
    std::string_view key;
};

// Trailing "/" removed ("/" stays), and the system data volume's prefix mapped away:
// /System/Volumes/Data/Users/u becomes /Users/u, /System/Volumes/Data itself stays.
KeyedPath normalized(KeyedPath p) {
    // Both views are cut together, which relies on their slashes lining up.
    while (p.raw.size() > 1 && p.raw.back() == '/') {
        p.raw.remove_suffix(1);
        p.key.remove_suffix(1);
    }
    constexpr std::string_view dataPrefix = "/system/volumes/data/";
    // The prefix is ASCII, so it has the same byte length in both forms and one offset serves
    // both. Only 20 of its 21 bytes are removed, leaving the last "/" to start the shortened path.
    if (p.raw.size() >= dataPrefix.size() && p.key.size() >= dataPrefix.size()) {
        bool matches = true;
        for (std::size_t i = 0; i < dataPrefix.size() && matches; ++i) {
            char c = p.raw[i];
            matches = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == dataPrefix[i];
        }
        if (matches) {
            p.raw.remove_prefix(dataPrefix.size() - 1);
            p.key.remove_prefix(dataPrefix.size() - 1);
        }
    }
    return p;
}

// Last component of a normalised path ("/" for "/").
std::string_view lastComponent(std::string_view path) {
    if (path == "/")
        return path;
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The path without its last component: "/a/b" → "/a", "/a" → "/", "a" → "", "/" → "/".
KeyedPath withoutLastComponent(KeyedPath p) {
    if (p.raw == "/")
        return p;
    std::size_t rawSlash = p.raw.rfind('/');
    std::size_t keySlash = p.key.rfind('/');
    // A relative path with one component ends in an empty view, which is what stops the climb in
    // FolderGuide::entry.
    if (rawSlash == std::string_view::npos || keySlash == std::string_view::npos)
        return {p.raw.substr(0, 0), p.key.substr(0, 0)};
    if (rawSlash == 0 || keySlash == 0)
        return {p.raw.substr(0, 1), p.key.substr(0, 1)};
    p.raw = p.raw.substr(0, rawSlash);
    p.key = p.key.substr(0, keySlash);
    // Doubled slashes would otherwise leave a trailing one: "/a//b" is cut to "/a/" and then to
    // "/a".
    while (p.raw.size() > 1 && p.raw.back() == '/') {
        p.raw.remove_suffix(1);
        p.key.remove_suffix(1);
    }
    return p;
}

// The canonical, normalised home folder; empty when there is none.
std::string homeKey(std::string_view home) {
    if (home.empty())
        return {};
    KeyedPath h = normalized({home, home});
    return canonicalPath(h.raw);
}

// R when `key` is H + "/" + R.
std::optional<std::string_view> relativeToHome(std::string_view key, std::string_view home) {
    // With home "/users/u", the key "/users/u/music" gives "music", while "/users/ux/music" fails
    // the slash test. The home folder itself gives nothing and is matched separately.
    if (home.empty() || key.size() <= home.size() + 1 || key.compare(0, home.size(), home) != 0 ||
        key[home.size()] != '/')
        return std::nullopt;
    return key.substr(home.size() + 1);
}

// `text` without its first `count` characters (grapheme clusters), when its canonical form
// starts with `prefix` character by character.
std::optional<std::string_view> afterCharacters(std::string_view text, std::string_view prefix) {
    // Working in clusters keeps a base letter and its combining marks together, so a prefix "a"
    // does not match an "a" that carries an accent. `prefix` must already be canonical; for "Ab12"
    // and "ab" the result is "12", cut from the original text.
    auto clusters = unicode::graphemes(text);
    auto wanted = unicode::graphemes(prefix);
    if (clusters.size() < wanted.size())
        return std::nullopt;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (canonical(clusters[i]) != wanted[i])
            return std::nullopt;
        bytes += clusters[i].size();
    }
    return text.substr(bytes);
}

FolderGuideEntry plain(FolderTopic topic) {
    return FolderGuideEntry{topic, std::nullopt, std::nullopt, std::nullopt};
}

// The entry of one normalised path by itself. `home` is the canonical home key.
std::optional<FolderGuideEntry> ownEntryOf(KeyedPath p, bool isDirectory, std::string_view home) {
    const Maps& m = maps();
    if (auto topic = find(m.exact, p.key))
        return plain(*topic);
    if (!home.empty() && p.key == home)
        return plain(FolderTopic::home);
    if (auto relative = relativeToHome(p.key, home)) {
        if (auto topic = find(m.inHome, *relative))
            return plain(*topic);
        if (*relative == tables::linuxTrashInHome.key)
            return plain(tables::linuxTrashInHome.topic);
    }
    if (isDirectory) {
        // Taken from the raw path so that the owner keeps its spelling and case, while the
        // container is compared by key. Only direct children of a container match; deeper items
        // get the entry by inheritance.
        std::string_view owner = lastComponent(p.raw);
        std::string_view container = withoutLastComponent(p).key;
        auto perApp = [&](FolderTopic topic) {
            return FolderGuideEntry{topic, std::string(owner), std::nullopt, std::nullopt};
        };
        if (auto relative = relativeToHome(container, home))
            if (auto topic = find(m.perAppIn, *relative))
                return perApp(*topic);
        if (auto topic = find(m.perAppAbsolute, container))
            return perApp(*topic);
        if (container == tables::epicGamesFolder)
            if (auto version = afterCharacters(owner, tables::unrealEnginePrefix))
                return FolderGuideEntry{FolderTopic::unrealEngine, std::string(*version), std::nullopt,
                                        std::nullopt};
    }
    std::string_view name = lastComponent(p.key);
    if (auto topic = find(m.byName, name))
        return plain(*topic);
    // Suffixes are tried in table order, so where two of them fit, the earlier row decides.
    for (const auto& row : tables::nameSuffixes)
        if (name.ends_with(row.key))
            return plain(row.topic);
    return std::nullopt;
}

// These two would otherwise pass their topic on to whatever unrecognised item lies below them,
// which would tell nothing about it.
bool stopsInheritance(FolderTopic topic) {
    return topic == FolderTopic::usersFolder || topic == FolderTopic::home;
}

// ---- Contents -----------------------------------------------------------------------------

// What one folder's children reveal; one pass over them.
struct FolderFacts {
    bool isUnrealProject = false;
    bool isUnityProject = false;
    bool hasChildren = false;
    bool hasGit = false;
    std::uint32_t markers = 0; // bit i: projectMarkers[i] is a child's name
    int suffix = -1;           // projectSuffixes index of the first child (in order) with one
};

// Looks only at direct children, without an early exit, since later children can still add
// markers.
FolderFacts factsOf(const FileNode& folder) {
    const Maps& m = maps();
    FolderFacts facts;
    bool assets = false;
    bool settings = false;
    for (const FileNode* child : folder.children()) {
        facts.hasChildren = true;
        std::string name = canonical(child->name());
        // Counts only for a regular file; a folder with the same ending does not make a project.
        // The marker names further down are accepted for a child of whatever kind.
        if (child->kind() == FileNode::Kind::file && name.ends_with(tables::unrealProjectSuffix))
            facts.isUnrealProject = true;
        if (child->kind() == FileNode::Kind::directory) {
            assets = assets || name == tables::unityAssets;
            settings = settings || name == tables::unityProjectSettings;
        }
        if (auto index = find(m.markerIndex, name))
            facts.markers |= 1u << *index;
        facts.hasGit = facts.hasGit || name == tables::gitFolderName;
        // The first child with a known ending settles this, and for that child the first matching
        // row. Later children are not tested again.
        if (facts.suffix < 0) {
            for (std::size_t i = 0; i < tables::projectSuffixes.size(); ++i) {
                if (name.ends_with(tables::projectSuffixes[i].name)) {
                    facts.suffix = static_cast<int>(i);
                    break;
                }
            }
        }
    }
    // A node that is not a directory can still report markers, but never an Unreal or Unity
    // project.
    bool isFolder = folder.kind() == FileNode::Kind::directory;
    facts.isUnrealProject = isFolder && facts.isUnrealProject;
    facts.isUnityProject = isFolder && assets && settings;
    return facts;
}

std::optional<std::string_view> projectKind(const FolderFacts& facts) {
    if (!facts.hasChildren)
        return std::nullopt;
    // The lowest set bit wins regardless of child order: with the mask 0b1100 the kind of marker 2
    // is returned. Markers beat suffixes, and a Git folder counts only when neither is there.
    if (facts.markers != 0) {
        for (std::size_t i = 0; i < tables::projectMarkers.size(); ++i)
            if (facts.markers & (1u << i))
                return tables::projectMarkers[i].kind;
    }
    if (facts.suffix >= 0)
        return tables::projectSuffixes[static_cast<std::size_t>(facts.suffix)].kind;
    if (facts.hasGit)
        return tables::gitProjectKind;
    return std::nullopt;
}

// Keeps the facts of the last two folders asked for: walking up, each step needs the facts
// of a folder and of its parent, and the parent's are needed again one step later.
class FactsCache {
public:
    // Returns a copy, so a caller's facts survive when the slot is reused. Nothing is invalidated,
    // so a cache must not outlive a single query on an unchanged tree.
    FolderFacts of(const FileNode& folder) {
        for (auto& slot : slots_)
            if (slot.node == &folder)
                return slot.facts;
        // The slots take turns. Climbing from A to B to C, B is already cached when it is asked
        // for its own facts, and C then replaces A.
        Slot& slot = slots_[next_];
        next_ = 1 - next_;
        slot.node = &folder;
        slot.facts = factsOf(folder);
        return slot.facts;
    }

private:
    struct Slot {
        const FileNode* node = nullptr;
        FolderFacts facts;
    };
    Slot slots_[2];
    int next_ = 0;
};

std::optional<FolderGuideEntry> contentEntryOf(const FileNode& node, FactsCache& cache) {
    if (node.kind() != FileNode::Kind::directory)
        return std::nullopt;
    // What the folder itself contains comes first; only then does its name count, read in the
    // light of what lies beside it. A project nested inside another is therefore reported as a
    // project of its own.
    FolderFacts own = cache.of(node);
    if (own.isUnrealProject)
        return plain(FolderTopic::unrealProject);
    if (own.isUnityProject)
        return plain(FolderTopic::unityProject);
    if (auto kind = projectKind(own))
        return FolderGuideEntry{FolderTopic::codeProject, std::string(*kind), std::nullopt, std::nullopt};
    const FileNode* parent = node.parent();
    // The top of the tree has no siblings to judge by.
    if (!parent)
        return std::nullopt;
    std::string name = canonical(node.name());
    FolderFacts beside = cache.of(*parent);
    if (beside.isUnrealProject) {
        if (std::find(tables::unrealGenerated.begin(), tables::unrealGenerated.end(), name) !=
            tables::unrealGenerated.end())
            return plain(FolderTopic::unrealBuild);
        if (name == tables::unrealSavedName)
            return plain(FolderTopic::unrealSaved);
    }
    if (beside.isUnityProject && std::find(tables::unityGenerated.begin(), tables::unityGenerated.end(),
                                           name) != tables::unityGenerated.end())
        return plain(FolderTopic::unityGenerated);
    // The name alone is not enough: the parent must also hold at least one of the markers listed
    // for it. A mask of 0b0110 against parent markers 0b0100 leaves 0b0100, which is a match.
    if (auto mask = find(maps().buildOutput, name); mask && (*mask & beside.markers) != 0)
        return plain(FolderTopic::buildOutput);
    return std::nullopt;
}

// The path of a node and of each of its ancestors, built once: every ancestor's path (and
// canonical key) is a prefix of the node's, so the walk up costs no new strings.
class NodePaths {
public:
    explicit NodePaths(const FileNode& node) {
        std::vector<const FileNode*> chain; // node first, top last
        const FileNode* top = &node;
        // Stops under the same condition as FileNode::path, so level 0 yields the same text as
        // path() on the node.
        while (top->parent() && !top->hasRootPath()) {
            chain.push_back(top);
            top = top->parent();
        }
        chain.push_back(top);
        raw_ = top->hasRootPath() ? std::string(*top->rootPath()) : std::string(top->name());
        // A root path can have many components and is converted piece by piece; the names added
        // below are single components.
        key_ = canonicalPath(raw_);
        levels_.resize(chain.size());
        levels_.back() = {top, raw_.size(), key_.size()};
        // Goes from just below the top down to the node and notes both lengths after each name.
        // For "/Users", "u" and "x" the raw lengths are 6, 8 and 10. They are stored apart because
        // the canonical form can differ in byte count. A chain of one node skips the loop.
        for (std::size_t i = chain.size() - 1; i-- > 0;) {
            // As FileNode::path joins: a "/" unless the parent's path already ends with one.
            if (raw_.empty() || raw_.back() != '/') {
                raw_.push_back('/');
                key_.push_back('/');
            }
            raw_ += chain[i]->name();
            key_ += canonical(chain[i]->name());
            levels_[i] = {chain[i], raw_.size(), key_.size()};
        }
    }

    // Level 0 is the node, the last level the top of its tree.
    std::size_t levels() const { return levels_.size(); }
    const FileNode& node(std::size_t level) const { return *levels_[level].node; }
    // The view points into raw_ and lasts only as long as this object; keyed() likewise borrows
    // from both strings.
    std::string_view path(std::size_t level) const {
        return std::string_view(raw_).substr(0, levels_[level].rawLength);
    }
    KeyedPath keyed(std::size_t level) const {
        return {path(level), std::string_view(key_).substr(0, levels_[level].keyLength)};
    }

private:
    struct Level {
        const FileNode* node;
        std::size_t rawLength;
        std::size_t keyLength;
    };
    std::string raw_;
    std::string key_;
    std::vector<Level> levels_;
};

// How often long passes poll their StopCheck (in children examined).
constexpr std::int64_t stopPollInterval = 4096;

// Uses only the part after the last dot, so "a.tar.gz" is looked up as "gz".
std::optional<std::size_t> summaryIndex(std::string_view fileName) {
    std::size_t dot = fileName.rfind('.');
    // No extension for "name", ".hidden" or "name." (as the platform's path extension).
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == fileName.size())
        return std::nullopt;
    auto topic = find(maps().fileKinds, lowercasedOnly(fileName.substr(dot + 1)));
    if (!topic)
        return std::nullopt;
    // The position serves as an index into the sums of contentSummary, which relies on each topic
    // of fileKinds being listed in summaryTopics.
    auto it = std::find(tables::summaryTopics.begin(), tables::summaryTopics.end(), *topic);
    return static_cast<std::size_t>(it - tables::summaryTopics.begin());
}

} // namespace

// ---- Vocabulary ---------------------------------------------------------------------------

std::span<const FolderRole, folderRoleCount> allFolderRoles() {
    static constexpr std::array<FolderRole, folderRoleCount> roles{
        FolderRole::system,      FolderRole::apps,     FolderRole::appData, FolderRole::cache,
        FolderRole::rebuildable, FolderRole::personal, FolderRole::cloud,   FolderRole::trash};
    return roles;
}

std::span<const FolderTopic, folderTopicCount> allFolderTopics() {
    // Filled at compile time from the topic table. The lookups below index that table by enum
    // value, so its rows must stand in enum order.
    static constexpr auto topics = [] {
        std::array<FolderTopic, folderTopicCount> out{};
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = tables::topics[i].topic;
        return out;
    }();
    return topics;
}

std::string_view rawValue(FolderRole role) {
    // at() throws std::out_of_range for a value outside the table, such as one cast from a bad
    // number.
    return tables::roleNames.at(static_cast<std::size_t>(role));
}
std::string_view rawValue(FolderTopic topic) {
    return tables::topics.at(static_cast<std::size_t>(topic)).name;
}
FolderRole roleOf(FolderTopic topic) {
    return tables::topics.at(static_cast<std::size_t>(topic)).role;
}

std::optional<FolderRole> folderRoleFromRawValue(std::string_view text) {
    // The text must match exactly, including case; unknown text gives no value.
    return find(maps().roleByName, text);
}
std::optional<FolderTopic> folderTopicFromRawValue(std::string_view text) {
    return find(maps().topicByName, text);
}

// ---- Paths --------------------------------------------------------------------------------

std::optional<FolderGuideEntry> FolderGuide::ownEntry(std::string_view path, bool isDirectory,
                                                      std::string_view home) {
    // Trimmed and remapped before the key is built, so the key needs no normalising of its own and
    // lines up with raw.
    std::string_view raw = normalized({path, path}).raw;
    std::string key = canonicalPath(raw);
    return ownEntryOf({raw, key}, isDirectory, homeKey(home));
}

std::optional<FolderGuideEntry> FolderGuide::entry(std::string_view path, bool isDirectory,
                                                   std::string_view home) {
    std::string_view raw = normalized({path, path}).raw;
    std::string key = canonicalPath(raw);
    std::string homeCanonical = homeKey(home);
    KeyedPath p{raw, key};
    if (auto own = ownEntryOf(p, isDirectory, homeCanonical))
        return own;
    KeyedPath ancestor = p;
    // For "/a/b/c" this tries "/a/b", "/a" and "/", then ends. An ancestor is looked up as a
    // directory whatever isDirectory says about the item itself.
    while (!ancestor.raw.empty() && ancestor.raw != "/") {
        ancestor = withoutLastComponent(ancestor);
        if (auto found = ownEntryOf(normalized(ancestor), true, homeCanonical)) {
            // Reaching the home or users folder means that nothing closer matched, so the answer
            // is none, not a hit from further up.
            if (stopsInheritance(found->topic))
                return std::nullopt;
            return FolderGuideEntry{found->topic, std::move(found->owner), std::string(ancestor.raw),
                                    std::nullopt};
        }
    }
    return std::nullopt;
}

// ---- Nodes --------------------------------------------------------------------------------

std::optional<FolderGuideEntry> FolderGuide::entry(const FileNode& node, std::string_view home,
                                                   bool summarize) {
    // An empty StopCheck is tested before it is called, so this form cannot be interrupted and may
    // drop that flag.
    return entry(node, home, summarize, StopCheck{}).entry;
}

FolderGuideAnswer FolderGuide::entry(const FileNode& node, std::string_view home, bool summarize,
                                     const StopCheck& stop) {
    if (node.kind() == FileNode::Kind::hidden)
        return {};
    std::string homeCanonical = homeKey(home);
    NodePaths paths(node);
    // The lookup uses the normalised path, while an inherited entry reports the level's path as
    // the tree has it.
    auto ownAt = [&](std::size_t level) {
        const FileNode& n = paths.node(level);
        return ownEntryOf(normalized(paths.keyed(level)), n.kind() == FileNode::Kind::directory,
                          homeCanonical);
    };
    if (auto own = ownAt(0))
        return {own};
    FactsCache facts;
    if (auto byContents = contentEntryOf(node, facts))
        return {byContents};

    std::optional<FolderGuideEntry> candidate;
    for (std::size_t level = 1; level < paths.levels(); ++level) {
        // Polled at each level because the content check may have to read all children of a large
        // folder.
        if (stop && stop())
            return {std::nullopt, true};
        auto found = ownAt(level);
        if (!found)
            found = contentEntryOf(paths.node(level), facts);
        if (!found)
            continue;
        // Leaves the loop without returning, so a summary of the contents can still supply an
        // answer.
        if (stopsInheritance(found->topic))
            break;
        FolderGuideEntry inherited{found->topic, std::move(found->owner), std::string(paths.path(level)),
                                   std::nullopt};
        // An inherited role other than personal is final. A personal one is only kept in reserve,
        // since the node's own contents may say more about it.
        if (inherited.role() != FolderRole::personal)
            return {inherited};
        candidate = std::move(inherited);
        break;
    }
    if (summarize) {
        FolderGuideAnswer summary = contentSummary(node, summaryBudget, stop);
        // An interruption is passed on as it is; falling back to the candidate would present an
        // unfinished pass as a result.
        if (summary.interrupted || summary.entry)
            return summary;
    }
    return {candidate};
}

std::optional<FolderGuideEntry> FolderGuide::contentEntry(const FileNode& node) {
    FactsCache facts;
    return contentEntryOf(node, facts);
}

// Unlike contentEntry, this asks only for the kind of code project and ignores the Unreal and
// Unity checks that would take precedence there.
std::optional<std::string> FolderGuide::codeProjectKind(const FileNode& node) {
    if (auto kind = projectKind(factsOf(node)))
        return std::string(*kind);
    return std::nullopt;
}

std::optional<FolderGuideEntry> FolderGuide::contentSummary(const FileNode& node, std::int64_t budget) {
    return contentSummary(node, budget, StopCheck{}).entry;
}

FolderGuideAnswer FolderGuide::contentSummary(const FileNode& node, std::int64_t budget,
                                              const StopCheck& stop) {
    // Folders below the minimum size get no summary, which also spares the walk.
    if (node.kind() != FileNode::Kind::directory || node.size() < summaryMinimumSize)
        return {};
    std::array<std::int64_t, tables::summaryTopics.size()> sums{};
    std::int64_t total = 0;
    std::int64_t examined = 0;
    bool anyKnown = false;
    std::vector<const FileNode*> stack{&node};
    while (!stack.empty()) {
        const FileNode* folder = stack.back();
        stack.pop_back();
        for (const FileNode* child : folder->children()) {
            // Every child counts, whatever its kind: a summary covers the whole subtree or nothing.
            if (++examined > budget)
                return {};
            if (examined % stopPollInterval == 0 && stop && stop())
                return {std::nullopt, true};
            switch (child->kind()) {
            case FileNode::Kind::directory:
                // Folders wait on an explicit stack, so a deep tree cannot exhaust the call stack.
                // Their sizes are not added, since they already contain those of their files.
                stack.push_back(child);
                break;
            case FileNode::Kind::file:
                // Files of unknown kind raise the total too, so the share is measured against all
                // file bytes. Symlinks and the remaining kinds use up budget but add no size.
                total += child->size();
                if (auto index = summaryIndex(child->name())) {
                    sums[*index] += child->size();
                    anyKnown = true;
                }
                break;
            default:
                break;
            }
        }
    }
    // Without this an empty or all-zero subtree would lead to a division by zero below.
    if (total < 1 || !anyKnown)
        return {};
    // On equal sums the earlier kind in the list wins.
    std::size_t best = 0;
    for (std::size_t i = 1; i < sums.size(); ++i)
        if (sums[i] > sums[best])
            best = i;
    // Requires at least 60 percent in exact integer arithmetic: of 1000 bytes, 600 passes and 599
    // does not. The 128-bit type keeps the multiplications from overflowing.
    if (static_cast<__int128>(sums[best]) * 10 < static_cast<__int128>(total) * 6)
        return {};
    // Two of three bytes give 66.67 percent, reported as 67.
    double percent = static_cast<double>(sums[best]) / static_cast<double>(total) * 100.0;
    auto share = static_cast<std::int64_t>(std::round(percent)); // halves away from zero
    return {FolderGuideEntry{tables::summaryTopics[best], std::nullopt, std::nullopt, share}};
}

FolderGuide::TableSizes FolderGuide::tableSizes() {
    // Map sizes count distinct keys, so a duplicate row in a table shows up as a smaller number.
    // The values are positional and must follow the field order of TableSizes.
    const Maps& m = maps();
    return TableSizes{m.exact.size(),
                      m.inHome.size(),
                      m.byName.size(),
                      m.perAppIn.size(),
                      m.perAppAbsolute.size(),
                      m.markerIndex.size(),
                      tables::projectSuffixes.size(),
                      m.buildOutput.size(),
                      m.fileKinds.size(),
                      tables::unrealGenerated.size(),
                      tables::unityGenerated.size()};
}

} // namespace tarvenik
