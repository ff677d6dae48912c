// The ring chart's paint times at 1200×800: a full repaint of the base layer, and hover
// repaints (cached base, dimming, highlight, lifted segment, centre label, tooltip) at points
// spread over the rings, also right after new layouts, resizes and palette changes. On a
// synthetic tree of N nodes, or on a real folder scanned first; `--ratio R` (before the
// command) paints at pixel ratio R.
#include "UiBench/UiBench.h"

#include "Support/Fixtures.h"
#include "Tarvenik/AppModel.h"
#include "Tarvenik/Platform/Fakes.h"
#include "Tarvenik/Views/Sunburst/SunburstAngles.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include "TarvenikCore/ScanCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numeric>

namespace {

using namespace tarvenik;

// These set the sample counts: 20 base paints, then 400 hover points and 12 rounds of 40 more,
// which makes 880 "hover" and 880 "move" times and 1,760 in "hover_frames". Twelve rounds give
// each of the three kinds of change four turns.
constexpr int baseRuns = 20;
constexpr int hoverPoints = 400;
constexpr int changeRounds = 12;
constexpr int roundPoints = 40;

// A model on fakes in a temporary home, removed at the end.
struct BenchModel {
    BenchModel() {
        char pattern[] = "/tmp/tarvenik-uibench-XXXXXX";
        root = ::mkdtemp(pattern) ? pattern : "/tmp/tarvenik-uibench";
        platform.folders.home = root + "/home";
        platform.folders.data = root + "/data";
        std::filesystem::create_directories(platform.folders.home);
        std::filesystem::create_directories(platform.folders.data);
        // Set before the model is made and before a command stores a scan.
        ScanCache::setDirectory(platform.folders.programFolder() + "/Scans");
        model = std::make_unique<AppModel>(platform.services());
    }
    ~BenchModel() {
        // The model has to go first: members are destroyed only after this body, when its folder
        // would already be gone.
        model.reset();
        std::error_code ignored;
        // The overload with an error code does not throw, which a destructor must not do.
        std::filesystem::remove_all(root, ignored);
    }
    // True when `done` held in time, and then the model's background work has ended too; a timeout
    // returns false without waiting for that work.
    bool waitFor(const std::function<bool()>& done, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // Gives the processor to the worker threads instead of spinning on an empty event
            // queue.
            QThread::msleep(1);
        }
        model->waitForBackgroundWork();
        return true;
    }
    std::string root;
    FakePlatform platform;
    std::unique_ptr<AppModel> model;
};

double milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Stats {
    double median = 0, p95 = 0, p99 = 0, max = 0, mean = 0;
    std::size_t count = 0;
};
// Takes a copy to sort, so the caller's list keeps its order. An empty list gives zeros and a
// count of 0.
Stats stats(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    Stats s;
    if (times.empty())
        return s;
    // Index of a percentile, rounded down: 880 times give 836 for p95, while 20 times give 19, so
    // there p95 and p99 are both the maximum.
    auto at = [&](std::size_t percent) {
        return times[std::min(times.size() - 1, times.size() * percent / 100)];
    };
    s.count = times.size();
    s.median = times[times.size() / 2];
    s.p95 = at(95);
    s.p99 = at(99);
    s.max = times.back();
    s.mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
    return s;
}

// One member of a JSON object, without the outer braces; the caller joins the parts with commas.
// Names must stay short, as snprintf cuts text that does not fit the buffer.
std::string json(const char* name, const Stats& s) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "\"%s_ms\":{\"count\":%zu,\"median\":%.3f,\"p95\":%.3f,\"p99\":%.3f,\"max\":%.3f,"
                  "\"mean\":%.3f}",
                  name, s.count, s.median, s.p95, s.p99, s.max, s.mean);
    return text;
}

