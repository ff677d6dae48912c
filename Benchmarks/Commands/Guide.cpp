// tarvenik-bench guide PATH [--home H]
// Walks PATH with the disk scanner and asks the guide about every folder. Prints first the
// summary: "command", "folders", "recognised", "scanSeconds", "guideSeconds" (the guide alone),
// "peakRssBytes"; then one JSON line for every folder in pre-order: "path" and its detailed
// guide entry's "topic", "role", "owner", "inside" and "share", each null where there is none
// (all five when the folder has no entry).
#include "Bench.h"

#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/FolderGuide.h"
#include "TarvenikCore/Platform/AppPaths.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    std::vector<std::pair<FileNode*, std::optional<FolderGuideEntry>>> folders;
    std::int64_t recognised = 0;
    forEachPreOrder(tree->root(), [&](FileNode* node) {
        if (node->kind() != FileNode::Kind::directory)
            return true;
        folders.emplace_back(node, FolderGuide::entry(*node, home, true));
        recognised += folders.back().second ? 1 : 0;
        return true;
    });
    double guideSeconds = bench::secondsSince(start);

    bench::summaryLine("guide")
        .integer("folders", static_cast<std::int64_t>(folders.size()))
        .integer("recognised", recognised)
        .fixed("scanSeconds", scanSeconds, 6)
        .fixed("guideSeconds", guideSeconds, 6)
        .integer("peakRssBytes", bench::peakRssBytes())
        .print();
    for (const auto& [node, entry] : folders) {
        bench::JsonLine line;
        line.name("path", node->path());
        if (entry) {
            line.text("topic", rawValue(entry->topic))
                .text("role", rawValue(entry->role()))
                .name("owner", entry->owner)
                .name("inside", entry->inside)
                .integer("share", entry->share);
        } else {
            line.null("topic").null("role").null("owner").null("inside").null("share");
        }
        line.print();
    }
    return 0;
}

const bench::Registration registration("guide", "guide PATH [--home H]", {"home"}, {}, guideCommand);

} // namespace
