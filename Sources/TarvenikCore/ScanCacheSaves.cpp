// The turns of a path's saves (ScanCache::SaveSerializer; how they are used is in ScanCache.h).
#include "TarvenikCore/ScanCache.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace tarvenik {

// ---- Save order -----------------------------------------------------------------------------

namespace {

struct SaveLine {
    std::uint64_t issued = 0;  // tickets handed out
    std::uint64_t serving = 0; // the ticket whose turn it is
    std::set<std::uint64_t> givenUp;
    std::set<std::uint64_t> rotations;     // rotation tickets not yet served
    std::optional<std::uint64_t> lastSave; // the newest save ticket
};

struct SaveLines {
    std::mutex mutex;
    std::condition_variable turnChanged;
    std::unordered_map<std::string, SaveLine> lines;
};

SaveLines& saveLines() {
    static SaveLines lines;
    return lines;
}

} // namespace

ScanCache::SaveSerializer::Ticket ScanCache::SaveSerializer::issue(std::string_view path, Step step) {
    SaveLines& all = saveLines();
    std::lock_guard lock(all.mutex);
    SaveLine& line = all.lines[std::string(path)];
    const std::uint64_t number = line.issued++;
    if (step == Step::save)
        line.lastSave = number;
    else if (step == Step::rotation)
        line.rotations.insert(number);
    return Ticket(std::string(path), number);
}

ScanCache::SaveSerializer::Ticket::Ticket(Ticket&& other) noexcept
    : path_(std::move(other.path_)), number_(other.number_), finished_(other.finished_) {
    other.finished_ = true;
}

ScanCache::SaveSerializer::Ticket& ScanCache::SaveSerializer::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        finish();
        path_ = std::move(other.path_);
        number_ = other.number_;
        finished_ = other.finished_;
        other.finished_ = true;
    }
    return *this;
}

void ScanCache::SaveSerializer::Ticket::waitForTurn() {
    if (finished_)
        return;
    SaveLines& all = saveLines();
    std::unique_lock lock(all.mutex);
    all.turnChanged.wait(lock, [&] { return all.lines[path_].serving == number_; });
}

bool ScanCache::SaveSerializer::Ticket::superseded() const {
    SaveLines& all = saveLines();
    std::lock_guard lock(all.mutex);
    auto it = all.lines.find(path_);
    if (it == all.lines.end() || !it->second.lastSave || *it->second.lastSave <= number_)
        return false;
    // A rotation in between moves this save's file aside before the newer save replaces it.
    const std::set<std::uint64_t>& rotations = it->second.rotations;
    auto rotation = rotations.upper_bound(number_);
    return rotation == rotations.end() || *rotation > *it->second.lastSave;
}

void ScanCache::SaveSerializer::Ticket::finish() {
    if (finished_)
        return;
    finished_ = true;
    SaveLines& all = saveLines();
    {
        std::lock_guard lock(all.mutex);
        auto it = all.lines.find(path_);
        if (it == all.lines.end())
            return;
        SaveLine& line = it->second;
        if (line.serving != number_) {
            // Not our turn yet: the saves before us skip our place when they end.
            line.givenUp.insert(number_);
            return;
        }
        ++line.serving;
        while (!line.givenUp.empty() && *line.givenUp.begin() == line.serving) {
            line.givenUp.erase(line.givenUp.begin());
            ++line.serving;
        }
        line.rotations.erase(line.rotations.begin(), line.rotations.lower_bound(line.serving));
        if (line.serving == line.issued)
            all.lines.erase(it); // nobody waits: forget the path
    }
    all.turnChanged.notify_all();
}

} // namespace tarvenik
