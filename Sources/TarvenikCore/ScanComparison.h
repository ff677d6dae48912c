#pragma once

// What changed since the previous scan of the same path: for the nodes of the current tree
// that changed, their size in the previous scan (or "new"). Built once by a background
// reader, then read and updated on the main thread only.

#include "TarvenikCore/FileNode.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace tarvenik {

class ScanComparison {
public:
    using Date = std::chrono::system_clock::time_point;
    // Node identity of the current tree -> its size in the previous scan, or `newMarker`.
    using Map = std::unordered_map<const FileNode*, std::int64_t>;

    static constexpr std::int64_t newMarker = -1;
    // The pairing key of the hidden-space node: a NUL no file name can hold, then "hidden".
    static constexpr std::string_view hiddenKey{"\0hidden", 7};

    ScanComparison(Date baselineDate, Map previous)
        : baselineDate_(baselineDate), previous_(std::move(previous)) {}

    // Pairs the children of changed folders by name (exact bytes first, then canonically
    // equivalent valid UTF-8; a later duplicate in the previous folder wins) and descends
    // only into changed folder pairs. A background reader: `stop` is polled every few
    // thousand children and, when it fires, the result is nullptr (interrupted).
    static std::shared_ptr<ScanComparison> compare(const FileNode* current, const FileNode* previous,
                                                   Date baselineDate, const StopCheck& stop = {});

    Date baselineDate() const { return baselineDate_; }
    const Map& previous() const { return previous_; }

    // Change of the node's size since the previous scan; none when nothing is known to change.
    std::optional<std::int64_t> delta(const FileNode* node) const;
    // Whether the node (or the nearest ancestor that has an entry) is new.
    bool isNew(const FileNode* node) const;
    // Records the current size of every ancestor without an entry. Call it before the node
    // is detached, so that the ancestors' deltas include the loss afterwards.
    void noteRemoval(const FileNode* node);

private:
    Date baselineDate_;
    Map previous_;
};

} // namespace tarvenik
