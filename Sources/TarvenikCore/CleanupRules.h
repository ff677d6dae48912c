#pragma once

// The user's own cleanup rules: the rule record, how a rule is prepared for matching
// (patterns, validity, the folder limit), the wildcard matcher, and the stored rule list
// "cleanup-rules.json" in the program's folder.

#include "TarvenikCore/Platform/StoreDamage.h"
#include "TarvenikCore/Platform/Uuid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarvenik {

struct CleanupRule {
    // Which kind of node a rule may match.
    enum class Target { any, files, folders };
    static constexpr std::array<Target, 3> allTargets{Target::any, Target::files, Target::folders};
    static std::string_view rawValue(Target target);
    // Exactly "any", "files" or "folders"; anything else is none.
    static std::optional<Target> targetFromRawValue(std::string_view text);

    Uuid id;
    std::string name;
    // One or more name patterns separated by "," or ";", with the wildcards * and ?.
    std::string pattern;
    Target target = Target::any;
    // Empty: anywhere. "~" and a leading "~/" stand for the home folder.
    std::string folder;
    std::int64_t minimumSize = 0;   // bytes; 0: no minimum
    std::int64_t olderThanDays = 0; // 0: no age condition
    bool isEnabled = true;

    CleanupRule(Uuid id, std::string name, std::string pattern, Target target, std::string folder,
                std::int64_t minimumSize, std::int64_t olderThanDays, bool isEnabled);

    // The usable patterns: `pattern` split at every "," or ";" character, each piece trimmed
    // of tabs and space separators, empty pieces dropped; order and duplicates kept.
    std::vector<std::string> patternList() const;
    // At least one pattern, and none holding "/" or "\".
    bool isValid() const;
    // The folder limit with "~" resolved against `home` and trailing "/" removed; none when
    // the rule has no folder limit.
    std::optional<std::string> resolvedFolder(std::string_view home) const;

    // Wildcard match over characters (extended grapheme clusters, equal when canonically
    // equivalent). A literal test comes before the star test, so a "*" in the pattern facing
    // a "*" in the name matches that one character as a literal. No case folding.
    static bool globMatches(std::string_view pattern, std::string_view name);
    static bool globMatches(std::span<const std::string> pattern, std::span<const std::string> name);
    // The characters of `text` (canonically composed first).
    static std::vector<std::string> characters(std::string_view text);

    // Texts compare by canonical equivalence; everything else exactly.
    friend bool operator==(const CleanupRule& a, const CleanupRule& b);
};

// The stored list; its order is the rules' priority.
struct CleanupRuleList {
    std::int64_t version = 1;
    std::vector<CleanupRule> rules;

    CleanupRuleList() = default;
    explicit CleanupRuleList(std::vector<CleanupRule> rules) : rules(std::move(rules)) {}
    friend bool operator==(const CleanupRuleList&, const CleanupRuleList&) = default;

    static constexpr std::string_view fileName = "cleanup-rules.json";
    // The file in `folder` (the program's folder, paths::programFolder()).
    static std::string filePath(std::string_view folder);
    // The file in the program's folder of the running user.
    static std::string fileURL();

    // Never fails: a missing, unreadable or undecodable file gives version 1 with no rules.
    static CleanupRuleList load(std::string_view folder);
    static CleanupRuleList loadFile(const std::string& path);
    // The start-up's load: as load(), but a present file that cannot be used is moved aside at
    // once (name.bad-<UTC time>, as the first save would) and reported in `damage`, so the user
    // can be told where it went. Loading without it changes nothing on disk.
    static CleanupRuleList loadAtStart(std::string_view folder, std::optional<StoreDamage>& damage);
    // Creates the folder, keeps an undecodable file aside (name.bad-<UTC time>), then writes
    // atomically. Returns the error of any step.
    std::error_code save(std::string_view folder) const;
    std::error_code saveFile(const std::string& path) const;

    // The lenient reader: defaults for missing or null fields, `any` for an unknown target,
    // none for a value of the wrong type anywhere else.
    static std::optional<CleanupRuleList> decode(std::string_view bytes);
    // Pretty-printed with sorted keys, every key of every rule written.
    std::string encode() const;
};

namespace detail {

// The matcher shared by the text form and the rule walk. `Seq` indexes units (bytes or
// characters); `eq` compares a pattern unit with a name unit.
template <typename Pattern, typename Name, typename IsQuestion, typename IsStar, typename Eq>
bool globMatchUnits(const Pattern& p, std::size_t pn, const Name& s, std::size_t sn, IsQuestion isQuestion,
                    IsStar isStar, Eq eq) {
    std::size_t pi = 0, si = 0, mark = 0;
    std::size_t star = SIZE_MAX;
    while (si < sn) {
        if (pi < pn && isQuestion(p[pi])) {
            ++pi;
            ++si;
        } else if (pi < pn && eq(p[pi], s[si])) {
            ++pi;
            ++si;
        } else if (pi < pn && isStar(p[pi])) {
            star = pi++;
            mark = si;
        } else if (star != SIZE_MAX) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < pn && isStar(p[pi]))
        ++pi;
    return pi == pn;
}

} // namespace detail
} // namespace tarvenik

template <> struct std::hash<tarvenik::CleanupRule> {
    std::size_t operator()(const tarvenik::CleanupRule& rule) const noexcept;
};
