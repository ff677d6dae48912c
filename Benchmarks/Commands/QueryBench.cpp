// tarvenik-bench querybench [--nodes 2000000] [--seed 1] [--repeat 5]
// In-memory timings of the tree queries on synthetic trees: the search with an ASCII needle
// and with only a kind, the comparison of two trees that differ in 1 % of their folders, and
// the layout of the root at the model's depth and angle. Prints first the summary ("command",
// "nodes", "measures", "seconds" for the whole command, "peakRssBytes"), then one JSON line per
// measurement; each is the best of --repeat runs, with the median beside it. --nodes 1 to a
// billion, --repeat 1 to 1,000.
#include "Bench.h"

#include "TarvenikCore/FileKind.h"
#include "TarvenikCore/ScanComparison.h"
#include "TarvenikCore/SunburstLayout.h"
#include "TarvenikCore/TreeSearch.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tarvenik;

// A copy whose nodes sit in memory in pre-order, as a walk or a cache load leaves them
// (the breadth-first build above would flatter sibling-by-sibling passes).
std::shared_ptr<FileTree> copiedInPreOrder(const FileTree& source) {
    auto copy = std::make_shared<FileTree>();
    struct Frame {
        const FileNode* from;
        FileNode* to;
        std::size_t next = 0;
        std::vector<FileNode*> children;
    };
    auto clone = [&](const FileNode* n) {
        FileNode* c = copy->makeNode(n->name(), n->kind(), n->size(), n->itemCount(), n->rootPath());
        c->setModified(n->modified());
        return c;
    };
    std::vector<Frame> stack;
    stack.push_back({source.root(), clone(source.root()), 0, {}});
    copy->setRoot(stack.back().to);
    while (!stack.empty()) {
        Frame& top = stack.back();
        auto kids = top.from->children();
        if (top.next == kids.size()) {
            copy->setChildren(top.to, top.children);
            stack.pop_back();
            continue;
        }
        const FileNode* child = kids[top.next++];
        FileNode* made = clone(child);
        top.children.push_back(made);
        if (child->childCount() > 0)
            stack.push_back({child, made, 0, {}}); // `top` may dangle from here on
    }
    return copy;
}

struct Generated {
    std::shared_ptr<FileTree> tree;
    std::size_t nodes = 0;
    std::size_t folders = 0;
    std::size_t changedFolders = 0;
};

