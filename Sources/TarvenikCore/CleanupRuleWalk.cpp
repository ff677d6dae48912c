// The rule walk: matches the user's rules (name patterns, target, size, age and folder
// limits) against a scanned tree in one pass, folding names only as far as the patterns need.

#include "TarvenikCore/CleanupRuleWalk.h"

#include <algorithm>
#include <string>

namespace tarvenik::cleanup_walk {
namespace {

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
    // A folder limit's prefixes: a "~" in it stands for each spelling of the running user's home.
    std::vector<std::string> folderPrefixes;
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

Matcher makeMatcher(const CleanupRule& rule, std::span<const HomeSpelling> homes,
                    CleanupAdvisor::Clock::time_point now) {
    auto cutoff = cutoffFor(rule, now);
    using Target = CleanupRule::Target;
    Matcher m{&rule,
              rule.target != Target::folders,
              rule.target != Target::files,
              rule.minimumSize,
              cutoff.value_or(std::numeric_limits<std::int64_t>::max()),
              cutoff.has_value(),
              {},
              {},
              {}};
    for (const std::string& text : rule.patternList())
        m.patterns.emplace_back(text);
    // Folder limits compare by whole components, case-sensitively: names on this platform are.
    for (const HomeSpelling& home : homes)
        if (auto folder = rule.resolvedFolder(home.home)) {
            std::string prefix = unicode::composed(*folder);
            if (prefix.empty() || prefix.back() != '/')
                prefix.push_back('/');
            if (std::find(m.folderPrefixes.begin(), m.folderPrefixes.end(), prefix) == m.folderPrefixes.end())
                m.folderPrefixes.push_back(std::move(prefix));
        }
    return m;
}

// Matches the usable rules below `root`. With `claimed`, a match that is a claimed node or
// lies inside one still takes the node but is not kept. False when the stop fired.
bool walkRules(FileNode* root, std::vector<Matcher>& matchers, const NodeSet* claimed, const HomeRule& homes,
               const TrashFolders& trashFolders, Poll& poll) {
    const std::size_t count = matchers.size();
    bool anyUnlimited = false;
    for (const Matcher& m : matchers)
        anyUnlimited = anyUnlimited || m.folderPrefixes.empty();
    if (claimed && claimed->empty())
        claimed = nullptr;

    // Folder limits: a limit holds for every node below a folder whose composed path (with its
    // "/") begins with the limit's prefix. While some limit still lies further down (its
    // prefix begins with the composed path: the folder is "open"), children need their composed
    // paths; below a settled folder every limit holds or fails as it does there, so the
    // subtree shares its folder's answers and composes no path.
    struct Frame {
        FileNode* node;
        std::span<FileNode* const> kids;
        std::size_t next;
        bool pathIsSlashOrEmpty; // a child's path may be a system root
        bool passage;            // inside a system root, on the way to a home
        HomeState homes;         // valid where the path is "/", "" or a passage
        bool insideClaimed;
        bool open;
        bool anyPass;             // some rule may match here
        bool ownsPasses;          // false: shares its parent's answers
        std::size_t foldedLength; // of `folded` (open folders only): its composed path and "/"
        std::size_t passOffset;   // into `passes`: which matchers' folder limits hold here
    };
    std::string folded;
    std::vector<std::uint8_t> passes;
    struct Limits {
        std::size_t offset;
        bool open;
        bool anyPass;
    };
    // Answers for the children of a folder whose composed path and "/" is `prefix`.
    auto pushLimits = [&](std::string_view prefix) {
        Limits limits{passes.size(), false, false};
        for (const Matcher& m : matchers) {
            bool pass = m.folderPrefixes.empty();
            bool ahead = false;
            for (const std::string& folder : m.folderPrefixes) {
                pass = pass || prefix.starts_with(folder);
                ahead = ahead || folder.starts_with(prefix);
            }
            passes.push_back(pass);
            limits.anyPass = limits.anyPass || pass;
            limits.open = limits.open || (!pass && ahead);
        }
        return limits;
    };

    std::string rootPath = root->path();
    if (trashFolders.holdsRoot(rootPath))
        return !poll.stopNow();
    folded = unicode::composed(rootPath);
    if (folded.empty() || folded.back() != '/')
        folded.push_back('/');
    std::vector<Frame> stack;
    bool rootClaimed = claimed && claimed->count(root);
    Limits rootLimits = pushLimits(folded);
    const bool rootIsTop = rootPath.empty() || rootPath == "/";
    stack.push_back({root, root->children(), 0, rootIsTop, false, rootIsTop ? homes.top() : HomeState{},
                     rootClaimed, rootLimits.open, rootLimits.anyPass, true, folded.size(),
                     rootLimits.offset});
    std::string belowHome; // unused: here only whether a home lies ahead counts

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
        if (kind == FileNode::Kind::directory && trashFolders.holds(child))
            continue;
        bool passage = frame.passage || (frame.pathIsSlashOrEmpty && isSystemRootName(rawName));
        HomeState childHomes;
        if (passage) {
            // Inside a system root only the way to a home is walked, and the home.
            childHomes = homes.child(frame.homes, rawName, belowHome);
            if (childHomes.form == HomeState::Form::none || kind != FileNode::Kind::directory)
                continue;
            passage = childHomes.form == HomeState::Form::onTheWay;
        } else if (frame.pathIsSlashOrEmpty) {
            childHomes = homes.child(frame.homes, rawName, belowHome);
        }

        bool matched = false;
        if (frame.anyPass && !passage) {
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
        if (hasExtensionIn(rawName, cleanup_tables::bundleExtensions))
            continue;

        // Enter only where some rule's folder limit can still be reached.
        Limits limits{frame.passOffset, false, frame.anyPass};
        bool owns = false;
        std::size_t foldedLength = 0;
        if (frame.open) {
            folded.resize(frame.foldedLength);
            if (isAscii(rawName))
                folded.append(rawName);
            else
                folded.append(unicode::composed(rawName));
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
        stack.push_back({child, child->children(), 0, childSlash, passage, childHomes, insideClaimed,
                         limits.open, limits.anyPass, owns, foldedLength, limits.offset});
        prefetchFirst(stack.back().kids);
    }
    return !poll.stopNow();
}

std::vector<Matcher> prepareMatchers(std::span<const CleanupRule> rules, const UserPlaces& places,
                                     CleanupAdvisor::Clock::time_point now) {
    const std::vector<HomeSpelling> homes = homeSpellings(places);
    std::vector<Matcher> matchers;
    for (const CleanupRule& rule : rules)
        if (rule.isEnabled && rule.isValid())
            matchers.push_back(makeMatcher(rule, homes, now));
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

} // namespace

bool hasUsableRule(std::span<const CleanupRule> rules) {
    for (const CleanupRule& rule : rules)
        if (rule.isEnabled && rule.isValid())
            return true;
    return false;
}

std::optional<CleanupAdvisor::Categories> ruleCategories(FileNode* root, std::span<const CleanupRule> rules,
                                                         const UserPlaces& places,
                                                         CleanupAdvisor::Clock::time_point now,
                                                         const NodeSet* claimed, Poll& poll) {
    auto matchers = prepareMatchers(rules, places, now);
    if (!root || matchers.empty())
        return CleanupAdvisor::Categories{};
    const HomeRule homes(places.home, places.realHome);
    const TrashFolders trashFolders(places, root->path());
    if (!walkRules(root, matchers, claimed, homes, trashFolders, poll))
        return std::nullopt;
    return categoriesOf(matchers, poll);
}

} // namespace tarvenik::cleanup_walk
