#pragma once

// The journal of a move to the Trash in progress, "trash-journal" in the program's folder: the
// batch's history record is written only once every item has moved, so a crash in between would
// leave the items already in the Trash without one, and the item in flight with a record in the
// Trash but still at home. Each item is appended (and synced) before the Trash is touched for
// it; the start after a crash settles every item it names and adds the batch's record for those
// that reached the Trash. A batch that ends removes its journal.
//
// One append and one sync per item, a few hundred bytes: a batch of ten thousand items does not
// rewrite the history ten thousand times.

#include "TarvenikCore/CleanupHistory.h"
#include "TarvenikCore/Platform/Trash.h"
#include "TarvenikCore/Platform/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarvenik {

class TrashJournal {
public:
    static constexpr std::string_view fileName = "trash-journal";
    static std::string filePath(std::string_view folder);

    // One item as the move announced it, with what the history shows of it.
    struct Entry {
        TrashedItem planned;
        std::int64_t bytes = 0;
        std::string displayName;
    };

    // What a journal on disk holds. None when there is none or its header cannot be read.
    struct Contents {
        Uuid batch;
        double date = 0;
        std::vector<Entry> entries;
    };
    static std::optional<Contents> read(std::string_view folder);

    TrashJournal() = default;
    ~TrashJournal();
    TrashJournal(const TrashJournal&) = delete;
    TrashJournal& operator=(const TrashJournal&) = delete;

    // Starts the journal of the batch `batch` made at `date` (history seconds), replacing any
    // journal left behind (settle that first).
    std::error_code begin(std::string_view folder, const Uuid& batch, double date);
    // Appends one item and syncs it to the disk. Fails (errno set as well) when not begun.
    std::error_code note(const Entry& entry);
    // Removes the journal: the batch is over and its record in the history.
    void finish();
    bool active() const { return fd_ >= 0; }

    // The start's replay of a journal a crash left: each item settled in `trash` (a record of
    // ours left without its item is removed there), and the batch's record for the items that
    // reached the Trash, unless `history` holds it already or none did. The journal stays until
    // clear() is called, once the record is kept.
    struct Replay {
        bool found = false;
        std::optional<CleanupRecord> record;
        std::size_t notMoved = 0;
    };
    static Replay replay(std::string_view folder, TrashService& trash, const CleanupHistory& history);
    static void clear(std::string_view folder);

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace tarvenik