// A deterministic tree of about `nodeCount` nodes: folders breadth-first with a fan-out of
// 2 to 41, one entry in six a folder down to depth 10, files of 512 B to 32 KiB with common
// extensions, some package and developer folders and 1 % non-ASCII names. With
// `changeEveryHundredth`, every hundredth folder is 4 KiB larger (one of its files, or its
// own size): the same seed gives the same tree otherwise.
Generated generate(std::size_t nodeCount, std::uint64_t seed, bool changeEveryHundredth) {
    static constexpr std::array<const char*, 12> extensions{".txt",  ".jpg", ".png", ".mp4", ".pdf", ".swift",
                                                            ".json", ".o",   ".h",   ".zip", "",     ".log"};
    static constexpr std::array<const char*, 8> stems{"report", "IMG_",  "notes", "data",
                                                      "index",  "cache", "Build", "photo"};
    Generated out;
    out.tree = std::make_shared<FileTree>();
    FileTree& tree = *out.tree;
    std::mt19937_64 rng(seed);
    FileNode* root = tree.makeNode("bench", FileNode::Kind::directory, 4096, 0, std::string_view("/bench"));
    tree.setRoot(root);
    struct Folder {
        FileNode* node;
        int depth;
    };
    std::vector<Folder> folders{{root, 0}};
    std::size_t made = 1;
    std::vector<FileNode*> children;
    std::string name;
    for (std::size_t next = 0; next < folders.size() && made < nodeCount; ++next) {
        const Folder folder = folders[next];
        const std::size_t fanout = 2 + rng() % 40;
        children.clear();
        for (std::size_t i = 0; i < fanout && made < nodeCount; ++i, ++made) {
            const bool isFolder = folder.depth < 10 && rng() % 6 == 0;
            name.clear();
            if (isFolder) {
                if (made % 211 == 0)
                    name = "node_modules";
                else if (made % 307 == 0)
                    name = "Library" + std::to_string(made) + ".photoslibrary";
                else
                    name = "dir" + std::to_string(made);
                FileNode* node = tree.makeNode(name, FileNode::Kind::directory, 4096, 0);
                children.push_back(node);
                folders.push_back({node, folder.depth + 1});
                continue;
            }
            if (made % 100 == 0)
                name = "r\xc3\xa9sum\xc3\xa9-";
            else
                name = stems[rng() % stems.size()];
            name += std::to_string(made);
            name += extensions[rng() % extensions.size()];
            std::int64_t size = 512 * static_cast<std::int64_t>(1 + rng() % 64);
            children.push_back(tree.makeNode(name, FileNode::Kind::file, size, 1));
        }
        tree.setChildren(folder.node, children);
    }
    // One folder in a hundred changes: one of its files, or its own size when it holds none.
    for (std::size_t i = 7; i < folders.size(); i += 100) {
        FileNode* folder = folders[i].node;
        auto kids = folder->children();
        auto file =
            std::find_if(kids.begin(), kids.end(), [](const FileNode* c) { return !c->isDirectory(); });
        ++out.changedFolders;
        if (!changeEveryHundredth)
            continue;
        if (file != kids.end())
            (*file)->setSize((*file)->size() + 4096);
        else
            folder->setSize(folder->size() + 4096);
    }
    // Children come after their parents in `folders`: finalizing backwards sums bottom-up.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        it->node->finalize();
    out.nodes = made;
    out.folders = folders.size();
    out.tree = copiedInPreOrder(*out.tree);
    return out;
}

struct Timing {
    double best = 0;
    double median = 0;
};

Timing timeIt(int repeat, const std::function<void()>& run) {
    std::vector<double> seconds;
    for (int i = 0; i < repeat; ++i) {
        std::int64_t start = bench::nowNanos();
        run();
        seconds.push_back(bench::secondsSince(start));
    }
    std::sort(seconds.begin(), seconds.end());
    return {seconds.front(), seconds[seconds.size() / 2]};
}

// The nodes a search without a minimum size visits: everything below the root except the
// contents of kind-bearing folders.
std::size_t searchVisits(const FileNode* root) {
    std::size_t visits = 0;
    std::vector<const FileNode*> stack(root->children().begin(), root->children().end());
    while (!stack.empty()) {
        const FileNode* n = stack.back();
        stack.pop_back();
        ++visits;
        if (n->isDirectory() && !FileKind::of(*n))
            stack.insert(stack.end(), n->children().begin(), n->children().end());
    }
    return visits;
}

// printf's formatting into a string.
template <typename... Values> std::string format(const char* pattern, Values... values) {
    const int size = std::snprintf(nullptr, 0, pattern, values...);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, values...);
    return text;
}

std::string searchLine(const char* label, const SearchQuery& query, const FileNode* root, int repeat) {
    std::size_t results = 0;
    Timing t = timeIt(repeat, [&] {
        auto found = TreeSearch::run(query, root, 300, [] { return false; });
        results = found ? found->size() : 0;
    });
    const double visits = static_cast<double>(searchVisits(root));
    return format(
        "{\"measure\": \"%s\", \"results\": %zu, \"visited\": %.0f, \"seconds\": %.6f, \"medianSeconds\": "
        "%.6f, \"nodesPerSecond\": %.0f}\n",
        label, results, visits, t.best, t.median, visits / t.best);
}

