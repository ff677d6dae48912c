/*
 * Builds a small in-memory tree from relative paths, runs the cleanup engine on it and reduces the
 * categories it returns to plain strings that tests can compare. A test adds folders and files,
 * calls finish() once so that sizes are summed, and then passes the tree to one of the suggestion
 * helpers. These use a fixed clock value and a fixed home unless told otherwise, so results don't
 * depend on the machine or the day.
 */
#pragma once

// Helpers of the cleanup engine tests: a tree given by paths, and the built-in, rule and merged
// suggestions on it, read back as paths or category ids.

#include "Support/Fixtures.h"
#include "TarvenikCore/CleanupAdvisor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenik::cleanuptests {

namespace fx = tarvenik::fixtures;
using Kind = FileNode::Kind;
using Target = CleanupRule::Target;

// Decimal megabyte: 1,000,000 bytes, not 1,048,576.
inline constexpr std::int64_t MB = 1'000'000;

// A tree given by paths below its root; missing folders are made on the way.
class Tree {
public:
    explicit Tree(std::string rootPath = "/") : builder_(rootPath, rootPath) {}

    // The first mention of a path decides its values. A folder already made, even implicitly as a
    // parent with size 0 and time 0, is returned unchanged, so give a folder's own size or time
    // before adding anything below it.
    FileNode* dir(std::string_view relative, std::int64_t ownSize = 0, std::int64_t modified = 0) {
        return node(relative, [&](FileNode* parent, std::string_view name) {
            return builder_.folder(parent, name, ownSize, modified);
        });
    }
    FileNode* file(std::string_view relative, std::int64_t size, std::int64_t modified = 0,
                   Kind kind = Kind::file) {
        return node(relative, [&](FileNode* parent, std::string_view name) {
            return builder_.file(parent, name, size, modified, kind);
        });
    }
    // Takes the exact string used when adding, or an implied parent's path; throws
    // std::out_of_range for others. The root has no entry here; use root().
    FileNode* operator[](const std::string& relative) const { return nodes_.at(relative); }
    FileNode* root() const { return builder_.root(); }
    // Sums and sorts every folder; call once, after the last addition.
    Tree& finish() {
        tree_ = builder_.finish();
        return *this;
    }

private:
    // Resolves the parent first, through dir(), which calls back into this function until no slash
    // is left: "a/b/c" asks for "a/b", that asks for "a", and "a" hangs off the root. Paths must
    // not start with a slash, since "/a" would first create a folder with an empty name.
    template <typename Make> FileNode* node(std::string_view relative, Make make) {
        auto slash = relative.rfind('/');
        FileNode* parent = slash == std::string_view::npos ? root() : dir(relative.substr(0, slash));
        std::string name(slash == std::string_view::npos ? relative : relative.substr(slash + 1));
        // Inserting a null placeholder does the lookup and the reservation in one step; `make`
        // runs only for a new path, so a repeated one never yields a second node.
        auto [it, added] = nodes_.emplace(std::string(relative), nullptr);
        if (added)
            it->second = make(parent, name);
        return it->second;
    }

    fx::TreeBuilder builder_;
    std::shared_ptr<FileTree> tree_;
    std::map<std::string, FileNode*> nodes_;
};

inline std::vector<std::string> pathsOf(const CleanupCategory& category) {
    std::vector<std::string> out;
    for (const FileNode* item : category.items)
        out.push_back(item->path());
    return out;
}

// The items of a built-in kind, by path, in category order; empty when the kind found nothing.
inline std::vector<std::string> itemsOf(const CleanupAdvisor::Categories& categories, CleanupKind kind) {
    for (const CleanupCategory& c : categories)
        if (c.kind == kind)
            return pathsOf(c);
    return {};
}

// Matches on the rule's name and skips categories that carry no rule. With two rules of the same
// name only the first category is returned, so give rules distinct names within a test.
inline std::vector<std::string> itemsOfRule(const CleanupAdvisor::Categories& categories,
                                            std::string_view ruleName) {
    for (const CleanupCategory& c : categories)
        if (c.rule && c.rule->name == ruleName)
            return pathsOf(c);
    return {};
}

inline CleanupAdvisor::Categories builtIn(const Tree& tree, std::int64_t minimumSize = MB,
                                          std::string_view home = {}) {
    auto result = CleanupAdvisor::suggestions(tree.root(), minimumSize, home);
    // A missing result marks the test as failed but doesn't stop it; value_or then supplies an
    // empty list, so the caller's later checks still run.
    EXPECT_TRUE(result);
    return result.value_or(CleanupAdvisor::Categories{});
}

// The defaults leave the rule wide: any target, no folder, no minimum size and no age. Each call
// draws a new random id, so two rules with equal arguments still differ by id.
inline CleanupRule rule(std::string name, std::string pattern, Target target = Target::any,
                        std::string folder = "", std::int64_t minimumSize = 0,
                        std::int64_t olderThanDays = 0) {
    return CleanupRule(Uuid::random(), std::move(name), std::move(pattern), target, std::move(folder),
                       minimumSize, olderThanDays, true);
}

// A fixed instant, so rules with olderThanDays select the same items whenever the tests run.
inline const CleanupAdvisor::Clock::time_point someNow = CleanupAdvisor::Clock::from_time_t(1'700'000'000);

inline CleanupAdvisor::Categories byRules(const Tree& tree, std::vector<CleanupRule> rules,
                                          std::string home = "/Users/u",
                                          CleanupAdvisor::Clock::time_point now = someNow) {
    auto result = CleanupAdvisor::ruleSuggestions(tree.root(), rules, home, now);
    EXPECT_TRUE(result);
    return result.value_or(CleanupAdvisor::Categories{});
}

// Built-in kinds and rules together in one call, with the same size limit, home and time that
// builtIn() and byRules() use by default, except that builtIn() defaults to an empty home.
inline CleanupAdvisor::Categories merged(const Tree& tree, std::vector<CleanupRule> rules) {
    auto result = CleanupAdvisor::suggestions(tree.root(), rules, MB, "/Users/u", someNow);
    EXPECT_TRUE(result);
    return result.value_or(CleanupAdvisor::Categories{});
}

inline std::vector<std::string> idsOf(const CleanupAdvisor::Categories& categories) {
    std::vector<std::string> out;
    for (const auto& c : categories)
        out.push_back(c.id());
    return out;
}

using Paths = std::vector<std::string>;

} // namespace tarvenik::cleanuptests
