// tarvenik-bench guide PATH [--home H]
// Walks PATH with the disk scanner, then prints for every folder in pre-order its path, a tab
// and its detailed guide entry (topic, role, owner, inside, share, tab-separated, empty where
// none) or "-" when it has none. A JSON line with counts and timings goes to stderr.
#include "Bench.h"

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/FolderGuide.h"
#include "TarvenikCore/Platform/AppPaths.h"

#include <cstdio>
#include <string>

namespace {

int guideCommand(const bench::Args& args) {
    using namespace tarvenik;
    if (args.positional.size() != 1) {
        std::fprintf(stderr, "guide: expected one PATH\n");
        return 64;
    }
    const std::string& path = args.positional[0];
    std::string home = args.getOr("home", paths::homeFolder());

    std::int64_t start = bench::nowNanos();
    std::shared_ptr<FileTree> tree = bench::scanOrReport(path, [](const ScanProgress&) {});
    if (!tree)
        return 1;
    double scanSeconds = bench::secondsSince(start);

    start = bench::nowNanos();
    std::int64_t folders = 0;
    std::int64_t recognised = 0;
    std::string line;
    forEachPreOrder(tree->root(), [&](FileNode* node) {
        if (node->kind() != FileNode::Kind::directory)
            return true;
        ++folders;
        line = bench::escapeBytes(node->path());
        line += '\t';
        if (auto entry = FolderGuide::entry(*node, home, true)) {
            ++recognised;
            line += rawValue(entry->topic);
            line += '\t';
            line += rawValue(entry->role());
            line += '\t';
            line += entry->owner ? bench::escapeBytes(*entry->owner) : std::string();
            line += '\t';
            line += entry->inside ? bench::escapeBytes(*entry->inside) : std::string();
            line += '\t';
            line += entry->share ? std::to_string(*entry->share) : std::string();
        } else {
            line += '-';
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        return true;
    });
    double guideSeconds = bench::secondsSince(start);

    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "{\"folders\": %lld, \"recognised\": %lld, \"scanSeconds\": %.6f, \"guideSeconds\": %.6f, "
                  "\"peakRssBytes\": %lld}\n",
                  static_cast<long long>(folders), static_cast<long long>(recognised), scanSeconds,
                  guideSeconds, static_cast<long long>(bench::peakRssBytes()));
    std::fputs(summary, stderr);
    return 0;
}

const bench::Registration registration("guide", "guide PATH [--home H]", {}, guideCommand);

} // namespace