// The chart's frames as a user makes them: after every new layout, resize or palette change
// the first paint redraws the base (not a hover frame), then the pointer walks over the rings;
// the first lift after each change is where work on the whole view would show.
int measure(AppModel& model, const char* label) {
    // The view is never shown; its frames are painted into an image, so no window system takes
    // part in the times.
    SunburstView view(model);
    QSize size(1200, 800);
    view.resize(size);
    const double ratio = view.devicePixelRatioF();
    QImage frame;
    auto paint = [&] {
        // The image is counted in device pixels: 1200×800 at ratio 2 makes 2400×1600. It is made
        // anew only when the size changes, so the first paint after a resize includes that cost.
        if (frame.size() != view.size() * ratio) {
            frame = QImage(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            frame.setDevicePixelRatio(ratio);
        }
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        view.paintChart(painter, true);
    };

    std::vector<double> base;
    for (int i = 0; i < baseRuns; ++i) {
        // Without this only the first pass would draw the base, and the others would reuse the
        // cached one.
        view.invalidateBase();
        base.push_back(milliseconds(paint));
    }

    auto hoverAt = [&](QPointF at) {
        return milliseconds([&] {
            QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            // sendEvent delivers at once, past the event queue, so the time covers the view's
            // handling of the move and the paint after it.
            QApplication::sendEvent(&view, &move);
            paint();
        });
    };
    auto leave = [&] {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&view, &event);
    };
    // Points on the middle circle of every ring, walking round the chart from step `from`.
    auto walk = [&](int from, int count, std::vector<double>& hover, std::vector<double>& sameSegment,
                    std::vector<double>* firstLift) {
        // Read anew for each walk, since a resize moves the rings.
        const SunburstGeometry geometry = view.geometry();
        for (int i = from; i < from + count; ++i) {
            const int depth = 1 + i % geometry.maxDepth();
            const SunburstGeometry::Radii r = geometry.radii(depth);
            // Keeps the fraction of i × 0.618034 as a share of the full circle: steps 1, 2 and 3
            // land at about 222°, 85° and 307°. Neighbouring steps are thus far apart and the
            // points spread evenly.
            const double angle = 2 * std::numbers::pi * (i * 0.618034 - std::floor(i * 0.618034));
            const QPointF p = SunburstAngles::point(geometry, angle, (r.inner + r.outer) / 2);
            const double ms = hoverAt(p);
            hover.push_back(ms);
            if (firstLift && i == from)
                firstLift->push_back(ms);
            // Half a pixel further on, normally still in the same segment: the cost of a move that
            // changes nothing under the pointer.
            sameSegment.push_back(hoverAt(p + QPointF(0.5, 0.5)));
        }
    };

    // The base loop ended with a paint, so the base is current here, and what the counters gain
    // during the walk comes from hovering.
    const int redrawsBefore = view.baseRedrawCount();
    const qint64 layoutBefore = model.layoutVersion();
    std::vector<double> hover, sameSegment;
    paint();
    walk(0, hoverPoints, hover, sameSegment, nullptr);
    const int redrawsOnHover = view.baseRedrawCount() - redrawsBefore;
    const qint64 layoutsOnHover = model.layoutVersion() - layoutBefore;

    // Rounds of a change, its first paint and a walk.
    std::vector<FileNode*> folders;
    // Collected before the rounds, because a new focus replaces the segments. Only first-ring
    // folders with at least two children are taken.
    for (const SunburstSegment& segment : model.segments())
        if (segment.depth == 1 && segment.node && segment.node->canDrillDown() &&
            segment.node->childCount() > 1)
            folders.push_back(segment.node);
    FileNode* top = model.current();
    std::vector<double> firstPaint, firstLift;
    const QPalette light = view.palette();
    for (int round = 0; round < changeRounds; ++round) {
        // Ends the hover left by the last walk, so that the first paint after the change has none.
        leave();
        switch (round % 3) {
        case 0: // a new layout: into a folder and back out
            // Rounds 0 and 6 go into a folder, rounds 3 and 9 back to the top. With four folders
            // these are folders[0] and folders[2]. Without a suitable folder the layout stays as
            // it is.
            if (!folders.empty())
                model.focus(model.current() == top ? folders[round % folders.size()] : top, false);
            break;
        case 1:
            // Switches between two sizes, so each of these rounds is a real resize.
            size = size == QSize(1200, 800) ? QSize(1180, 790) : QSize(1200, 800);
            view.resize(size);
            break;
        case 2: {
            QPalette other = view.palette();
            // Starting from a light window, the first of these rounds turns the palette dark and
            // the next brings back the colours saved in `light`.
            const bool dark = other.color(QPalette::Window).lightness() > 128;
            other.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : light.color(QPalette::Window));
            other.setColor(QPalette::Base, dark ? QColor(40, 40, 40) : light.color(QPalette::Base));
            view.setPalette(other);
            break;
        }
        }
        firstPaint.push_back(milliseconds(paint));
        // Each round starts 40 steps after the last one, so the walks visit other points; the
        // first time of each also goes into firstLift.
        walk(round * roundPoints, roundPoints, hover, sameSegment, &firstLift);
    }

    std::vector<double> frames = hover;
    frames.insert(frames.end(), sameSegment.begin(), sameSegment.end());
    std::printf("{\"command\":\"chart\",\"tree\":\"%s\",\"items\":%lld,\"segments\":%zu,\"width\":1200,"
                "\"height\":800,\"pixel_ratio\":%.2f,%s,%s,%s,%s,%s,%s,\"base_redraws_on_hover\":%d,"
                "\"layouts_on_hover\":%lld,\"peak_rss_bytes\":%lld}\n",
                label, static_cast<long long>(model.root() ? model.root()->itemCount() : 0),
                model.segments().size(), ratio, json("base", stats(base)).c_str(),
                json("first_paint", stats(firstPaint)).c_str(), json("hover", stats(hover)).c_str(),
                json("first_lift", stats(firstLift)).c_str(), json("move", stats(sameSegment)).c_str(),
                json("hover_frames", stats(frames)).c_str(), redrawsOnHover,
                static_cast<long long>(layoutsOnHover), uibench::peakRssBytes());
    return 0;
}

} // namespace

