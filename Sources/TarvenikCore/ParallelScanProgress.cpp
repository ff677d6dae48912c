/*
 * Sums the workers' counters and turns their samples into a path for the report, holding a
 * worker's lock only while taking its sample.
 */
#include "TarvenikCore/ParallelScanProgress.h"
#include "TarvenikCore/ParallelScanFolders.h"

namespace tarvenik::parallel_scan {

// Adds to what `record` already holds, so a second call on the same record counts everything
// twice.
void addCounts(const std::vector<WorkerProgress*>& workers, ScanProgress& record) {
    for (const WorkerProgress* worker : workers) {
        record.filesScanned += worker->files.get();
        record.directoriesScanned += worker->directories.get();
        record.bytesScanned += worker->bytes.get();
        record.errorCount += worker->errors.get();
    }
}

std::string ProgressSampler::path(const std::vector<WorkerProgress*>& workers) {
    FileNode* folder = nullptr;
    FileNode* entry = nullptr;
    for (std::size_t i = 0; i < workers.size() && !folder; ++i) {
        // With next_ at 1 and three workers, the order is 1, 2, 0; `workers` must not be empty.
        WorkerProgress& worker = *workers[(next_ + i) % workers.size()];
        std::lock_guard guard(worker.lock_);
        folder = worker.folder_;
        entry = worker.entry_;
        // Cleared so that a sample is used once.
        worker.folder_ = nullptr;
    }
    next_ = (next_ + 1) % workers.size();
    if (!folder)
        return last_;
    last_ = entry ? childPath(folder->path(), entry->name()) : folder->path();
    return last_;
}

} // namespace tarvenik::parallel_scan
