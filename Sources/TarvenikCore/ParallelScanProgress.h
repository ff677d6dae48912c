#pragma once

// Progress of the parallel walk: per-worker counters that the reporting thread reads while
// they run, and samples of where the workers are, for the report's path.

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/FileNode.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tarvenik::parallel_scan {

// A counter with one writer; others read it while it runs.
struct Counter {
    std::atomic<std::int64_t> value{0};
    void add(std::int64_t delta) {
        value.store(value.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    }
    std::int64_t get() const { return value.load(std::memory_order_relaxed); }
};

// One worker's share of the progress record, and where it was at its last sample.
struct WorkerProgress {
    Counter files;
    Counter directories;
    Counter bytes;
    Counter errors;

    // Leaves a sample: the folder being read and the last entry made in it (or none).
    void sample(FileNode* folder, FileNode* entry) {
        std::lock_guard guard(lock_);
        folder_ = folder;
        entry_ = entry;
    }

private:
    friend class ProgressSampler;
    std::mutex lock_;
    FileNode* folder_ = nullptr;
    FileNode* entry_ = nullptr;
};

// Adds every worker's counts to `record`.
void addCounts(const std::vector<WorkerProgress*>& workers, ScanProgress& record);

// The reporting thread's view of the samples.
class ProgressSampler {
public:
    // The path of a place some worker passed since the last call, the workers taken in turn;
    // the last path again when none did. Reading the names and parent links of nodes being
    // built is safe: they are set before a folder is listed.
    std::string path(const std::vector<WorkerProgress*>& workers);

private:
    std::string last_;
    std::size_t next_ = 0;
};

} // namespace tarvenik::parallel_scan