TARVENIK_UIBENCH(chart_synthetic, "[NODES=1000000]  chart base and hover repaint on a synthetic tree",
                 {{"NODES", 2, 100'000'000}}, 0, {}) {
    fixtures::SyntheticOptions options;
    options.nodeCount = static_cast<std::size_t>(args.number("NODES", 1'000'000));
    // Made before the scan is stored, because its constructor sets the directory that
    // ScanCache::save writes to.
    BenchModel bench;
    auto tree = fixtures::syntheticTree(options);
    const std::string path(*tree->root()->rootPath());
    // save returns an error code, which is true on failure.
    if (ScanCache::save(*tree->root(), ScanSnapshotInfo(path, "synthetic", 1000.0, std::nullopt, false, 0))) {
        std::fprintf(stderr, "could not store the synthetic tree\n");
        return 1;
    }
    bench.model->open(SavedFolder{path, "synthetic", true, ScanCache::info(path), std::nullopt});
    // Up to ten minutes; the root must be there and loading must be over before anything is
    // painted.
    if (!bench.waitFor([&] { return bench.model->root() && !bench.model->isLoadingCache(); }, 600'000))
        return 1;
    return measure(*bench.model, "synthetic");
}

TARVENIK_UIBENCH(chart_path, "PATH  chart base and hover repaint on a scan of PATH",
                 {tarvenik::uibench::textValue("PATH")}, 1, {}) {
    const std::string path = args.text("PATH");
    BenchModel bench;
    bench.model->startScan(ScanTarget{path, path, std::nullopt, false});
    // A scan that fails ends the wait at once, with the model's message.
    if (!bench.waitFor([&] { return bench.model->phase() != AppModel::Phase::scanning; }, 1'800'000)) {
        std::fprintf(stderr, "chart_path: the scan of “%s” did not end\n", path.c_str());
        return 1;
    }
    // Results without a root count as a failure too. The alert is optional, so a plain text stands
    // in when the model has none.
    if (bench.model->phase() != AppModel::Phase::results || !bench.model->root()) {
        const std::optional<QString>& alert = bench.model->alertMessage();
        std::fprintf(stderr, "chart_path: the scan of “%s” failed: %s\n", path.c_str(),
                     alert ? qPrintable(*alert) : "no results");
        return 1;
    }
    // A root that could not be listed leaves nothing to draw: no measurement.
    if (bench.model->root()->isUnreadable()) {
        std::fprintf(stderr, "chart_path: the scan of “%s” failed: the folder cannot be opened\n",
                     path.c_str());
        return 1;
    }
    return measure(*bench.model, path.c_str());
}
