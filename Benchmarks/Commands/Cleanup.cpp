// tarvenik-bench cleanup PATH [--home H] [--rules FILE] [--minimum-size N]
//   Scans PATH and prints the merged cleanup suggestions as JSON lines: first the summary
//   ("command", "categories", "items", "seconds" for the scan and the suggestions,
//   "peakRssBytes"), also when there is nothing to suggest; then per category one with
//   "category" (its id), "totalSize" and "items" (the count), then per item one with
//   "category", "size" and "path". Rules come from FILE in the rule file's format; the user's
//   home folder (a home wherever it lies, and where "~" of the rules points) from H, by default
//   as the program finds it: $HOME, else the password database. A rule file that cannot be
//   read or decoded ends with status 1.
// tarvenik-bench cleanupbench [--nodes 2000000] [--seed 1] [--repeat 5]
//   In-memory timings on a synthetic home folder with realistic names (projects with
//   node_modules, build outputs and virtual environments, Library caches and logs, downloads,
//   documents, media): a plain explicit-stack traversal that reads every name, the built-in
//   suggestions, the rule suggestions with five rules, and the merged list. One JSON line with
//   the best of --repeat runs of each and the ratios to the traversal, "seconds" (the whole
//   command) and "peakRssBytes".
#include "Bench.h"

#include "TarvenikCore/CleanupAdvisor.h"
#include "TarvenikCore/CleanupRules.h"
#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/AtomicFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tarvenik;

// ---- cleanup PATH --------------------------------------------------------------------------

int cleanupCommand(const bench::Args& args) {
    if (args.positional.size() != 1)
        return args.refuse("expected one PATH");
    // The default stays in force unless the option is given; 0 is accepted as a minimum.
    std::int64_t minimumSize = CleanupAdvisor::defaultMinimumSize;
    if (int refused = args.integer("minimum-size", std::int64_t{0}, std::numeric_limits<std::int64_t>::max(),
                                   minimumSize))
        return refused;
    // The clock starts before the rule file is read, so the reported seconds include reading and
    // decoding it as well as the scan.
    std::int64_t start = bench::nowNanos();
    std::vector<CleanupRule> rules;
    // Without the option the rule list stays empty and is passed on that way. A file that fails to
    // read or decode ends the command before the scan begins.
    if (auto file = args.get("rules")) {
        std::string bytes;
        if (std::error_code ec = readRegularFile(*file, bytes)) {
            std::fprintf(stderr, "cleanup: cannot read “%s”: %s\n", bench::escapeBytes(*file).c_str(),
                         ec.message().c_str());
            return 1;
        }
        auto list = CleanupRuleList::decode(bytes);
        if (!list) {
            std::fprintf(stderr, "cleanup: “%s” is not a rule file\n", bench::escapeBytes(*file).c_str());
            return 1;
        }
        rules = std::move(list->rules);
    }
    const std::string home = args.getOr("home", paths::homeFolder());
    const std::string& path = args.positional[0];
    std::shared_ptr<FileTree> tree = bench::scanOrReport(path);
    if (!tree)
        return 1;
    // The stop check always answers false, as nothing here can cancel the work. The result is
    // still tested for null before it is used.
    auto categories = CleanupAdvisor::suggestions(tree->root(), rules, minimumSize, home,
                                                  CleanupAdvisor::Clock::now(), [] { return false; });
    if (!categories) {
        std::fprintf(stderr, "cleanup: interrupted\n");
        return 1;
    }
    // The items are totalled in a separate pass because the summary must be the first line
    // printed, ahead of the categories it counts.
    std::int64_t items = 0;
    for (const CleanupCategory& category : *categories)
        items += static_cast<std::int64_t>(category.items.size());
    bench::summaryLine("cleanup")
        .integer("categories", static_cast<std::int64_t>(categories->size()))
        .integer("items", items)
        .fixed("seconds", bench::secondsSince(start), 6)
        .integer("peakRssBytes", bench::peakRssBytes())
        .print();
    // The items are pointers to nodes of the scanned tree, so the tree has to stay alive until the
    // last line is printed.
    for (const CleanupCategory& category : *categories) {
        const std::string id = category.id();
        bench::JsonLine()
            .text("category", id)
            .integer("totalSize", category.totalSize)
            .integer("items", static_cast<std::int64_t>(category.items.size()))
            .print();
        for (const FileNode* item : category.items)
            bench::JsonLine()
                .text("category", id)
                .integer("size", item->size())
                .name("path", item->path())
                .print();
    }
    return 0;
}

