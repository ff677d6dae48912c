#include "TarvenikCore/ScanCacheReader.h"

#include "TarvenikCore/ParallelWalk.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <span>
#include <vector>

namespace tarvenik::scan_cache {
namespace {

// Below this many bytes of records a file is decoded on the calling thread alone.
constexpr std::size_t parallelFromBytes = std::size_t{4} << 20;
// At most this many threads decode one file: past it the memory bus, not the decoding, limits.
constexpr unsigned mostDecodeThreads = 8;
// Runs are at least this many records, and about this many per thread.
constexpr std::uint64_t leastRunRecords = 2048;
constexpr std::uint64_t runsPerThread = 8;

// The bytes of a record after its name.
std::size_t fixedBytes(std::uint8_t version) {
    return 1 + 8 + 8 + (version >= 2 ? 8 : 0) + 4;
}

FileNode* makeNodeIn(NodeArena& arena, const Record& r, std::optional<std::string_view> rootPath) {
    FileNode* node = FileTree::makeNodeIn(arena, r.name, r.kind, r.size, r.itemCount, rootPath);
    node->setUnreadable(r.unreadable);
    node->setModified(r.modified);
    return node;
}

// `siblings` consecutive subtrees of one folder, their records at [begin, end): decoded on
// their own, then taken whole by the decoding of the records around them.
struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::uint32_t siblings = 0;
    std::vector<FileNode*> nodes; // the subtrees' roots, in order
};

struct RunCursor {
    std::vector<Run>::iterator next;
    std::vector<Run>::iterator end;
};

// A folder whose children are being read; they collect in `children` from `firstChild`.
struct Open {
    FileNode* folder;
    std::uint32_t remaining;
    std::size_t firstChild;
};

struct Scratch {
    std::vector<Open> open;
    std::vector<FileNode*> children;
};

// Reads the `childCount` children of `folder` and everything below them, setting each
// folder's children, in stored order, once its last record is read. With `runs`, a run that
// starts where the next child would is taken in place of its records.
void decodeBelow(Reader& reader, std::uint8_t version, NodeArena& arena, FileNode* folder,
                 std::uint32_t childCount, Scratch& scratch, RunCursor* runs) {
    if (childCount == 0)
        return;
    auto& open = scratch.open;
    auto& children = scratch.children;
    open.clear();
    children.clear();
    open.push_back({folder, childCount, 0});
    while (!open.empty()) {
        Open& top = open.back();
        if (top.remaining == 0) {
            std::span<FileNode* const> own(children.data() + top.firstChild,
                                           children.size() - top.firstChild);
            FileTree::setChildrenIn(arena, top.folder, own);
            children.resize(top.firstChild);
            open.pop_back();
            continue;
        }
        if (runs && runs->next != runs->end && runs->next->begin == reader.offset()) {
            Run& run = *runs->next++;
            if (run.siblings > top.remaining)
                throw ScanCacheError::corrupt(); // the cut disagrees with the records: never expected
            children.insert(children.end(), run.nodes.begin(), run.nodes.end());
            top.remaining -= run.siblings;
            reader.seek(run.end);
            continue;
        }
        --top.remaining;
        Record record = readRecord(reader, version, false);
        FileNode* node = makeNodeIn(arena, record, std::nullopt);
        children.push_back(node);
        if (record.childCount > 0)
            open.push_back({node, record.childCount, children.size()});
    }
}

// The quick pass: follows the records below the root at `rootOffset` by their name lengths
// and child counts alone, and cuts them into runs of sibling subtrees of at most `runRecords`
// records each (a larger subtree is cut inside). Runs come out in file order. Throws when the
// records run past the end.
std::vector<Run> cutIntoRuns(std::string_view data, std::size_t rootOffset, std::uint8_t version,
                             std::uint64_t runRecords) {
    const std::size_t fixed = fixedBytes(version);
    std::size_t at = rootOffset;
    // Steps over one record; its child count goes to `children`.
    auto step = [&](std::uint32_t& children) {
        Reader reader(data, at);
        std::uint32_t nameLength = reader.u32();
        reader.skip(nameLength);
        reader.skip(fixed - 4);
        children = reader.u32();
        at = reader.offset();
    };
    struct Frame {
        std::uint32_t remaining;
        std::size_t begin;          // the folder's own record
        std::uint64_t firstRecord;  // its index
        std::size_t groupBegin = 0; // the run being gathered among its children
        std::size_t groupEnd = 0;
        std::uint32_t groupSiblings = 0;
        std::uint64_t groupRecords = 0;
    };
    std::vector<Run> runs;
    auto flush = [&](Frame& frame) {
        if (frame.groupSiblings == 0)
            return;
        Run run;
        run.begin = frame.groupBegin;
        run.end = frame.groupEnd;
        run.siblings = frame.groupSiblings;
        runs.push_back(std::move(run));
        frame.groupSiblings = 0;
        frame.groupRecords = 0;
    };
    auto gather = [&](Frame& frame, std::size_t begin, std::size_t end, std::uint64_t records) {
        if (frame.groupSiblings > 0 && frame.groupRecords + records > runRecords)
            flush(frame);
        if (frame.groupSiblings == 0)
            frame.groupBegin = begin;
        frame.groupEnd = end;
        ++frame.groupSiblings;
        frame.groupRecords += records;
    };

    std::uint32_t rootChildren = 0;
    step(rootChildren);
    std::uint64_t index = 1;
    std::vector<Frame> stack;
    if (rootChildren > 0)
        stack.push_back({rootChildren, rootOffset, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.remaining == 0) {
            // A small subtree joins its parent's run whole; a large one ends the parent's run
            // and has its own children cut into runs.
            const std::uint64_t records = index - top.firstRecord;
            const std::size_t begin = top.begin;
            const bool small = records <= runRecords;
            if (!small)
                flush(top);
            stack.pop_back();
            if (stack.empty())
                break;
            if (small)
                gather(stack.back(), begin, at, records);
            else
                flush(stack.back());
            continue;
        }
        --top.remaining;
        const std::size_t begin = at;
        std::uint32_t children = 0;
        step(children);
        ++index;
        if (children > 0)
            stack.push_back({children, begin, index - 1});
        else
            gather(top, begin, at, 1);
    }
    // A parent's run is flushed when a large sibling after it ends, so after that sibling's own.
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.begin < b.begin; });
    return runs;
}

