// Feeds arbitrary bytes to the scan cache reader (the whole-file read and the header read).
// Bad input must end in ScanCacheError or none, never in a crash, a leak or an allocation
// sized by a count from the input. A file that reads must write back and read again as the
// same tree and header, so the writer accepts everything the reader does.
#include "TarvenikCore/ScanCache.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace tarvenik;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkSameTree(const FileNode* a, const FileNode* b) {
    std::vector<std::pair<const FileNode*, const FileNode*>> stack{{a, b}};
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        check(x->name() == y->name() && x->kind() == y->kind() && x->isUnreadable() == y->isUnreadable() &&
              x->size() == y->size() && x->itemCount() == y->itemCount() && x->modified() == y->modified() &&
              x->childCount() == y->childCount() && x->rootPath() == y->rootPath());
        auto xs = x->children();
        auto ys = y->children();
        for (std::size_t i = 0; i < xs.size(); ++i) {
            check(xs[i]->parent() == x && ys[i]->parent() == y);
            stack.push_back({xs[i], ys[i]});
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<ScanSnapshotInfo> header = ScanCache::readInfo(bytes, std::nullopt);
    std::string_view first = bytes.substr(0, ScanCache::headerReadLimit);
    if (header)
        check(ScanCache::readInfo(first, header->path).has_value());
    else
        check(!ScanCache::readInfo(first, "/").has_value());

    // Decoded in runs on several threads, the same bytes give the same tree or fail alike.
    std::optional<ScanCache::Loaded> split;
    try {
        split = ScanCache::readTree(bytes, std::nullopt, 3, 1 + size % 5);
    } catch (const ScanCacheError&) {
    }

    try {
        std::optional<ScanCache::Loaded> loaded = ScanCache::readTree(bytes, std::nullopt, 1, 0);
        check(split.has_value());
        checkSameTree(loaded->root(), split->root());
        check(loaded && header && header->path == loaded->info.path);
        check(header->scannedBytes == loaded->info.scannedBytes);

        std::string again;
        std::error_code ec = ScanCache::write(*loaded->root(), loaded->info, [&](std::string_view chunk) {
            again.append(chunk);
            return true;
        });
        check(!ec);
        std::optional<ScanCache::Loaded> reread = ScanCache::readTree(again, loaded->info.path);
        check(reread && reread->version == ScanCache::writtenVersion && reread->info == loaded->info);
        checkSameTree(loaded->root(), reread->root());
    } catch (const ScanCacheError&) {
        // Rejected as corrupt: the expected outcome for most inputs.
        check(!split.has_value());
    }
    return 0;
}
