// tarvenik-bench barewalk PATH [--one-file-system]
// The reference the scanner is measured against: the same fts walk (physical, no change of
// directory, no sorting) that only sums allocated blocks and builds nothing.
// --one-file-system stays on PATH's device as du -x does: a folder on another device (a mount
// point) is neither entered nor counted. Prints one JSON line: "command", "path", "entries",
// "bytes", "errors", "seconds", "peakRssBytes". A PATH that cannot be read ends with status 1.
#include "Bench.h"

#include <fts.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int bareWalkCommand(const bench::Args& args) {
    if (args.positional.size() != 1)
        return args.refuse("expected one PATH");
    std::string path = args.positional[0];
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::int64_t start = bench::nowNanos();
    const bool oneFileSystem = args.has("one-file-system");
    char* roots[] = {path.data(), nullptr};
    FTS* fts = fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR | (oneFileSystem ? FTS_XDEV : 0), nullptr);
    auto cannotRead = [&](int cause) {
        std::fprintf(stderr, "barewalk: cannot read “%s”: %s\n",
                     bench::escapeBytes(args.positional[0]).c_str(), std::strerror(cause));
        return 1;
    };
    if (!fts)
        return cannotRead(errno);
    std::int64_t entries = 0, bytes = 0, errors = 0;
    dev_t rootDevice = 0;
    for (;;) {
        errno = 0;
        FTSENT* entry = fts_read(fts);
        if (!entry)
            break;
        // The walk has nothing to measure when PATH itself cannot be read.
        if (entry->fts_level == FTS_ROOTLEVEL &&
            (entry->fts_info == FTS_NS || entry->fts_info == FTS_ERR || entry->fts_info == FTS_DNR)) {
            const int cause = entry->fts_errno;
            fts_close(fts);
            return cannotRead(cause);
        }
        switch (entry->fts_info) {
        case FTS_D:
            // FTS_XDEV keeps fts out of a mount point but still reports the folder itself.
            if (entry->fts_level == FTS_ROOTLEVEL) {
                rootDevice = entry->fts_statp->st_dev;
            } else if (oneFileSystem && entry->fts_statp->st_dev != rootDevice) {
                fts_set(fts, entry, FTS_SKIP);
                break;
            }
            [[fallthrough]];
        case FTS_F:
        case FTS_SL:
        case FTS_SLNONE:
        case FTS_DEFAULT:
            ++entries;
            bytes += static_cast<std::int64_t>(entry->fts_statp->st_blocks) * 512;
            break;
        case FTS_DNR:
        case FTS_ERR:
        case FTS_NS:
            ++errors;
            break;
        default:
            break;
        }
    }
    int walkError = errno;
    fts_close(fts);
    if (walkError)
        return cannotRead(walkError);
    double seconds = bench::secondsSince(start);
    std::printf("{\"command\": \"barewalk\", \"path\": %s, \"entries\": %lld, \"bytes\": %lld, \"errors\": "
                "%lld, \"seconds\": %.6f, "
                "\"peakRssBytes\": %lld}\n",
                bench::jsonName(args.positional[0]).c_str(), static_cast<long long>(entries),
                static_cast<long long>(bytes), static_cast<long long>(errors), seconds,
                static_cast<long long>(bench::peakRssBytes()));
    return 0;
}

const bench::Registration
    registration("barewalk", "barewalk PATH [--one-file-system]  (fts walk summing blocks, for reference)",
                 {}, {"one-file-system"}, bareWalkCommand);

} // namespace
