// Feeds arbitrary bytes to the lenient rule-file reader. Bad input must give none, never a
// crash or a hang; a list that reads must write back and read again as the same list, and
// its rules must prepare and match over a small tree without trouble.
#include "TarvenikCore/CleanupAdvisor.h"
#include "TarvenikCore/CleanupRules.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

using namespace tarvenik;

namespace {

// Aborts instead of using assert, so the checks also hold in builds with NDEBUG, and the fuzzer
// reports the abort as a crash.
void check(bool condition) {
    if (!condition)
        std::abort();
}

// A small fixed tree with names that patterns and folder limits can meet.
std::shared_ptr<FileTree> makeTree() {
    auto tree = std::make_shared<FileTree>();
    FileNode* root = tree->makeNode("/", FileNode::Kind::directory, 4096, 0, std::string_view("/"));
    tree->setRoot(root);
    // Returns the new node so that calls can nest: folder(folder(root, "Users"), "u") builds two
    // levels.
    auto folder = [&](FileNode* parent, std::string_view name) {
        FileNode* n = tree->makeNode(name, FileNode::Kind::directory, 4096, 0);
        tree->appendChild(parent, n);
        return n;
    };
    auto file = [&](FileNode* parent, std::string_view name, std::int64_t size, std::int64_t modified) {
        FileNode* n = tree->makeNode(name, FileNode::Kind::file, size, 1);
        n->setModified(modified);
        tree->appendChild(parent, n);
    };
    FileNode* home = folder(folder(root, "Users"), "u");
    FileNode* downloads = folder(home, "Downloads");
    // The names aim at text handling: upper case, an accented letter in composed and in combining
    // form, bytes that are not valid UTF-8, and wildcard characters as plain text.
    file(downloads, "Setup.DMG", 3'000'000, 1'600'000'000);
    file(downloads, "caf\xc3\xa9.txt", 10, 1'000);
    file(downloads, "cafe\xcc\x81.log", 0, 0);
    file(downloads, "bad\xff\xfe", 5, 5);
    file(downloads, "a*b?c", 7, 7);
    FileNode* library = folder(home, "Library");
    file(folder(library, "Caches"), "x.cache", 2'000'000, 1);
    file(folder(folder(home, "p"), "node_modules"), "index.js", 2'000'000, 2);
    file(folder(root, "usr"), "lib.so", 100, 3);
    file(folder(folder(root, "work"), "App.app"), "Info.plist", 10, 4);
    file(root, "\xe2\x80\x8bzero", 1, 9);
    file(root, "line\r\nbreak", 1, 9);
    finalizeAll(root);
    return tree;
}

// The walk's name matching must agree with the character matcher on folded text, for
// names taken from the input itself.
void checkNameMatching(const std::vector<CleanupRule>& rules) {
    std::vector<CleanupRule> checked;
    std::vector<std::string> names = {"x.log", "", "a*b", "\r\n"};
    // Stops after four usable rules, which bounds the work for a long list. Rules found invalid
    // below do not count towards the four, yet their texts still serve as names.
    for (std::size_t i = 0; i < rules.size() && checked.size() < 4; ++i) {
        CleanupRule rule = rules[i];
        names.insert(names.end(), {rule.name, rule.pattern, rule.folder});
        // Clears the folder, size and age conditions and switches the rule on, so that only its
        // patterns decide and the two matchers can be compared. Validity is tested after these
        // changes, on the rule as it will be used.
        rule.target = CleanupRule::Target::files;
        rule.folder.clear();
        rule.minimumSize = rule.olderThanDays = 0;
        rule.isEnabled = true;
        if (!rule.isValid())
            continue;
        // Adds near misses on both sides: the pattern "*.log" gives the names "*.log", "*.logx"
        // and "x*.log".
        for (const std::string& p : rule.patternList())
            names.insert(names.end(), {p, p + "x", "x" + p});
        checked.push_back(std::move(rule));
    }
    if (checked.empty())
        return;
    auto tree = std::make_shared<FileTree>();
    FileNode* root = tree->makeNode("r", FileNode::Kind::directory, 0, 0, std::string_view("/r"));
    tree->setRoot(root);
    std::vector<FileNode*> files;
    for (const std::string& name : names) {
        if (name.size() > FileNode::maxNameLength)
            continue;
        // Equal names are not merged; each gets its own node, and the search below compares nodes
        // by pointer.
        files.push_back(tree->makeNode(name, FileNode::Kind::file, 1, 1));
        tree->appendChild(root, files.back());
    }
    // Runs parallel to files: entry i holds the folded characters of files[i]. Built once, since
    // every rule needs them.
    std::vector<std::vector<std::string>> nameCharacters;
    for (FileNode* file : files)
        nameCharacters.push_back(CleanupRule::characters(unicode::lowercased(file->name())));
    for (const CleanupRule& rule : checked) {
        // One rule per call, so the first category, if there is one, can be read as that rule's
        // result.
        auto found =
            CleanupAdvisor::ruleSuggestions(root, std::vector{rule}, "/h", CleanupAdvisor::Clock::now());
        check(found.has_value());
        std::vector<std::vector<std::string>> patterns;
        // Patterns are folded exactly as the names were; folding only one side would make the
        // comparison fail on upper case.
        for (const std::string& p : rule.patternList())
            patterns.push_back(CleanupRule::characters(unicode::lowercased(p)));
        for (std::size_t i = 0; i < files.size(); ++i) {
            bool expected = false;
            for (const auto& p : patterns)
                expected = expected || CleanupRule::globMatches(p, nameCharacters[i]);
            // An empty result has no front() to look into and means that no file matched.
            bool actual = !found->empty() &&
                          std::find(found->front().items.begin(), found->front().items.end(), files[i]) !=
                              found->front().items.end();
            // Equality catches both errors: a file the walk missed and a file it should not have
            // listed.
            check(actual == expected);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto list = CleanupRuleList::decode(bytes);
    if (!list)
        return 0;
    // Compares the decoded lists and not the bytes, as a lenient reader may accept input that is
    // written back differently.
    auto again = CleanupRuleList::decode(list->encode());
    check(again.has_value() && *again == *list);

    // Built at the first input that decodes and shared by all later ones, so the calls below must
    // leave it unchanged for a failing input to be reproducible alone.
    static const std::shared_ptr<FileTree> tree = makeTree();
    checkNameMatching(list->rules);
    // The results are dropped; these calls only have to return. A pattern of 100 bytes with a name
    // of 200 makes 20,000 and is still matched, one byte more in the name and it is skipped.
    for (const CleanupRule& rule : list->rules) {
        (void)rule.isValid();
        (void)rule.resolvedFolder("/Users/u/");
        // The matcher's time is the product of the lengths: keep each input quick.
        for (const std::string& pattern : rule.patternList())
            if (pattern.size() * rule.name.size() <= 20000)
                (void)CleanupRule::globMatches(pattern, rule.name);
    }
    // A fixed time keeps age conditions from giving the same input different results on another
    // day.
    auto now = CleanupAdvisor::Clock::from_time_t(1'700'000'000);
    auto byRules = CleanupAdvisor::ruleSuggestions(tree->root(), list->rules, "/Users/u", now);
    check(byRules.has_value());
    // A rule that matches nothing must be left out, not returned as an empty category, and each
    // category must carry its rule.
    for (const CleanupCategory& category : *byRules)
        check(!category.items.empty() && category.rule.has_value());
    // Same tree, rules, home and time, now with the default minimum size. Only a result is
    // required here, as its categories need not come from a rule.
    auto merged = CleanupAdvisor::suggestions(tree->root(), list->rules, CleanupAdvisor::defaultMinimumSize,
                                              "/Users/u", now);
    check(merged.has_value());
    (void)CleanupAdvisor::total(*merged);
    return 0;
}
