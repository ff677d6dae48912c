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

void check(bool condition) {
    if (!condition)
        std::abort();
}

// A small fixed tree with names that patterns and folder limits can meet.
std::shared_ptr<FileTree> makeTree() {
    auto tree = std::make_shared<FileTree>();
    FileNode* root = tree->makeNode("/", FileNode::Kind::directory, 4096, 0, std::string_view("/"));
    tree->setRoot(root);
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
    std::vector<FileNode*> order;
    forEachPreOrder(root, [&](FileNode* n) {
        order.push_back(n);
        return true;
    });
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->isDirectory())
            (*it)->finalize();
    return tree;
}

// The walk's name matching must agree with the character matcher on folded text, for
// names taken from the input itself.
void checkNameMatching(const CleanupRule& source) {
    CleanupRule rule = source;
    rule.target = CleanupRule::Target::files;
    rule.folder.clear();
    rule.minimumSize = rule.olderThanDays = 0;
    rule.isEnabled = true;
    if (!rule.isValid())
        return;
    std::vector<std::string> names = {rule.name, rule.pattern, rule.folder, "x.log", "", "a*b", "\r\n"};
    for (const std::string& p : rule.patternList()) {
        names.push_back(p);
        names.push_back(p + "x");
        names.push_back("x" + p);
    }
    auto tree = std::make_shared<FileTree>();
    FileNode* root = tree->makeNode("r", FileNode::Kind::directory, 0, 0, std::string_view("/r"));
    tree->setRoot(root);
    std::vector<FileNode*> files;
    for (const std::string& name : names) {
        if (name.size() > FileNode::maxNameLength)
            continue;
        files.push_back(tree->makeNode(name, FileNode::Kind::file, 1, 1));
        tree->appendChild(root, files.back());
    }
    auto found = CleanupAdvisor::ruleSuggestions(root, std::vector{rule}, "/h", CleanupAdvisor::Clock::now());
    check(found.has_value());
    for (FileNode* file : files) {
        bool expected = false;
        for (const std::string& p : rule.patternList())
            expected = expected ||
                       CleanupRule::globMatches(unicode::lowercased(p), unicode::lowercased(file->name()));
        bool actual = !found->empty() && std::find(found->front().items.begin(), found->front().items.end(),
                                                   file) != found->front().items.end();
        check(actual == expected);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto list = CleanupRuleList::decode(bytes);
    if (!list)
        return 0;
    auto again = CleanupRuleList::decode(list->encode());
    check(again.has_value() && *again == *list);

    static const std::shared_ptr<FileTree> tree = makeTree();
    for (std::size_t i = 0; i < list->rules.size() && i < 4; ++i)
        checkNameMatching(list->rules[i]);
    for (const CleanupRule& rule : list->rules) {
        (void)rule.isValid();
        (void)rule.resolvedFolder("/Users/u/");
        for (const std::string& pattern : rule.patternList())
            (void)CleanupRule::globMatches(pattern, rule.name);
    }
    auto now = CleanupAdvisor::Clock::from_time_t(1'700'000'000);
    auto byRules = CleanupAdvisor::ruleSuggestions(tree->root(), list->rules, "/Users/u", now);
    check(byRules.has_value());
    for (const CleanupCategory& category : *byRules)
        check(!category.items.empty() && category.rule.has_value());
    auto merged = CleanupAdvisor::suggestions(tree->root(), list->rules, CleanupAdvisor::defaultMinimumSize,
                                              "/Users/u", now);
    check(merged.has_value());
    (void)CleanupAdvisor::total(*merged);
    return 0;
}
