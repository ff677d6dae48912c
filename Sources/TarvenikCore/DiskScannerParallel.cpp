#include "TarvenikCore/DiskScanner.h"

namespace tarvenik {

// Until the parallel walk is in place, it is the sequential one.
std::shared_ptr<FileTree> DiskScanner::scanInParallel(std::string_view path, const std::optional<std::string>& rootName,
                                                      const PathSet& excluding, const ProgressCallback& progress) {
    return scanWithFts(path, rootName, excluding, progress);
}

} // namespace tarvenik
