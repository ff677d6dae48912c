// The whole program's speed: start-up to the first shown window, a stored scan to the chart's
// first paint, and a scan through the program against the bare scanner.
//   startup [--stored N]      start-up with N saved folders that have stored scans
//   openstored [--entries N]  open the stored scan of an N-entry tree (default 1,500,000)
//   scanpaint PATH [--runs N] progress screen to the chart's first paint, against the scanner
#include "UiBench/UiBench.h"

#include "Support/Fixtures.h"
#include "Tarvenik/AppModel.h"
#include "Tarvenik/Platform/PlatformServices.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/TarvenikApp.h"
#include "TarvenikCore/DiskScanner.h"
#include "TarvenikCore/ScanCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using Steady = std::chrono::steady_clock;
// As early as static initialisation allows: the closest this process gets to its own start.
const Steady::time_point processStart = Steady::now();

double msSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// A home of its own: the program's settings, scans and Trash stay out of the user's.
std::string useTemporaryHome() {
    // mkdtemp overwrites the X's in place, so the pattern must be a writable array; afterwards it
    // holds the new folder's name.
    char pattern[] = "/tmp/tarvenik-uibench-XXXXXX";
    const std::string root = ::mkdtemp(pattern) ? pattern : "/tmp/tarvenik-uibench";
    for (const char* sub : {"/home", "/data", "/config", "/runtime"})
        std::filesystem::create_directories(root + sub);
    ::setenv("HOME", (root + "/home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    // XDG asks for a runtime folder that only its owner can use (mode 0700), while
    // create_directories leaves the mode to the umask.
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all);
    return root;
}

// Records the first paint of the first widget of `className` below `top` (or `top` itself).
class FirstPaint : public QObject {
public:
    // The filter sits on the application object, so it also sees the events of widgets created
    // later: the chart need not exist yet. Construct this before the action that causes the paint,
    // or the first one is missed. QObject's destructor takes the filter off again.
    FirstPaint(QWidget* top, const char* className) : top_(top), className_(className) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool painted() const { return painted_; }
    // Meaningful only once painted() is true; until then it is the clock's zero point.
    Steady::time_point when() const { return when_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The class test comes before the cast because paint events also reach objects that are
        // not widgets, such as a QWindow. inherits() accepts subclasses too. Once painted_ is set,
        // later paints leave when_ alone.
        if (!painted_ && event->type() == QEvent::Paint && watched->inherits(className_) &&
            (watched == top_ || top_->isAncestorOf(static_cast<QWidget*>(watched)))) {
            painted_ = true;
            // A filter runs before the widget gets the event, so this is the moment its painting
            // begins.
            when_ = Steady::now();
        }
        // False lets the event go on to its widget; true would swallow the paint.
        return false;
    }

private:
    QWidget* top_;
    const char* className_;
    bool painted_ = false;
    Steady::time_point when_{};
};

// Runs the event loop until `done` holds, or returns false once timeoutMs has passed. `done` is
// asked before the clock, so a condition that already holds succeeds without handling an event.
// processEvents returns early when nothing is pending, so 5 ms is the upper bound of a pass, not a
// pause.
bool runUntil(const std::function<bool()>& done, int timeoutMs = 120000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

std::shared_ptr<tarvenik::FileTree> storedTree(std::size_t entries, const std::string& path) {
    tarvenik::fixtures::SyntheticOptions options;
    options.nodeCount = entries;
    options.rootPath = path;
    return tarvenik::fixtures::syntheticTree(options);
}

} // namespace

// Prepares a home with `stored` saved folders that have stored scans; returns its root.
std::string prepareStartupHome(int stored) {
    const std::string root = useTemporaryHome();
    using namespace tarvenik;
    std::filesystem::create_directories(root + "/config/Tarvenik");
    // The stream is flushed and closed when this function returns, which is before the caller
    // starts the second process.
    std::ofstream settings(root + "/config/Tarvenik/settings.json");
    settings << "{\"OnboardingDone\": true, \"SavedFolders\": [";
    ScanCache::setDirectory(root + "/data/Tarvenik/Scans");
    for (int i = 0; i < stored; ++i) {
        const std::string path = root + "/home/Folder " + std::to_string(i);
        std::filesystem::create_directories(path);
        auto tree = storedTree(20000, path);
        (void)ScanCache::save(*tree->root(),
                              ScanSnapshotInfo(path, "Folder", 1000.0, std::nullopt, false, 0));
        // The comma goes before every entry but the first, so no folders give an empty list and
        // two give one comma.
        settings << (i ? ", " : "") << "\"" << path << "\"";
    }
    settings << "]}";
    return root;
}

// Measured in a process of its own, started on a prepared home, so that nothing of the
// preparation counts.
TARVENIK_UIBENCH(startup, "[--stored N]", {}, 0,
                 {{"--stored", 0, 1000}, tarvenik::uibench::textValue("--home")}) {
    const int stored = static_cast<int>(args.number("--stored", 0));
    // The command plays two parts. With --home it is the inner process, which measures and returns
    // inside this block. Without it, the code below prepares a home and starts the same command
    // again with --home; leaving that option out there would start processes without end.
    if (const std::string home = args.text("--home"); !home.empty()) {
        ::setenv("HOME", (home + "/home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
        // Leaves out loading the process and its static initialisation, which processStart
        // includes; the two printed times differ by that part.
        const Steady::time_point commandStart = Steady::now();
        tarvenik::TarvenikApp app(tarvenik::makeSystemServices());
        tarvenik::MainWindow& window = app.mainWindow();
        // Installed before the window is shown. "QWidget" matches the window and its children
        // alike, so whichever paints first counts.
        FirstPaint paint(&window, "QWidget");
        app.showMainWindow();
        if (!runUntil([&] { return paint.painted(); }))
            return 1;
        std::printf("{\"command\": \"startup\", \"storedScans\": %d, \"processToWindowMs\": %.1f, "
                    "\"appToWindowMs\": %.1f, \"peakRssBytes\": %lld}\n",
                    stored, std::chrono::duration<double, std::milli>(paint.when() - processStart).count(),
                    std::chrono::duration<double, std::milli>(paint.when() - commandStart).count(),
                    tarvenik::uibench::peakRssBytes());
        std::fflush(stdout);
        return 0;
    }
    const std::string root = prepareStartupHome(stored);
    // Linux's link to the running executable gives a path that depends neither on argv[0] nor on
    // the working directory.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command =
        "'" + self + "' startup --stored " + std::to_string(stored) + " --home '" + root + "'";
    // Blocks until the inner process has ended, so the home can be removed right after. Any other
    // status than 0, also an end by a signal, becomes 1.
    const int status = std::system(command.c_str());
    std::filesystem::remove_all(root);
    return status == 0 ? 0 : 1;
}

TARVENIK_UIBENCH(openstored, "[--entries N]", {}, 0, {{"--entries", 2, 50'000'000}}) {
    const auto entries = static_cast<std::size_t>(args.number("--entries", 1'500'000));
    // Changes the environment of the whole process, so it comes before the app and its services
    // are made.
    const std::string root = useTemporaryHome();
    using namespace tarvenik;
    const std::string path = root + "/home/Big";
    std::filesystem::create_directories(path);
    ScanCache::setDirectory(root + "/data/Tarvenik/Scans");
    {
        // This reference to the tree ends with the block, before the app is made: the program gets
        // the scan from the stored file.
        auto tree = storedTree(entries, path);
        if (std::error_code failed = ScanCache::save(
                *tree->root(), ScanSnapshotInfo(path, "Big", 1000.0, std::nullopt, false, 0))) {
            std::fprintf(stderr, "openstored: cannot write “%s”: %s\n", ScanCache::filePath(path).c_str(),
                         failed.message().c_str());
            return 1;
        }
    }
    TarvenikApp app(makeSystemServices());
    app.showMainWindow();
    MainWindow& window = app.mainWindow();
    // The window is up before the clock starts, so start-up is not part of the figure.
    runUntil([&] { return window.isVisible(); });
    AppModel& model = app.model();
    // inherits() compares with the meta-object's name, which includes the namespace.
    FirstPaint paint(&window, "tarvenik::SunburstView");
    const Steady::time_point start = Steady::now();
    model.open(SavedFolder{path, "Big", true, ScanCache::info(path), std::nullopt});
    if (!runUntil([&] { return paint.painted(); }))
        return 1;
    const double loadToPaint = std::chrono::duration<double, std::milli>(paint.when() - start).count();
    // The figure is already taken, so this wait does not count; it lets the model's work end
    // before the home is removed.
    model.waitForBackgroundWork();
    std::printf("{\"command\": \"openstored\", \"entries\": %zu, \"openToChartPaintMs\": %.1f, "
                "\"peakRssBytes\": %lld}\n",
                entries, loadToPaint, tarvenik::uibench::peakRssBytes());
    std::filesystem::remove_all(root);
    return 0;
}

TARVENIK_UIBENCH(scanpaint, "PATH [--runs N]", {tarvenik::uibench::textValue("PATH")}, 1,
                 {{"--runs", 1, 1000}}) {
    const std::string target = args.text("PATH");
    const int runs = static_cast<int>(args.number("--runs", 3));
    const std::string root = useTemporaryHome();
    using namespace tarvenik;
    std::vector<double> bare, program;
    for (int run = 0; run < runs; ++run) {
        const Steady::time_point start = Steady::now();
        DiskScanner scanner;
        try {
            // The tree is local to the try block, so its reference is dropped before the time is
            // taken below. A root that cannot be read is thrown as a ScanError and so shares the
            // failure path of a scan that throws.
            const std::shared_ptr<FileTree> tree =
                scanner.scan(target, std::nullopt, DiskScanner::defaultExclusions(target), nullptr);
            // A root that could not be listed leaves nothing to measure.
            if (tree->root()->isUnreadable())
                throw ScanError::cannotOpen(target);
        } catch (const ScanError& error) {
            std::fprintf(stderr, "scanpaint: the scan of “%s” failed: %s\n", target.c_str(),
                         error.description().c_str());
            return 1;
        }
        bare.push_back(msSince(start));
    }
    TarvenikApp app(makeSystemServices());
    app.showMainWindow();
    MainWindow& window = app.mainWindow();
    runUntil([&] { return window.isVisible(); });
    AppModel& model = app.model();
    for (int run = 0; run < runs; ++run) {
        // A new one for each run, since painted_ is never reset.
        FirstPaint paint(&window, "tarvenik::SunburstView");
        const Steady::time_point start = Steady::now();
        model.startScan(ScanTarget{target, "Target", std::nullopt, false});
        // A failed scan ends the wait at once.
        if (!runUntil([&] {
                // While scanning this is false and the wait goes on; with results it waits for the
                // chart's paint; any other phase ends the wait, and the check after it reports the
                // failure. A timeout ends there too.
                return model.phase() == AppModel::Phase::results ? paint.painted()
                                                                 : model.phase() != AppModel::Phase::scanning;
            }) ||
            model.phase() != AppModel::Phase::results) {
            std::fprintf(stderr, "scanpaint: the scan of “%s” through the program failed\n", target.c_str());
            return 1;
        }
        program.push_back(std::chrono::duration<double, std::milli>(paint.when() - start).count());
        // Work left from this run would otherwise overlap the next one; both this wait and the way
        // home lie outside the measured time.
        model.waitForBackgroundWork();
        model.goHome();
    }
    std::sort(bare.begin(), bare.end());
    std::sort(program.begin(), program.end());
    // The middle of the sorted times: 3 runs take index 1, 4 runs take index 2, the upper of the
    // two middle ones. At least one run is guaranteed by the option's range.
    const double bareMedian = bare[bare.size() / 2], programMedian = program[program.size() / 2];
    // A ratio of 1.5 means the program took half as long again as the bare scan. "threads" is the
    // machine's count, which the standard library may give as 0 when unknown.
    std::printf(
        "{\"command\": \"scanpaint\", \"runs\": %d, \"bareScanMs\": %.1f, \"scanToChartPaintMs\": %.1f, "
        "\"ratio\": %.3f, \"threads\": %u}\n",
        runs, bareMedian, programMedian, programMedian / bareMedian, std::thread::hardware_concurrency());
    std::filesystem::remove_all(root);
    return 0;
}
