#pragma once

// The history of moves to the Trash: one record per move, stored as "cleanup-history.json"
// in the program's folder.

#include "TarvenikCore/Platform/StoreDamage.h"
#include "TarvenikCore/Platform/Uuid.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarvenik {

struct CleanupRecord {
    // Seconds from 1970-01-01 to 2001-01-01 (UTC), the history's reference date.
    static constexpr double referenceDateOffset = 978307200.0;
    static double dateFromUnixSeconds(double unixSeconds) { return unixSeconds - referenceDateOffset; }
    static double unixSecondsFromDate(double date) { return date + referenceDateOffset; }

    Uuid id;
    // Seconds since 2001-01-01 00:00:00 UTC, kept as the double that was read or made.
    double date = 0;
    std::int64_t bytes = 0;
    std::int64_t itemCount = 0;
    // Display names of the first three items of the move.
    std::vector<std::string> sampleNames;

    CleanupRecord(Uuid id, double date, std::int64_t bytes, std::int64_t itemCount,
                  std::vector<std::string> sampleNames)
        : id(id), date(date), bytes(bytes), itemCount(itemCount), sampleNames(std::move(sampleNames)) {}

    // The date exactly; names by canonical equivalence.
    friend bool operator==(const CleanupRecord& a, const CleanupRecord& b);
};

struct CleanupHistory {
    static constexpr std::size_t maximumRecords = 500;

    // Oldest addition first.
    std::vector<CleanupRecord> records;

    CleanupHistory() = default;
    explicit CleanupHistory(std::vector<CleanupRecord> records) : records(std::move(records)) {}
    friend bool operator==(const CleanupHistory&, const CleanupHistory&) = default;

    // Sum of every record's bytes, held at the signed 64-bit limits instead of overflowing.
    std::int64_t totalBytes() const;
    // All records, newest date first; equal dates keep their stored order.
    std::vector<CleanupRecord> recent() const;
    // Appends, then drops the earliest additions beyond 500 (the cap is not applied on load).
    void add(CleanupRecord record);
    // Removes every record with this identifier.
    void remove(const Uuid& id);

    static constexpr std::string_view fileName = "cleanup-history.json";
    static std::string filePath(std::string_view folder);
    static std::string fileURL();

    // Never fails: a missing, unreadable or malformed file gives the empty history.
    static CleanupHistory load(std::string_view folder);
    static CleanupHistory loadFile(const std::string& path);
    // The start-up's load: as load(), but a present file that cannot be used is moved aside at
    // once (name.bad-<UTC time>, as the first save would) and reported in `damage`, so the user
    // can be told where it went. Loading without it changes nothing on disk.
    static CleanupHistory loadAtStart(std::string_view folder, std::optional<StoreDamage>& damage);
    // Creates the folder, keeps an undecodable file aside (name.bad-<UTC time>), then writes
    // atomically. A record whose date is not finite cannot be written (EINVAL).
    std::error_code save(std::string_view folder) const;
    std::error_code saveFile(const std::string& path) const;

    // The strict reader: every key required with its exact type, else none.
    static std::optional<CleanupHistory> decode(std::string_view bytes);
    // Compact JSON; none when a date is not finite.
    std::optional<std::string> encode() const;
};

} // namespace tarvenik
