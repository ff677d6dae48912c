// The sidebar's lists: a full viewport of list rows and of tree rows repainted, and a folder
// of many children opened in list mode (only the first 1,000 become rows).
#include "UiBench/UiBench.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Platform/Fakes.h"
#include "Tarvenik/Views/Explorer/ChildrenList.h"
#include "Tarvenik/Views/Explorer/TreeList.h"

#include "TarvenikCore/ScanCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace tarvenik;

// Two folders "a" and "b" of `children` files each, under /bench.
std::shared_ptr<FileTree> benchTree(int children) {
    auto tree = std::make_shared<FileTree>();
    FileNode* root = tree->makeNode("bench", FileNode::Kind::directory, 0, 0, "/bench");
    tree->setRoot(root);
    for (const char* name : {"a", "b"}) {
        FileNode* folder = tree->makeNode(name, FileNode::Kind::directory, 0, 0);
        tree->appendChild(root, folder);
        // The sizes do not follow the names: file-0 has 1,000,000, file-1 has 1,007,919, and
        // file-13 has 1,002,947, because 13 × 7919 = 102,947 wraps at 100,000.
        for (int i = 0; i < children; ++i)
            tree->appendChild(folder,
                              tree->makeNode("file-" + std::to_string(i) + ".dat", FileNode::Kind::file,
                                             1'000'000 + (i * 7919) % 100'000, 1));
    }
    // Runs after the last append: the folders were made with zeros and got their children only
    // afterwards.
    finalizeAll(root);
    return tree;
}

// A model on fakes in a temporary home with the tree opened as a stored scan.
struct Bench {
    // Declared first and so destroyed last: the model goes before the platform whose services it
    // was given, and the folder is deleted from disk after both.
    QTemporaryDir dir;
    FakePlatform platform;
    std::unique_ptr<AppModel> model;

    explicit Bench(const std::shared_ptr<FileTree>& tree) {
        // The paths are set and the folders made before the model is built from the platform's
        // services.
        platform.folders.home = dir.path().toStdString() + "/home";
        platform.folders.data = dir.path().toStdString() + "/data";
        QDir().mkpath(QString::fromStdString(platform.folders.home));
        QDir().mkpath(QString::fromStdString(platform.folders.data));
        model = std::make_unique<AppModel>(platform.services());
        if (std::error_code failed = ScanCache::save(
                *tree->root(), ScanSnapshotInfo("/bench", "bench", 2000.0, std::nullopt, false, 0))) {
            std::fprintf(stderr, "could not store the tree: %s\n", failed.message().c_str());
            std::exit(1);
        }
        model->open(SavedFolder{"/bench", "bench", true, ScanCache::info("/bench"), std::nullopt});
        // The stored scan arrives through the event loop, so events must be handled here; the wait
        // ends when there is a root and loading is over.
        while (!model->root() || model->isLoadingCache())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        model->waitForBackgroundWork();
        // Delivers what the finished work may have queued for this thread, so that it does not
        // land in a measurement.
        QCoreApplication::processEvents();
    }
    // `name` may be a path below the root: "a/file-3.dat" looks up "/bench/a/file-3.dat".
    FileNode* child(const char* name) const {
        return model->root()->descendant(std::string("/bench/") + name);
    }
};

// The mean time of one repaint. repaint() paints at once, whereas update() calls would be merged
// into one later paint. The first repaint is not timed, so one-off work stays out; `reps` must be
// at least 1, which the commands' ranges ensure.
double repaintMs(QWidget* viewport, int reps) {
    viewport->repaint();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < reps; ++i)
        viewport->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / reps;
}

} // namespace

