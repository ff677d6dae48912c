#pragma once

// The sidebar's rows: a flat list of the open folder's children or the visible rows of an
// expandable tree, plus what a navigation key or typed text does on those rows. Pure
// functions over the tree; the caller carries out the returned action.

#include "TarvenikCore/FileNode.h"

#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tarvenik {

struct OutlineRow {
    FileNode* node = nullptr;
    int depth = 0;             // 0 for the root's children and for every list row
    bool isExpandable = false; // a folder with at least one child (tree rows only)
    bool isExpanded = false;   // expandable and in the expanded set
    bool operator==(const OutlineRow&) const = default;
};

enum class OutlineKey { up, down, left, right, home, end, pageUp, pageDown };

struct OutlineAction {
    enum class Kind { select, expand, collapse, open, goUp, none };
    Kind kind = Kind::none;
    FileNode* node = nullptr; // select, expand, collapse and open only

    static OutlineAction select(FileNode* n) { return {Kind::select, n}; }
    static OutlineAction expand(FileNode* n) { return {Kind::expand, n}; }
    static OutlineAction collapse(FileNode* n) { return {Kind::collapse, n}; }
    static OutlineAction open(FileNode* n) { return {Kind::open, n}; }
    static OutlineAction goUp() { return {Kind::goUp, nullptr}; }
    static OutlineAction none() { return {Kind::none, nullptr}; }
    bool operator==(const OutlineAction&) const = default;
};

class Outline {
public:
    using ExpandedSet = std::unordered_set<const FileNode*>;

    Outline() = delete;

    // The folder's first `limit` children, largest first, depth 0, flags false.
    static std::vector<OutlineRow> listRows(const FileNode* folder, std::size_t limit);
    // Visible rows below `root` (which has no row) in pre-order: an expanded folder's rows
    // follow its own; at most `limitPerFolder` rows per folder.
    static std::vector<OutlineRow> treeRows(const FileNode* root, const ExpandedSet& expanded,
                                            std::size_t limitPerFolder);
    // The folders to expand for `node`'s row to show: its parent upwards, root excluded;
    // empty when `node` is not below `root`.
    static std::vector<FileNode*> ancestorsToExpand(const FileNode* node, const FileNode* root);
    // Type-ahead: the first row (wrapping, hidden-space rows skipped) whose composed,
    // lower-cased name begins with the typed text by whole characters. A one-character text
    // moves on past the cursor; a longer one may stay on it.
    static FileNode* match(std::string_view typed, const std::vector<OutlineRow>& rows,
                           const FileNode* cursor);
    // What a navigation key does. A cursor not among the rows counts as none; a page size
    // below 1 counts as 1.
    static OutlineAction action(OutlineKey key, const std::vector<OutlineRow>& rows, const FileNode* cursor,
                                bool isTree, int pageSize);
};

} // namespace tarvenik
