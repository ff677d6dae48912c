// tarvenik-bench guide PATH [--home H]
// Walks PATH with the disk scanner, then prints one JSON line for every folder in pre-order:
// "path" and its detailed guide entry's "topic", "role", "owner", "inside" and "share", each
// null where there is none (all five when the folder has no entry). Then one JSON line with
// the counts and timings: "folders", "recognised", "scanSeconds", "guideSeconds",
// "peakRssBytes".
#include "Bench.h"

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/FolderGuide.h"
#include "TarvenikCore/Platform/AppPaths.h"

#include <cstdio>
#include <string>

namespace {

int guideCommand(const bench::Args& args) {
    using namespace tarvenik;
    if (args.positional.size() != 1)
        return args.refuse("expected one PATH");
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
    forEachPreOrder(tree->root(), [&](FileNode* node) {
        if (node->kind() != FileNode::Kind::directory)
            return true;
        ++folders;
        bench::JsonLine line;
        line.name("path", node->path());
        if (auto entry = FolderGuide::entry(*node, home, true)) {
            ++recognised;
            line.text("topic", rawValue(entry->topic))
                .text("role", rawValue(entry->role()))
                .name("owner", entry->owner)
                .name("inside", entry->inside)
                .integer("share", entry->share);
        } else {
            line.null("topic").null("role").null("owner").null("inside").null("share");
        }
        line.print();
        return true;
    });
    double guideSeconds = bench::secondsSince(start);

    bench::JsonLine()
        .integer("folders", folders)
        .integer("recognised", recognised)
        .fixed("scanSeconds", scanSeconds, 6)
        .fixed("guideSeconds", guideSeconds, 6)
        .integer("peakRssBytes", bench::peakRssBytes())
        .print();
    return 0;
}

const bench::Registration registration("guide", "guide PATH [--home H]", {"home"}, {}, guideCommand);

} // namespace