// Decodes the runs on `threads` threads (the calling one among them), each into an arena of
// its own that `tree` adopts. Throws what the first failing run (in file order) threw.
void decodeRuns(std::vector<Run>& runs, std::string_view data, std::uint8_t version, unsigned threads,
                FileTree& tree) {
    std::vector<NodeArena> arenas(threads);
    std::vector<std::exception_ptr> failures(runs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&](unsigned worker) {
        Scratch scratch;
        for (;;) {
            std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= runs.size() || failed.load(std::memory_order_relaxed))
                return;
            Run& run = runs[i];
            try {
                Reader reader(data, run.begin);
                run.nodes.reserve(run.siblings);
                for (std::uint32_t s = 0; s < run.siblings; ++s) {
                    Record record = readRecord(reader, version, false);
                    FileNode* node = makeNodeIn(arenas[worker], record, std::nullopt);
                    run.nodes.push_back(node);
                    decodeBelow(reader, version, arenas[worker], node, record.childCount, scratch, nullptr);
                }
                if (reader.offset() != run.end)
                    throw ScanCacheError::corrupt();
            } catch (...) {
                failures[i] = std::current_exception();
                failed.store(true, std::memory_order_relaxed);
            }
        }
    };
    parallel::runOnThreads(threads, work);
    for (NodeArena& arena : arenas)
        tree.arena().adopt(std::move(arena));
    for (std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace

std::uint8_t readPreamble(Reader& reader) {
    if (reader.take(ScanCache::magic.size()) != ScanCache::magic)
        throw ScanCacheError::corrupt();
    std::uint8_t version = reader.u8();
    if (version != 1 && version != 2)
        throw ScanCacheError::corrupt();
    return version;
}

ScanSnapshotInfo readHeader(Reader& reader) {
    ScanSnapshotInfo info;
    info.path = reader.string();
    info.name = reader.string();
    info.date = reader.f64();
    if (!std::isfinite(info.date))
        throw ScanCacheError::corrupt();
    std::int64_t expected = reader.i64();
    if (expected >= 0)
        info.expectedBytes = expected;
    info.isVolume = reader.u8() == 1;
    info.errorCount = reader.i64();
    return info;
}

Record readRecord(Reader& reader, std::uint8_t version, bool isRoot) {
    Record r;
    r.name = reader.string();
    std::uint8_t flags = reader.u8();
    r.size = reader.i64();
    r.itemCount = reader.i64();
    r.modified = version >= 2 ? reader.i64() : 0;
    r.childCount = reader.u32();
    std::uint8_t kind = flags & kindBits;
    r.kind = kind <= static_cast<std::uint8_t>(FileNode::Kind::hidden) ? static_cast<FileNode::Kind>(kind)
                                                                       : FileNode::Kind::other;
    r.unreadable = (flags & unreadableBit) != 0;
    if (r.name.size() > FileNode::maxNameLength || r.size < 0 || r.itemCount < 0 ||
        (!isRoot && !isAcceptableChildName(r.name)))
        throw ScanCacheError::corrupt();
    return r;
}

std::shared_ptr<FileTree> readNodes(Reader& reader, std::uint8_t version, std::string_view rootPath,
                                    DecodeSplit split) {
    auto tree = std::make_shared<FileTree>();
    const std::size_t rootOffset = reader.offset();
    Record rootRecord = readRecord(reader, version, true);
    FileNode* root = makeNodeIn(tree->arena(), rootRecord, rootPath);
    tree->setRoot(root);

    const std::size_t recordBytes = reader.size() - rootOffset;
    unsigned threads = split.threads;
    if (threads == 0)
        threads = recordBytes < parallelFromBytes ? 1 : std::min(parallel::usableCores(), mostDecodeThreads);
    std::vector<Run> runs;
    if (threads > 1 && rootRecord.childCount > 0) {
        std::uint64_t runRecords = split.runRecords;
        if (runRecords == 0) {
            // The shortest record holds a one-byte name.
            const std::uint64_t mostRecords = recordBytes / (4 + 1 + fixedBytes(version));
            runRecords = std::max(leastRunRecords, mostRecords / (threads * runsPerThread));
        }
        runs = cutIntoRuns(reader.data(), rootOffset, version, runRecords);
        decodeRuns(runs, reader.data(), version, threads, *tree);
    }
    Scratch scratch;
    RunCursor cursor{runs.begin(), runs.end()};
    decodeBelow(reader, version, tree->arena(), root, rootRecord.childCount, scratch,
                runs.empty() ? nullptr : &cursor);
    return tree;
}

} // namespace tarvenik::scan_cache