// ---- cleanupbench --------------------------------------------------------------------------

enum class Theme {
    // A folder being filled carries a theme that picks the names of its files and subfolders.
    // folderFor also picks the child's theme, so the content changes on the way down, as from
    // projects to project to modules.
    home,
    library,
    projects,
    project,
    modules,
    packageDir,
    git,
    venv,
    caches,
    logs,
    derived,
    downloads,
    documents,
    media,
    generic
};

// Builds a synthetic home folder whose nodes sit in memory in pre-order, as a scan leaves
// them, with names that the built-in kinds and typical rules meet.
class HomeGenerator {
public:
    // One seeded generator makes all the choices, so the same node count and seed give the same
    // tree with the same standard library.
    HomeGenerator(std::size_t nodes, std::uint64_t seed) : target_(nodes), rng_(seed) {}

    // The fixed folders are made first to last, each filled before the next begins. That order is
    // what keeps the nodes of a subtree together in memory.
    std::shared_ptr<FileTree> build() {
        tree_ = std::make_shared<FileTree>();
        FileNode* root =
            tree_->makeNode("bench", FileNode::Kind::directory, 4096, 0, std::string_view("/home/bench"));
        tree_->setRoot(root);
        // The root counts as a made node, so the target includes it.
        made_ = 1;
        struct Part {
            const char* path;
            Theme theme;
            // The fraction of the whole target meant for this folder. The ten shares add up to
            // 1.00; with 2,000,000 nodes, Projects gets a budget of 1,000,000.
            double share;
        };
        const Part parts[] = {
            {"Projects", Theme::projects, 0.50},
            {"Library/Caches", Theme::caches, 0.08},
            {"Library/Logs", Theme::logs, 0.02},
            {"Library/Developer/Xcode/DerivedData", Theme::derived, 0.04},
            {"Library/Application Support", Theme::library, 0.06},
            {"Downloads", Theme::downloads, 0.04},
            {"Documents", Theme::documents, 0.12},
            {"Pictures", Theme::media, 0.06},
            {".cache", Theme::caches, 0.04},
            {".npm/_cacache", Theme::caches, 0.04},
        };
        for (const Part& part : parts) {
            FileNode* folder = root;
            std::string_view rest = part.path;
            // The path is walked one component at a time: "Library/Caches" gives "Library", then
            // "Caches". When no slash is left, the whole rest is the name and the loop ends.
            while (!rest.empty()) {
                auto slash = rest.find('/');
                std::string_view name = rest.substr(0, slash);
                folder = childFolder(folder, name);
                rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            }
            // The conversion truncates, so a small target can give a part no nodes beyond its own
            // folders. With a target of 1 the fourteen fixed folders are still made, giving 15
            // nodes.
            fill(folder, part.theme, static_cast<std::size_t>(part.share * static_cast<double>(target_)));
        }
        // A fill may run out of children before its budget is spent, so the shortfall is collected
        // in one extra folder. The total can still end below the target.
        if (made_ < target_)
            fill(childFolder(root, "More"), Theme::generic, target_ - made_);
        // This waits until the last node is attached, so that it works on the complete tree.
        finalizeAll(root);
        return tree_;
    }

private:
    // Reuses a folder of that name, so the parts below Library share one parent. The linear search
    // suits the few fixed folders; fill creates its folders directly, so siblings there may share
    // a name.
    FileNode* childFolder(FileNode* parent, std::string_view name) {
        for (FileNode* child : parent->children())
            if (child->name() == name)
                return child;
        FileNode* node = tree_->makeNode(name, FileNode::Kind::directory, 4096, 0);
        node->setModified(modified());
        tree_->appendChild(parent, node);
        ++made_;
        return node;
    }

    void addFile(FileNode* parent, const std::string& name, std::int64_t size) {
        FileNode* node = tree_->makeNode(name, FileNode::Kind::file, size, 1);
        node->setModified(modified());
        tree_->appendChild(parent, node);
        ++made_;
    }

