// The ring chart's paint times at 1200×800: a full repaint of the base layer, and a hover
// repaint (cached base, highlight, lifted segment, centre label, tooltip) at points spread
// over the rings. On a synthetic tree of N nodes, or on a real folder scanned first.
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

constexpr int baseRuns = 20;
constexpr int hoverPoints = 400;

// A model on fakes in a temporary home, removed at the end.
struct BenchModel {
    BenchModel() {
        char pattern[] = "/tmp/tarvenik-uibench-XXXXXX";
        root = ::mkdtemp(pattern) ? pattern : "/tmp/tarvenik-uibench";
        platform.folders.home = root + "/home";
        platform.folders.data = root + "/data";
        std::filesystem::create_directories(platform.folders.home);
        std::filesystem::create_directories(platform.folders.data);
        ScanCache::setDirectory(platform.folders.programFolder() + "/Scans");
        model = std::make_unique<AppModel>(platform.services());
    }
    ~BenchModel() {
        model.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    bool waitFor(const std::function<bool()>& done, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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
    double median = 0, p95 = 0, max = 0, mean = 0;
};
Stats stats(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    Stats s;
    if (times.empty())
        return s;
    s.median = times[times.size() / 2];
    s.p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    s.max = times.back();
    s.mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
    return s;
}

int measure(AppModel& model, const char* label) {
    SunburstView view(model);
    view.resize(1200, 800);
    QImage frame(1200, 800, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&] {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        view.paintChart(painter, true);
    };

    std::vector<double> base;
    for (int i = 0; i < baseRuns; ++i) {
        view.invalidateBase();
        base.push_back(milliseconds(paint));
    }

    // Points on the middle circle of every ring, walking round the chart.
    const SunburstGeometry geometry = view.geometry();
    const int redrawsBefore = view.baseRedrawCount();
    const qint64 layoutBefore = model.layoutVersion();
    std::vector<double> hover;
    std::vector<double> sameSegment; // the pointer moved within the segment it was on
    for (int i = 0; i < hoverPoints; ++i) {
        const int depth = 1 + i % geometry.maxDepth();
        const SunburstGeometry::Radii r = geometry.radii(depth);
        const double angle = 2 * std::numbers::pi * (i * 0.618034 - std::floor(i * 0.618034));
        const QPointF p = SunburstAngles::point(geometry, angle, (r.inner + r.outer) / 2);
        auto hoverAt = [&](QPointF at) {
            return milliseconds([&] {
                QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(&view, &move);
                paint();
            });
        };
        hover.push_back(hoverAt(p));
        sameSegment.push_back(hoverAt(p + QPointF(0.5, 0.5)));
    }
    const Stats b = stats(base);
    const Stats h = stats(hover);
    const Stats same = stats(sameSegment);
    std::printf("{\"command\":\"chart\",\"tree\":\"%s\",\"items\":%lld,\"segments\":%zu,\"width\":1200,"
                "\"height\":800,\"base_ms_median\":%.2f,\"base_ms_max\":%.2f,\"hover_ms_median\":%.3f,"
                "\"hover_ms_p95\":%.3f,\"hover_ms_max\":%.3f,\"hover_ms_mean\":%.3f,\"move_ms_median\":%.3f,"
                "\"move_ms_max\":%.3f,\"base_redraws_on_hover\":%d,"
                "\"layouts_on_hover\":%lld,\"peak_rss_bytes\":%lld}\n",
                label, static_cast<long long>(model.root() ? model.root()->itemCount() : 0),
                model.segments().size(), b.median, b.max, h.median, h.p95, h.max, h.mean, same.median,
                same.max, view.baseRedrawCount() - redrawsBefore,
                static_cast<long long>(model.layoutVersion() - layoutBefore), uibench::peakRssBytes());
    return 0;
}

} // namespace

TARVENIK_UIBENCH(chart_synthetic, "[NODES=1000000]  chart base and hover repaint on a synthetic tree") {
    fixtures::SyntheticOptions options;
    options.nodeCount = args.empty() ? 1'000'000 : std::stoull(args[0]);
    BenchModel bench;
    auto tree = fixtures::syntheticTree(options);
    const std::string path(*tree->root()->rootPath());
    if (ScanCache::save(*tree->root(), ScanSnapshotInfo(path, "synthetic", 1000.0, std::nullopt, false, 0))) {
        std::fprintf(stderr, "could not store the synthetic tree\n");
        return 1;
    }
    bench.model->open(SavedFolder{path, "synthetic", true, ScanCache::info(path), std::nullopt});
    if (!bench.waitFor([&] { return bench.model->root() && !bench.model->isLoadingCache(); }, 600'000))
        return 1;
    return measure(*bench.model, "synthetic");
}

TARVENIK_UIBENCH(chart_path, "PATH  chart base and hover repaint on a scan of PATH") {
    if (args.empty())
        return 2;
    BenchModel bench;
    bench.model->startScan(ScanTarget{args[0], args[0], std::nullopt, false});
    if (!bench.waitFor([&] { return bench.model->phase() == AppModel::Phase::results; }, 1'800'000) ||
        !bench.model->root())
        return 1;
    return measure(*bench.model, args[0].c_str());
}