int runQueryBench(std::size_t nodes, std::uint64_t seed, int repeat) {
    // The summary comes first: the measurements wait for it.
    std::vector<std::string> measures;

    std::int64_t start = bench::nowNanos();
    Generated current = generate(nodes, seed, true);
    Generated previous = generate(nodes, seed, false);
    measures.push_back(
        format("{\"measure\": \"generate\", \"nodes\": %zu, \"folders\": %zu, \"changedFolders\": %zu, "
               "\"seconds\": %.6f}\n",
               current.nodes, current.folders, current.changedFolders, bench::secondsSince(start)));
    FileNode* root = current.tree->root();

    measures.push_back(
        searchLine("search-ascii-needle", SearchQuery{"report", 0, std::nullopt}, root, repeat));
    measures.push_back(searchLine("search-kind-only", SearchQuery{"", 0, FileKind::images}, root, repeat));
    measures.push_back(searchLine("search-non-ascii-needle",
                                  SearchQuery{"R\xc3\xa9sum\xc3\xa9", 0, std::nullopt}, root, repeat));

    std::size_t entries = 0;
    Timing compare = timeIt(repeat, [&] {
        auto c = ScanComparison::compare(root, previous.tree->root(), ScanComparison::Date{},
                                         [] { return false; });
        entries = c ? c->previous().size() : 0;
    });
    measures.push_back(
        format("{\"measure\": \"compare\", \"entries\": %zu, \"seconds\": %.6f, \"medianSeconds\": %.6f}\n",
               entries, compare.best, compare.median));

    std::size_t segments = 0;
    Timing layout = timeIt(repeat, [&] { segments = SunburstLayout::segments(root, 6, 0.006).size(); });
    measures.push_back(format(
        "{\"measure\": \"layout-root\", \"segments\": %zu, \"seconds\": %.6f, \"medianSeconds\": %.6f}\n",
        segments, layout.best, layout.median));

    // The widest folder of the tree laid out as the open folder.
    FileNode* widest = root;
    forEachPreOrder(root, [&](FileNode* n) {
        if (n->childCount() > widest->childCount())
            widest = n;
        return true;
    });
    Timing wide = timeIt(repeat, [&] { segments = SunburstLayout::segments(widest, 6, 0.006).size(); });
    measures.push_back(
        format("{\"measure\": \"layout-widest\", \"children\": %u, \"segments\": %zu, \"seconds\": %.6f, "
               "\"medianSeconds\": %.6f}\n",
               widest->childCount(), segments, wide.best, wide.median));
    // One folder of a million files: the most a single open folder asks of the layout.
    {
        FileTree wideTree;
        FileNode* folder =
            wideTree.makeNode("wide", FileNode::Kind::directory, 4096, 0, std::string_view("/wide"));
        std::vector<FileNode*> files;
        std::mt19937_64 rng(seed);
        for (int i = 0; i < 1'000'000; ++i)
            files.push_back(wideTree.makeNode("f" + std::to_string(i), FileNode::Kind::file,
                                              512 * static_cast<std::int64_t>(1 + rng() % 4096), 1));
        wideTree.setChildren(folder, files);
        folder->finalize();
        Timing million =
            timeIt(repeat, [&] { segments = SunburstLayout::segments(folder, 6, 0.006).size(); });
        measures.push_back(
            format("{\"measure\": \"layout-million-children\", \"segments\": %zu, \"seconds\": %.6f, "
                   "\"medianSeconds\": %.6f}\n",
                   segments, million.best, million.median));
    }
    bench::summaryLine("querybench")
        .integer("nodes", static_cast<std::int64_t>(current.nodes))
        .integer("measures", static_cast<std::int64_t>(measures.size()))
        .fixed("seconds", bench::secondsSince(start), 6)
        .integer("peakRssBytes", bench::peakRssBytes())
        .print();
    for (const std::string& line : measures)
        std::fputs(line.c_str(), stdout);
    return 0;
}

int queryBench(const bench::Args& args) {
    return bench::runSynthetic(args, runQueryBench);
}

const bench::Registration registration("querybench", "querybench [--nodes 2000000] [--seed 1] [--repeat 5]",
                                       {"nodes", "seed", "repeat"}, {}, queryBench);

} // namespace