    // The values run from 1,600,000,000 to 1,719,999,999, just below the fixed current time of
    // 1,720,000,000 in runCleanupBench, so no node lies in the future.
    std::int64_t modified() { return 1'600'000'000 + static_cast<std::int64_t>(rng_() % 120'000'000); }
    // Returns an index from 0 to n - 1; n must not be zero, as it is the divisor.
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }
    // True for the remainders below the percentage: 22 accepts 0 to 21 out of 100.
    bool chance(unsigned percent) { return rng_() % 100 < percent; }
    // Log-uniform between 100 bytes and `max`.
    std::int64_t fileSize(double max = 2e7) {
        // The draw is even over the logarithms, so small files are common and large ones rare.
        // With the default maximum, half the files fall below about 44,700 bytes, the square root
        // of 100 times 20,000,000. The maximum must exceed 100.
        std::uniform_real_distribution<double> d(std::log(100.0), std::log(max));
        return static_cast<std::int64_t>(std::exp(d(rng_)));
    }
    std::string numbered(const char* stem, const char* extension) {
        // The count of nodes made so far grows with each new node, so names with the same stem do
        // not repeat. With 17 nodes made, the stem "project" gives "project-17".
        return std::string(stem) + "-" + std::to_string(made_) + extension;
    }

    // A child folder's name and theme for a folder of `theme`.
    std::pair<std::string, Theme> folderFor(Theme theme) {
        static const char* const generic[] = {"src",  "lib",     "assets", "test",
                                              "docs", "include", "data",   "old"};
        switch (theme) {
        case Theme::projects:
            return {numbered("project", ""), Theme::project};
        case Theme::project: {
            // Each of the twelve names is equally likely. Those that lead back to the project
            // theme let source folders nest, while the others switch to different content.
            static const std::pair<const char*, Theme> names[] = {{"node_modules", Theme::modules},
                                                                  {"build", Theme::generic},
                                                                  {"target", Theme::generic},
                                                                  {".git", Theme::git},
                                                                  {"venv", Theme::venv},
                                                                  {"dist", Theme::generic},
                                                                  {".next", Theme::generic},
                                                                  {"src", Theme::project},
                                                                  {"lib", Theme::project},
                                                                  {"test", Theme::project},
                                                                  {"assets", Theme::media},
                                                                  {"docs", Theme::documents}};
            auto [name, next] = names[pick(std::size(names))];
            return {name, next};
        }
        case Theme::modules:
            return {numbered("pkg", ""), Theme::packageDir};
        case Theme::packageDir:
            return {chance(20) ? "node_modules" : generic[pick(std::size(generic))],
                    chance(20) ? Theme::modules : Theme::packageDir};
        case Theme::git:
            return {chance(50) ? "objects" : numbered("", ""), Theme::git};
        case Theme::caches:
            return {numbered("com.vendor.app", ""), Theme::generic};
        case Theme::derived:
            return {numbered("App", ""), Theme::project};
        case Theme::library:
            return {numbered("Vendor App", ""), Theme::generic};
        case Theme::media:
            return {numbered("Album", ""), Theme::media};
        case Theme::documents:
            return {numbered("Folder", ""), Theme::documents};
        default:
            // Themes without a case of their own, such as venv, logs and downloads, pass on to
            // their subfolders unchanged.
            return {generic[pick(std::size(generic))], theme == Theme::home ? Theme::generic : theme};
        }
    }

