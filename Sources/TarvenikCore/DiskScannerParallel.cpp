// The entry of the parallel walk: the root, then the walk of ParallelScan.h.

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ParallelScan.h"
#include "TarvenikCore/Platform/FolderMark.h"
#include "TarvenikCore/ScanSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarvenik {
namespace {

using scanning::allocatedBytes;
using scanning::Descriptor;
using scanning::kindOf;
using scanning::modifiedSeconds;

} // namespace

// Examines the root itself before any thread starts. A root that is not a folder becomes a
// one-node tree, a folder that cannot be opened becomes a lone root marked unreadable, and any
// other folder goes to ParallelScan, whose nodes and counts are then joined to the root made here.
// Failure and cancellation leave by exception, so no partial tree is returned for them.
std::shared_ptr<FileTree> DiskScanner::scanInParallel(std::string_view path,
                                                      const std::optional<std::string>& rootName,
                                                      const PathSet& excluding,
                                                      const ProgressCallback& progress) {
    const std::string normalized = normalizedScanPath(path);
    // The system calls below take a C string, which ends at the first NUL: "a\0b" would be scanned
    // as "a".
    if (normalized.empty() || normalized.find('\0') != std::string::npos)
        throw ScanError::cannotOpen(normalized);

    ScanProgress record;
    // Successful returns go through here, so the last report carries the final totals; a scan that
    // throws sends no such report.
    auto finish = [&](std::shared_ptr<FileTree> tree) {
        if (progress)
            progress(record);
        return tree;
    };

    struct stat rootStat;
    if (lstat(normalized.c_str(), &rootStat) != 0) {
        // fts reports the root without status: an error, and no root.
        if (isCancelled())
            throw ScanError::cancelled();
        throw ScanError::cannotOpen(normalized);
    }

    auto tree = std::make_shared<FileTree>();
    const std::int64_t rootSize = allocatedBytes(rootStat);
    if (!S_ISDIR(rootStat.st_mode)) {
        // A file, link or other entry: a one-node tree named by the walked path.
        FileNode* node = tree->makeNode(normalized, kindOf(rootStat.st_mode), rootSize, 1);
        node->setModified(modifiedSeconds(rootStat));
        node->setLengthStamp(lengthStamp(static_cast<std::uint64_t>(rootStat.st_size)));
        tree->setRoot(node);
        record.filesScanned = 1;
        record.bytesScanned = rootSize;
        if (isCancelled())
            throw ScanError::cancelled();
        return finish(tree);
    }

    const std::string_view label = rootName ? std::string_view(*rootName) : std::string_view(normalized);
    FileNode* root =
        tree->makeNode(label, FileNode::Kind::directory, rootSize, 0, std::string_view(normalized));
    root->setModified(modifiedSeconds(rootStat));
    tree->setRoot(root);
    // The root is counted here, ahead of the walk; the walk's own totals are added on top at the
    // end.
    record.directoriesScanned = 1;
    record.bytesScanned = rootSize;

    Descriptor rootFd(open(normalized.c_str(), parallel_scan::folderFlags));
    if (rootFd.get() < 0 && scanning::outOfDescriptors(errno))
        throw ScanError::cannotOpen(normalized); // not unreadable: there is no descriptor to read it with
    if (rootFd.get() < 0) {
        root->setUnreadable(true);
        record.errorCount = 1;
        if (isCancelled())
            throw ScanError::cancelled();
        root->finalize();
        return finish(tree);
    }

    const unsigned threads = parallel::walkThreadCount(rootFd.get(), threadCount());
    // The scan gets the bare descriptor number, so rootFd must stay open while it runs. Being
    // declared earlier, rootFd is also destroyed after it.
    parallel_scan::ParallelScan scan(*this, excluding, threads, rootFd.get(), root, rootStat, normalized,
                                     mountSource_ ? mountSource_() : MountTable::read());
    scan.read([this] { return now(); }, progress, record);
    // A stored failure is rethrown on the calling thread, and before the cancellation check, so it
    // wins when both happened.
    if (std::exception_ptr failure = scan.failure())
        std::rethrow_exception(failure);
    if (isCancelled())
        throw ScanError::cancelled();

    // Reached only when the walk neither failed nor was cancelled. The tree outlives the local
    // scan, so the arenas must be adopted before returning.
    record.bytesScanned += scan.settle();
    scan.addCounts(record);
    scan.adoptArenas(*tree);
    return finish(tree);
}

} // namespace tarvenik
