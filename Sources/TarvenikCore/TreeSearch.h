#pragma once

// The sidebar's search: items below a folder by part of their name (case- and
// diacritic-insensitive), a minimum size and a file kind, largest first.

#include "TarvenikCore/FileKind.h"
#include "TarvenikCore/FileNode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvenik {

struct SearchQuery {
    std::string text;         // as typed; trimmed only when used
    std::int64_t minSize = 0; // bytes; 0 means no minimum
    std::optional<FileKind> kind;

    // Text with tabs and Unicode space separators trimmed is not empty, or a minimum size or
    // a kind is set.
    bool isActive() const;
    bool operator==(const SearchQuery&) const = default;
};

class TreeSearch {
public:
    // Visited nodes between two polls of the cancellation test (the first poll at this count).
    static constexpr std::uint64_t pollInterval = 4096;

    TreeSearch() = delete;

    // Matching nodes below `in` (never `in` itself), largest first (equal sizes in the order
    // the walk found them), at most `limit`. Subtrees below the minimum size and the hidden-
    // space node are pruned; files, links and folders that have a kind (packages, developer
    // folders) are never entered. A background reader: none when `isCancelled` fired (a
    // cancellation or a pending edit), never a partial list.
    static std::optional<std::vector<FileNode*>> run(const SearchQuery& query, const FileNode* in,
                                                     std::size_t limit, const StopCheck& isCancelled);
};

} // namespace tarvenik