TARVENIK_UIBENCH(sidebar_paint,
                 "[LIST_ROWS=1000] [TREE_ROWS=500] [REPS=200]: repaint ~30 visible list and tree rows",
                 {{"LIST_ROWS", 1, 10'000'000}, {"TREE_ROWS", 1, 10'000'000}, {"REPS", 1, 1'000'000}}, 0,
                 {}) {
    const int listRows = static_cast<int>(args.number("LIST_ROWS", 1000));
    const int treeRows = static_cast<int>(args.number("TREE_ROWS", 500));
    const int reps = static_cast<int>(args.number("REPS", 200));
    {
        // Each half has a block and a Bench of its own, so the list's model and temporary folder
        // are gone before the tree's are made. The widget is declared after the Bench and
        // destroyed before it.
        Bench bench(benchTree(listRows));
        bench.model->focus(bench.child("a"), false);
        // Gives one of the rows the hovered state, so the repaints include it.
        bench.model->setHovered(bench.child("a/file-3.dat"));
        ChildrenList list(*bench.model, 1000);
        // Room for 30 rows of 43 pixels and 12 pixels over: 1302 in all, and 1302 / 43 gives 30
        // again in whole numbers. The 43 here and in the printed "visible" must change together.
        list.resize(380, 30 * 43 + 12);
        list.show();
        // Handles the events of showing the list before any repaint is timed.
        QCoreApplication::processEvents();
        std::printf(
            "{\"command\":\"sidebar_paint\",\"kind\":\"list\",\"rows\":%d,\"visible\":%d,\"ms\":%.3f}\n",
            list.items()->rowCount(), list.viewport()->height() / 43, repaintMs(list.viewport(), reps));
    }
    {
        Bench bench(benchTree(treeRows));
        bench.model->setSidebarMode(AppModel::SidebarMode::tree);
        bench.model->setExpanded(bench.child("a"), true);
        TreeList tree(*bench.model);
        // The same sum for rows of 27 pixels: 822 in all, and 822 / 27 gives 30.
        tree.resize(380, 30 * 27 + 12);
        tree.show();
        QCoreApplication::processEvents();
        std::printf(
            "{\"command\":\"sidebar_paint\",\"kind\":\"tree\",\"rows\":%d,\"visible\":%d,\"ms\":%.3f}\n",
            tree.items()->rowCount(), tree.viewport()->height() / 27, repaintMs(tree.viewport(), reps));
    }
    // The peak belongs to the whole process, so it is printed once, after both halves.
    std::printf("{\"command\":\"sidebar_paint\",\"peakRssBytes\":%lld}\n", uibench::peakRssBytes());
    return 0;
}

TARVENIK_UIBENCH(sidebar_open, "[CHILDREN=100000] [REPS=20]: open a folder of many children in list mode",
                 {{"CHILDREN", 1, 10'000'000}, {"REPS", 1, 1'000'000}}, 0, {}) {
    const int children = static_cast<int>(args.number("CHILDREN", 100000));
    const int reps = static_cast<int>(args.number("REPS", 20));
    Bench bench(benchTree(children));
    ChildrenList list(*bench.model, 1000);
    list.resize(380, 800);
    list.show();
    QCoreApplication::processEvents();
    double resetMs = 0;
    double openMs = 0;
    for (int i = 0; i < reps; ++i) {
        // Alternates between two folders of equal size (a, b, a, …), so each focus is a real
        // change and the rounds compare.
        FileNode* folder = bench.child(i % 2 ? "b" : "a");
        QElapsedTimer timer;
        timer.start();
        bench.model->focus(folder, false); // the model's own layout, the list's reset
        list.viewport()->repaint();
        openMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // The second time covers the list alone: the same folder is reloaded and painted without a
        // new focus. The gap between the two figures shows what the change of focus adds.
        timer.restart();
        list.reload();
        list.viewport()->repaint();
        resetMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    // Both sums are divided by the rounds. "rows" is what the list really holds, which can be far
    // below "children".
    std::printf("{\"command\":\"sidebar_open\",\"children\":%d,\"rows\":%d,\"listResetAndPaintMs\":%.3f,"
                "\"focusAndPaintMs\":%.3f,\"peakRssBytes\":%lld}\n",
                children, list.items()->rowCount(), resetMs / reps, openMs / reps, uibench::peakRssBytes());
    return 0;
}