    std::string fileFor(Theme theme) {
        switch (theme) {
        case Theme::project:
        case Theme::packageDir: {
            static const char* const ext[] = {".js",   ".ts",  ".json", ".rs",   ".py",   ".md",   ".cpp",
                                              ".h",    ".png", ".svg",  ".css",  ".html", ".yml",  ".txt",
                                              ".lock", ".sh",  ".go",   ".java", ".kt",   ".swift"};
            // About 3 in 100 files here are project manifests, split evenly between the two names.
            if (chance(3))
                return chance(50) ? "package.json" : "Cargo.toml";
            // Of the remaining files 2 in 100 are logs, so the log rule finds matches scattered
            // through the projects and not only in the log folder.
            return numbered("file", chance(2) ? ".log" : ext[pick(std::size(ext))]);
        }
        case Theme::venv:
            return chance(30) ? "pyvenv.cfg" : numbered("module", ".py");
        case Theme::git:
            return numbered("", "");
        case Theme::caches:
            // The second chance applies only to the 40 percent left by the first: 60 percent have
            // no extension, 30 percent are .db and 10 percent .tmp.
            return numbered("cache", chance(60) ? "" : chance(75) ? ".db" : ".tmp");
        case Theme::logs:
            return numbered("app", ".log");
        case Theme::downloads: {
            static const char* const ext[] = {".dmg", ".zip", ".pdf", ".pkg", ".iso", ".mp4", ".tar.gz"};
            return numbered("Download", ext[pick(std::size(ext))]);
        }
        case Theme::documents: {
            static const char* const ext[] = {".pdf", ".docx", ".txt", ".xlsx", ".pages", ".key", ".csv"};
            // The few .bak files give the backup rule something to match among ordinary documents.
            return numbered("Document", chance(3) ? ".bak" : ext[pick(std::size(ext))]);
        }
        case Theme::media: {
            static const char* const ext[] = {".jpg", ".HEIC", ".png", ".mov", ".MP4"};
            return numbered("IMG", ext[pick(std::size(ext))]);
        }
        default: {
            static const char* const ext[] = {".dat",  ".bin", ".txt",   ".o",
                                              ".json", ".xml", ".plist", ".cfg"};
            // The second 3 percent is taken from the remaining 97, so about 2.9 percent of the
            // files end in .tmp.
            return numbered("item", chance(3) ? ".old" : chance(3) ? ".tmp" : ext[pick(std::size(ext))]);
        }
        }
    }

    // Fills `top` with about `budget` nodes, depth first, so nodes are allocated in pre-order.
    void fill(FileNode* top, Theme topTheme, std::size_t budget) {
        // One open folder on the path from the top to the place being filled. The last frame is
        // the deepest and gets the next node.
        struct Frame {
            FileNode* folder;
            Theme theme;
            // Nodes that may still be made below this folder, at whatever depth.
            std::size_t budget;
            // Direct children still to be made; the folder is finished when either this or the
            // budget reaches zero.
            std::size_t childrenLeft;
            int depth;
        };
        std::vector<Frame> stack{{top, topTheme, budget, 1 + pick(60), 0}};
        while (!stack.empty() && made_ < target_) {
            // This reference points into the vector, so it must not be used after the push_back at
            // the end of the loop, which may move the frames.
            Frame& frame = stack.back();
            if (frame.budget == 0 || frame.childrenLeft == 0) {
                // Whatever budget the finished folder did not spend is dropped with its frame;
                // build gives the overall shortfall to the "More" folder.
                stack.pop_back();
                continue;
            }
            --frame.childrenLeft;
            --frame.budget;
            // A child becomes a folder in 22 of 100 cases, and also when it is the last one, so
            // that the remaining budget has somewhere to go. The depth limit and the need for more
            // than 4 nodes override both.
            bool folder = frame.depth < 14 && frame.budget > 4 && (chance(22) || frame.childrenLeft == 0);
            if (!folder) {
                // The size is drawn before the call because the order in which arguments are
                // evaluated is unspecified, and the draws must keep a fixed order. Media files
                // reach 300,000,000 bytes, so some exceed the minimum of the video rule.
                std::int64_t size = fileSize(frame.theme == Theme::media ? 3e8 : 2e7);
                addFile(frame.folder, fileFor(frame.theme), size);
                continue;
            }
            auto [name, theme] = folderFor(frame.theme);
            FileNode* child = tree_->makeNode(name, FileNode::Kind::directory, 4096, 0);
            child->setModified(modified());
            tree_->appendChild(frame.folder, child);
            ++made_;
            // The last child inherits the entire budget; an earlier one gets from 5 to just under
            // 55 percent. With 1,000 nodes left and a draw of 400, the factor is 0.25 and the
            // share 250.
            std::size_t share = frame.childrenLeft == 0
                                    ? frame.budget
                                    : static_cast<std::size_t>(static_cast<double>(frame.budget) *
                                                               (0.05 + 0.5 * (rng_() % 1000) / 1000.0));
            // The share leaves the parent before the child starts, so the same nodes cannot be
            // spent twice.
            frame.budget -= share;
            // Package collections are made wider than other folders, with up to 40 children
            // instead of 24.
            std::size_t fanout = theme == Theme::projects || theme == Theme::modules ? 40 : 24;
            stack.push_back({child, theme, share, 1 + pick(fanout), frame.depth + 1});
            // Keep the budget flowing: a folder that stops early hands the rest back up.
        }
    }

