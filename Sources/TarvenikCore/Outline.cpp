/*
 * Turns a folder tree into flat rows and decides what keys and typed text do on them. The row
 * builders read only the tree and the expanded set, and keep nothing between calls. Key handling
 * and type-ahead then work on the finished rows, finding the cursor by node pointer, so the rows
 * passed in must reflect the current tree. Key handling finds parents and first children from row
 * depth and order alone, which relies on the pre-order that the tree builder produces.
 */
#include "TarvenikCore/Outline.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <algorithm>
#include <optional>
#include <string>

namespace tarvenik {
namespace {

bool isExpandableFolder(const FileNode* node) {
    return node->kind() == FileNode::Kind::directory && node->childCount() > 0;
}

std::optional<std::size_t> indexOf(const std::vector<OutlineRow>& rows, const FileNode* node) {
    if (!node)
        return std::nullopt;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].node == node)
            return i;
    return std::nullopt;
}

// `name` begins with `prefix` (both composed and lower-cased) by whole user-perceived
// characters: the prefix must end on a character boundary of the name.
bool beginsWithCharacters(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix)
        return false;
    if (name.size() == prefix.size())
        return true;
    // Equal bytes are not enough, since the prefix may stop inside a character. Typed "x" against
    // a name starting with x plus a combining accent (U+0301, two bytes): the first grapheme
    // brings covered to 3, not 1, so there is no match.
    std::size_t covered = 0;
    for (std::string_view g : unicode::graphemes(name)) {
        covered += g.size();
        if (covered >= prefix.size())
            break;
    }
    return covered == prefix.size();
}

} // namespace

std::vector<OutlineRow> Outline::listRows(const FileNode* folder, std::size_t limit) {
    std::vector<OutlineRow> rows;
    if (!folder)
        return rows;
    auto kids = folder->children();
    std::size_t n = std::min(limit, kids.size());
    rows.reserve(n);
    // Takes the children in their stored order; nothing is sorted here.
    for (std::size_t i = 0; i < n; ++i)
        rows.push_back({kids[i], 0, false, false});
    return rows;
}

std::vector<OutlineRow> Outline::treeRows(const FileNode* root, const ExpandedSet& expanded,
                                          std::size_t limitPerFolder) {
    std::vector<OutlineRow> rows;
    if (!root)
        return rows;
    struct Frame {
        const FileNode* folder;
        int depth;
        std::size_t next;
    };
    // An explicit stack replaces recursion, so deep nesting does not use up the call stack.
    std::vector<Frame> stack{{root, 0, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        auto kids = frame.folder->children();
        if (frame.next >= std::min(limitPerFolder, kids.size())) {
            stack.pop_back();
            continue;
        }
        // Advancing next before a child is pushed lets the folder resume at the following sibling
        // once the child's frame is popped.
        FileNode* child = kids[frame.next++];
        const bool expandable = isExpandableFolder(child);
        const bool isOpen = expandable && expanded.count(child) != 0;
        const int depth = frame.depth;
        rows.push_back({child, depth, expandable, isOpen});
        if (isOpen)
            stack.push_back({child, depth + 1, 0}); // `frame` may dangle from here on
    }
    return rows;
}

std::vector<FileNode*> Outline::ancestorsToExpand(const FileNode* node, const FileNode* root) {
    std::vector<FileNode*> out;
    if (!node || !root)
        return out;
    for (FileNode* n = node->parent(); n; n = n->parent()) {
        if (n == root)
            return out;
        out.push_back(n);
    }
    // The top was reached without meeting root, so the folders gathered so far are dropped. This
    // also covers node being root itself, as the climb starts at its parent.
    return {};
}

FileNode* Outline::match(std::string_view typed, const std::vector<OutlineRow>& rows,
                         const FileNode* cursor) {
    const std::string needle = unicode::lowercased(typed);
    if (needle.empty() || rows.empty())
        return nullptr;
    std::size_t start = 0;
    // May equal the row count, which the modulo below wraps to 0. With 5 rows and the cursor on
    // row 4, one character tries rows 0 to 4, so the cursor's own row comes last and is still
    // found if it alone matches.
    if (auto i = indexOf(rows, cursor))
        start = unicode::graphemes(needle).size() == 1 ? *i + 1 : *i;
    const std::size_t n = rows.size();
    for (std::size_t k = 0; k < n; ++k) {
        const OutlineRow& row = rows[(start + k) % n];
        if (row.node->kind() == FileNode::Kind::hidden)
            continue;
        if (beginsWithCharacters(unicode::lowercased(row.node->name()), needle))
            return row.node;
    }
    return nullptr;
}

OutlineAction Outline::action(OutlineKey key, const std::vector<OutlineRow>& rows, const FileNode* cursor,
                              bool isTree, int pageSize) {
    using A = OutlineAction;
    if (rows.empty())
        return key == OutlineKey::left && !isTree ? A::goUp() : A::none();
    const std::size_t n = rows.size();
    const std::size_t page = static_cast<std::size_t>(std::max(pageSize, 1));
    auto selectRow = [&](std::size_t index) { return A::select(rows[index].node); };
    const std::optional<std::size_t> at = indexOf(rows, cursor);

    // Without a cursor, upward keys enter from the bottom and downward keys from the top.
    if (!at) {
        switch (key) {
        case OutlineKey::up:
        case OutlineKey::end:
        case OutlineKey::pageUp:
            return selectRow(n - 1);
        case OutlineKey::down:
        case OutlineKey::home:
        case OutlineKey::pageDown:
        case OutlineKey::right:
            return selectRow(0);
        case OutlineKey::left:
            return isTree ? A::none() : A::goUp();
        }
        return A::none();
    }

    const std::size_t i = *at;
    const OutlineRow& row = rows[i];
    switch (key) {
    case OutlineKey::up:
        return i == 0 ? A::none() : selectRow(i - 1);
    case OutlineKey::down:
        return i == n - 1 ? A::none() : selectRow(i + 1);
    case OutlineKey::home:
        return selectRow(0);
    case OutlineKey::end:
        return selectRow(n - 1);
    case OutlineKey::pageUp:
        // Guards the unsigned subtraction against wrapping. With a page of 10, row 12 goes to row
        // 2, while row 7 goes to row 0.
        if (i > page)
            return selectRow(i - page);
        return i == 0 ? A::none() : selectRow(0);
    case OutlineKey::pageDown: {
        std::size_t target = std::min(n - 1, i + page);
        return target == i ? A::none() : selectRow(target);
    }
    case OutlineKey::left:
        if (!isTree)
            return A::goUp();
        if (row.isExpanded)
            return A::collapse(row.node);
        if (row.depth <= 0)
            return A::none();
        // Pre-order makes the nearest earlier row one level up the parent. The test before the
        // decrement stops the unsigned index at 0.
        for (std::size_t j = i; j-- > 0;)
            if (rows[j].depth == row.depth - 1)
                return selectRow(j);
        return A::none();
    case OutlineKey::right:
        // List rows carry false flags, so the node itself is asked.
        if (!isTree)
            return isExpandableFolder(row.node) ? A::open(row.node) : A::none();
        if (!row.isExpandable)
            return A::none();
        if (!row.isExpanded)
            return A::expand(row.node);
        // In pre-order a deeper next row is this folder's first child.
        if (i + 1 < n && rows[i + 1].depth > row.depth)
            return selectRow(i + 1);
        return A::none();
    }
    return A::none();
}

} // namespace tarvenik
