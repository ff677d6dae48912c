/*
 * Reads, writes and prepares the user's cleanup rules. Decoding is all or nothing: one wrongly
 * typed value makes decodeRule give none, decode then gives none too, and loading falls back to a
 * default list. A decoded rule keeps its raw texts; patternList, isValid and resolvedFolder work
 * out the matching form on each call and store nothing. Splitting, wildcard matching, equality and
 * hashing treat text as characters under canonical equivalence, so composed and decomposed
 * spellings act alike.
 */
#include "TarvenikCore/CleanupRules.h"

#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/JsonStore.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <functional>

namespace tarvenik {
namespace {

using jsonstore::Json;

// `character` is one whole grapheme cluster, so a comma carrying a combining accent is another
// character and does not split.
bool isSeparator(std::string_view character) {
    if (character == "," || character == ";")
        return true;
    // A character canonically equivalent to one of them (U+037E is ";").
    return character.size() > 1 &&
           (unicode::canonicallyEqual(character, ",") || unicode::canonicallyEqual(character, ";"));
}

// The shifted seed makes the result depend on the order of the calls, so a name and a pattern that
// swap texts normally give another hash. Overflow wraps, as unsigned arithmetic does.
std::size_t combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

// Composing first gives canonically equal texts one hash: "é" as one code point and as "e" plus
// U+0301 must agree here, because operator== calls them equal.
std::size_t textHash(std::string_view text) {
    return std::hash<std::string>{}(unicode::composed(text));
}

// One rule object: defaults for missing or null fields, none for a wrong type.
std::optional<CleanupRule> decodeRule(const Json& object) {
    if (!object.is_object())
        return std::nullopt;
    // These values stand for each field the object leaves out; the nil id is replaced on both
    // branches below.
    CleanupRule rule(Uuid(), "", "", CleanupRule::Target::any, "", 0, 0, true);

    const Json* id = jsonstore::member(object, "id");
    if (jsonstore::isAbsent(id)) {
        // The new id is stored nowhere until the list is saved, so decoding the same bytes twice
        // gives rules that compare unequal.
        rule.id = Uuid::random();
    } else {
        auto text = jsonstore::text(*id);
        auto parsed = text ? Uuid::parse(*text) : std::nullopt;
        if (!parsed)
            return std::nullopt;
        rule.id = *parsed;
    }
    // The pairs hold pointers into `rule`, so writing through `field` changes the rule although
    // the pairs themselves are copies.
    for (auto [key, field] :
         {std::pair<const char*, std::string*>{"name", &rule.name}, {"pattern", &rule.pattern}}) {
        const Json* value = jsonstore::member(object, key);
        if (jsonstore::isAbsent(value))
            continue;
        auto text = jsonstore::text(*value);
        if (!text)
            return std::nullopt;
        *field = std::move(*text);
    }
    // The one lenient field: a number or an unknown word such as "Files" leaves the target at
    // `any` instead of rejecting the rule.
    if (const Json* target = jsonstore::member(object, "target"); target && target->is_string())
        rule.target = CleanupRule::targetFromRawValue(target->get_ref<const std::string&>())
                          .value_or(CleanupRule::Target::any);
    if (const Json* folder = jsonstore::member(object, "folder"); !jsonstore::isAbsent(folder)) {
        auto text = jsonstore::text(*folder);
        if (!text)
            return std::nullopt;
        rule.folder = std::move(*text);
    }
    for (auto [key, field] : {std::pair<const char*, std::int64_t*>{"minimumSize", &rule.minimumSize},
                              {"olderThanDays", &rule.olderThanDays}}) {
        const Json* value = jsonstore::member(object, key);
        if (jsonstore::isAbsent(value))
            continue;
        // Negative numbers become 0, which means no condition: -5 gives 0, 30 stays 30.
        auto number = jsonstore::integer(*value);
        if (!number)
            return std::nullopt;
        *field = *number < 1 ? 0 : *number;
    }
    if (const Json* enabled = jsonstore::member(object, "isEnabled"); !jsonstore::isAbsent(enabled)) {
        auto flag = jsonstore::boolean(*enabled);
        if (!flag)
            return std::nullopt;
        rule.isEnabled = *flag;
    }
    return rule;
}

} // namespace

// ---- CleanupRule ---------------------------------------------------------------------------

std::string_view CleanupRule::rawValue(Target target) {
    switch (target) {
    case Target::any:
        return "any";
    case Target::files:
        return "files";
    case Target::folders:
        return "folders";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "any";
}

// Searches through rawValue so both directions share one spelling. A new target must be added to
// allTargets as well as to the switch, or its stored text would read back as none.
std::optional<CleanupRule::Target> CleanupRule::targetFromRawValue(std::string_view text) {
    for (Target target : allTargets)
        if (rawValue(target) == text)
            return target;
    return std::nullopt;
}

// Takes the values as given: negative numbers are not clamped here, and the pattern is not checked
// until isValid.
CleanupRule::CleanupRule(Uuid id, std::string name, std::string pattern, Target target, std::string folder,
                         std::int64_t minimumSize, std::int64_t olderThanDays, bool isEnabled)
    : id(id), name(std::move(name)), pattern(std::move(pattern)), target(target), folder(std::move(folder)),
      minimumSize(minimumSize), olderThanDays(olderThanDays), isEnabled(isEnabled) {}

// For " *.tmp ;,a" the pieces are bytes 0-7, 8-8 and 9-10: the first is trimmed to "*.tmp", the
// empty one is dropped, and "a" is kept.
std::vector<std::string> CleanupRule::patternList() const {
    std::vector<std::string> out;
    auto keep = [&](std::size_t begin, std::size_t end) {
        std::string_view piece = unicode::trimmedSpaces(std::string_view(pattern).substr(begin, end - begin));
        if (!piece.empty())
            out.emplace_back(piece);
    };
    std::size_t pieceStart = 0;
    std::size_t offset = 0;
    for (std::string_view character : unicode::graphemes(pattern)) {
        if (isSeparator(character)) {
            keep(pieceStart, offset);
            // Steps over the separator by its byte length, because U+037E takes two bytes in
            // UTF-8.
            pieceStart = offset + character.size();
        }
        offset += character.size();
    }
    // The last piece has no separator after it, so the loop never keeps it.
    keep(pieceStart, pattern.size());
    return out;
}

// One bad pattern rules out the whole rule: "*.log, a/b" is invalid although "*.log" alone would
// do. Searching bytes is enough, since in UTF-8 neither slash occurs inside a longer character.
bool CleanupRule::isValid() const {
    auto patterns = patternList();
    if (patterns.empty())
        return false;
    for (const auto& p : patterns)
        if (p.find('/') != std::string::npos || p.find('\\') != std::string::npos)
            return false;
    return true;
}

// Only a lone "~" or a leading "~/" is replaced; "~other/x" stays as written. With home
// "/home/user/", "~/Downloads/" becomes "/home/user" plus "/Downloads/", then loses its last
// slash.
std::optional<std::string> CleanupRule::resolvedFolder(std::string_view home) const {
    std::string_view trimmed = unicode::trimmedSpaces(folder);
    if (trimmed.empty())
        return std::nullopt;
    std::string resolved;
    if (trimmed == "~") {
        resolved = std::string(home);
    } else if (trimmed.starts_with("~/")) {
        // A home given with a trailing "/" must not double the separator.
        std::string_view base = home;
        while (!base.empty() && base.back() == '/')
            base.remove_suffix(1);
        resolved = std::string(base);
        resolved.append(trimmed.substr(1));
    } else {
        resolved = std::string(trimmed);
    }
    // The size test keeps the root: "/" stays "/" instead of becoming empty.
    while (resolved.size() > 1 && resolved.back() == '/')
        resolved.pop_back();
    return resolved;
}

// The graphemes are views into the local `nfc`, so each is copied out before it goes.
std::vector<std::string> CleanupRule::characters(std::string_view text) {
    std::string nfc = unicode::composed(text);
    std::vector<std::string> out;
    for (std::string_view character : unicode::graphemes(nfc))
        out.emplace_back(character);
    return out;
}

// The matcher returns to the latest star on a mismatch, letting it take one more character. For
// "a*c" and "abcc" the star first takes nothing, then "b", then "bc", after which "c" meets the
// last character.
bool CleanupRule::globMatches(std::span<const std::string> pattern, std::span<const std::string> name) {
    return detail::globMatchUnits(
        pattern, pattern.size(), name, name.size(), [](const std::string& c) { return c == "?"; },
        [](const std::string& c) { return c == "*"; },
        [](const std::string& a, const std::string& b) { return unicode::canonicallyEqual(a, b); });
}

// A caller testing one pattern against many names can call characters() once and use the span
// form.
bool CleanupRule::globMatches(std::string_view pattern, std::string_view name) {
    auto p = characters(pattern);
    auto s = characters(name);
    return globMatches(std::span<const std::string>(p), std::span<const std::string>(s));
}

// The id counts too, so two rules alike in all else but their ids are unequal. Keep the fields in
// step with the hash below.
bool operator==(const CleanupRule& a, const CleanupRule& b) {
    return a.id == b.id && unicode::canonicallyEqual(a.name, b.name) &&
           unicode::canonicallyEqual(a.pattern, b.pattern) && a.target == b.target &&
           unicode::canonicallyEqual(a.folder, b.folder) && a.minimumSize == b.minimumSize &&
           a.olderThanDays == b.olderThanDays && a.isEnabled == b.isEnabled;
}

// ---- CleanupRuleList ---------------------------------------------------------------------

std::string CleanupRuleList::filePath(std::string_view folder) {
    return jsonstore::joinPath(folder, fileName);
}

std::string CleanupRuleList::fileURL() {
    return filePath(paths::programFolder());
}

// An empty object decodes to the default list, and any integer version is accepted and later
// written back. A rule given as {} also decodes, but its empty pattern makes it invalid.
std::optional<CleanupRuleList> CleanupRuleList::decode(std::string_view bytes) {
    auto document = jsonstore::parse(bytes);
    if (!document || !document->is_object())
        return std::nullopt;
    CleanupRuleList list;
    if (const Json* version = jsonstore::member(*document, "version"); !jsonstore::isAbsent(version)) {
        auto number = jsonstore::integer(*version);
        if (!number)
            return std::nullopt;
        list.version = *number;
    }
    if (const Json* rules = jsonstore::member(*document, "rules"); !jsonstore::isAbsent(rules)) {
        if (!rules->is_array())
            return std::nullopt;
        list.rules.reserve(rules->size());
        for (const Json& object : *rules) {
            auto rule = decodeRule(object);
            if (!rule)
                return std::nullopt;
            list.rules.push_back(std::move(*rule));
        }
    }
    return list;
}

// The keys must match those read by decode and decodeRule; a key renamed only here would silently
// load as its default.
std::string CleanupRuleList::encode() const {
    Json rulesArray = Json::array();
    for (const CleanupRule& rule : rules) {
        Json object = Json::object();
        object["folder"] = rule.folder;
        object["id"] = rule.id.text();
        object["isEnabled"] = rule.isEnabled;
        object["minimumSize"] = rule.minimumSize;
        object["name"] = rule.name;
        object["olderThanDays"] = rule.olderThanDays;
        object["pattern"] = rule.pattern;
        object["target"] = std::string(CleanupRule::rawValue(rule.target));
        rulesArray.push_back(std::move(object));
    }
    Json root = Json::object();
    root["rules"] = std::move(rulesArray);
    root["version"] = version;
    return jsonstore::dump(root, 2);
}

CleanupRuleList CleanupRuleList::loadFile(const std::string& path) {
    return jsonstore::loadDecoded<CleanupRuleList>(path);
}

CleanupRuleList CleanupRuleList::load(std::string_view folder) {
    return loadFile(filePath(folder));
}

CleanupRuleList CleanupRuleList::loadAtStart(std::string_view folder, std::optional<StoreDamage>& damage) {
    return jsonstore::loadDecodedAtStart<CleanupRuleList>(filePath(folder), damage);
}

std::error_code CleanupRuleList::saveFile(const std::string& path) const {
    return jsonstore::saveStoreFile(path, encode(), jsonstore::decodesAs<CleanupRuleList>);
}

std::error_code CleanupRuleList::save(std::string_view folder) const {
    return saveFile(filePath(folder));
}

} // namespace tarvenik

// Equal rules must hash equal, so this may use only fields operator== compares, with texts going
// through textHash rather than a plain byte hash.
std::size_t std::hash<tarvenik::CleanupRule>::operator()(const tarvenik::CleanupRule& rule) const noexcept {
    using namespace tarvenik;
    std::size_t h = std::hash<Uuid>{}(rule.id);
    h = combine(h, textHash(rule.name));
    h = combine(h, textHash(rule.pattern));
    h = combine(h, std::hash<std::string_view>{}(CleanupRule::rawValue(rule.target)));
    h = combine(h, textHash(rule.folder));
    h = combine(h, std::hash<std::int64_t>{}(rule.minimumSize));
    h = combine(h, std::hash<std::int64_t>{}(rule.olderThanDays));
    h = combine(h, std::hash<bool>{}(rule.isEnabled));
    return h;
}