    std::size_t target_;
    // Counts the root and each node added. It decides when filling stops and also supplies the
    // numbers in generated names, so it must rise with each node made.
    std::size_t made_ = 0;
    // Shared by all choices, so one additional draw changes the names, sizes and shape of
    // everything generated after it.
    std::mt19937_64 rng_;
    // Ownership is shared with the caller of build, so the tree outlives the generator.
    std::shared_ptr<FileTree> tree_;
};

// The yardstick: visit every node once with an explicit stack and read its name (every
// byte) and kind.
std::uint64_t plainTraversal(const FileNode* root) {
    // The sum depends on each byte read, which keeps the compiler from dropping the loop as long
    // as the caller uses the result.
    std::uint64_t sum = 0;
    std::vector<const FileNode*> stack{root};
    while (!stack.empty()) {
        const FileNode* node = stack.back();
        stack.pop_back();
        for (char c : node->name())
            sum += static_cast<unsigned char>(c);
        sum += static_cast<std::uint64_t>(node->kind());
        auto kids = node->children();
        // Pushing in reverse visits the nodes in pre-order, the order in which fill allocated
        // them, so the yardstick moves mostly forward through memory.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
    return sum;
}

// Lighter still: only each name's length and last byte.
std::uint64_t skimmingTraversal(const FileNode* root) {
    std::uint64_t sum = 0;
    std::vector<const FileNode*> stack{root};
    while (!stack.empty()) {
        const FileNode* node = stack.back();
        stack.pop_back();
        std::string_view name = node->name();
        // The length test comes first because back() must not be called on an empty name.
        sum += name.size() + (name.empty() ? 0 : static_cast<unsigned char>(name.back())) +
               static_cast<std::uint64_t>(node->kind());
        auto kids = node->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
    return sum;
}

std::vector<CleanupRule> benchRules() {
    auto make = [](const char* name, const char* pattern, CleanupRule::Target target, const char* folder,
                   std::int64_t minimumSize, std::int64_t olderThanDays) {
        return CleanupRule(Uuid::random(), name, pattern, target, folder, minimumSize, olderThanDays, true);
    };
    using T = CleanupRule::Target;
    // The rules are chosen to meet generated names: .log and .tmp files, the Downloads folder,
    // videos, build and dist folders, and .bak and .old files. They differ in target, folder,
    // minimum size and age, so each kind of condition is exercised.
    return {
        make("Logs and temporary files", "*.log, *.tmp", T::any, "", 0, 0),
        make("Old downloads", "*", T::files, "~/Downloads", 0, 30),
        make("Large videos", "*.mov; *.mp4", T::files, "", 100'000'000, 0),
        make("Build folders", "build, dist, out", T::folders, "", 0, 0),
        make("Backups", "*.bak, *~, *.old", T::any, "", 1'000'000, 0),
    };
}

// The fastest run is the one least disturbed by other activity on the machine. Results that the
// work creates and destroys inside its own call are included in the time.
template <typename Work> double bestOf(int repeat, Work&& work) {
    // Larger than a real measurement, so the first run replaces it; this needs at least one
    // repeat, which the option's range ensures.
    double best = 1e300;
    for (int i = 0; i < repeat; ++i) {
        std::int64_t start = bench::nowNanos();
        work();
        best = std::min(best, bench::secondsSince(start));
    }
    return best;
}

int runCleanupBench(std::size_t nodes, std::uint64_t seed, int repeat) {
    std::int64_t buildStart = bench::nowNanos();
    auto tree = HomeGenerator(nodes, seed).build();
    double buildSeconds = bench::secondsSince(buildStart);
    FileNode* root = tree->root();
    // Must equal the path given to the root in HomeGenerator::build, or the home-relative rule
    // folder "~/Downloads" would point outside the tree.
    const std::string home = "/home/bench";
    // A fixed time instead of the clock keeps the ages of the generated files, and so the matches
    // of the 30-day rule, the same from run to run.
    const auto now = CleanupAdvisor::Clock::from_time_t(1'720'000'000);
    const auto rules = benchRules();
    StopCheck stop = [] { return false; };

    // The nodes are counted afresh because the generator may end below or above the requested
    // number. The walk is outside the timings.
    std::size_t counted = 0;
    forEachPreOrder(root, [&](FileNode*) { return ++counted, true; });
    // Collects the sums of both traversals over all repeats and is printed at the end, which makes
    // their work observable. It therefore changes with the number of repeats.
    std::uint64_t checksum = 0;
    double traversal = bestOf(repeat, [&] { checksum += plainTraversal(root); });
    double skimming = bestOf(repeat, [&] { checksum += skimmingTraversal(root); });
    std::size_t builtInCategories = 0, builtInItems = 0, ruleCategories = 0, ruleItems = 0,
                mergedCategories = 0;
    double builtIn = bestOf(repeat, [&] {
        auto result = CleanupAdvisor::suggestions(root, CleanupAdvisor::defaultMinimumSize, home, stop);
        builtInCategories = result->size();
        // Reset in each run, so the figure printed describes one run and not the total of all
        // repeats.
        builtInItems = 0;
        for (const auto& c : *result)
            builtInItems += c.items.size();
    });
    double byRules = bestOf(repeat, [&] {
        auto result = CleanupAdvisor::ruleSuggestions(root, rules, home, now, stop);
        ruleCategories = result->size();
        ruleItems = 0;
        for (const auto& c : *result)
            ruleItems += c.items.size();
    });
    double merged = bestOf(repeat, [&] {
        // Takes both the rules and the minimum size, so this one call is timed against the two
        // separate ones above.
        auto result =
            CleanupAdvisor::suggestions(root, rules, CleanupAdvisor::defaultMinimumSize, home, now, stop);
        mergedCategories = result->size();
    });
    // The ratios divide by the full traversal and not the skimming one: 0.30 seconds against 0.10
    // gives 3.000. "seconds" runs from before the build, so it covers building and all repeats,
    // while the other times are single best runs.
    std::printf(
        "{\"command\": \"cleanupbench\", \"nodes\": %zu, \"seconds\": %.6f, \"buildSeconds\": %.3f, "
        "\"traversal\": %.6f, "
        "\"skimmingTraversal\": %.6f, \"suggestions\": %.6f, \"ruleSuggestions\": %.6f, \"merged\": %.6f, "
        "\"suggestionsRatio\": %.3f, \"ruleSuggestionsRatio\": %.3f, \"mergedRatio\": %.3f, "
        "\"builtInCategories\": %zu, \"builtInItems\": %zu, \"ruleCategories\": %zu, \"ruleItems\": %zu, "
        "\"mergedCategories\": %zu, \"peakRssBytes\": %lld, \"checksum\": %llu}\n",
        counted, bench::secondsSince(buildStart), buildSeconds, traversal, skimming, builtIn, byRules, merged,
        builtIn / traversal, byRules / traversal, merged / traversal, builtInCategories, builtInItems,
        ruleCategories, ruleItems, mergedCategories, static_cast<long long>(bench::peakRssBytes()),
        static_cast<unsigned long long>(checksum % 1000));
    return 0;
}

int cleanupBenchCommand(const bench::Args& args) {
    // runSynthetic reads the options and handles running out of memory, so runCleanupBench
    // receives values already checked against their ranges.
    return bench::runSynthetic(args, runCleanupBench);
}

const bench::Registration cleanupRegistration("cleanup",
                                              "cleanup PATH [--home H] [--rules FILE] [--minimum-size N]",
                                              {"home", "rules", "minimum-size"}, {}, cleanupCommand);
// These names must include those that runSynthetic reads, since parse refuses an option that is
// not listed here before the command is called.
const bench::Registration cleanupBenchRegistration("cleanupbench",
                                                   "cleanupbench [--nodes 2000000] [--seed 1] [--repeat 5]",
                                                   {"nodes", "seed", "repeat"}, {}, cleanupBenchCommand);

} // namespace
