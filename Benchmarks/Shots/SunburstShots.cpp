// The ring chart and the folder guide above it.
#include "Shots/Shots.h"

#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Views/FolderGuide/FolderGuideBar.h"
#include "Tarvenik/Views/Sunburst/SunburstAngles.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace tarvenik;

// The chart's column as the results screen has it: the guide bar above the chart.
struct Column {
    explicit Column(AppModel& model) {
        auto* layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(0, 0, 0, 0);
        bar = new FolderGuideBar(model, &widget);
        chart = new SunburstView(model, &widget);
        layout->addWidget(bar);
        layout->addWidget(chart, 1);
    }
    QWidget widget;
    FolderGuideBar* bar;
    SunburstView* chart;
};

const QSize columnSize(840, 760);

void pointAt(SunburstView& chart, QPointF point) {
    QMouseEvent move(QEvent::MouseMove, point, chart.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
}

QPointF middleOf(const SunburstView& chart, const SunburstSegment& segment) {
    const SunburstGeometry geometry = chart.geometry();
    const SunburstGeometry::Radii radii = geometry.radii(segment.depth);
    return SunburstAngles::point(geometry, segment.midAngle(), (radii.inner + radii.outer) / 2);
}

// Lays the column out at its size before pointing into it.
void showAt(shots::ShotEnv& env, Column& column) {
    column.widget.resize(columnSize);
    column.widget.show();
    env.settle();
}

// The showcase scanned twice, with growth in between, and the changes shown.
void scanShowcaseTwice(shots::ShotEnv& env) {
    const std::string path = env.writeShowcase();
    env.scanShowcase();
    AppModel& model = env.model();
    for (const char* file : {"/Movies/Holiday 2026.mov", "/Downloads/new-installer.dmg"}) {
        QFile out(QString::fromStdString(path + file));
        if (out.open(QIODevice::WriteOnly))
            out.write(QByteArray(12'000'000, 'x'));
    }
    model.rescan();
    env.waitFor([&] { return model.phase() == AppModel::Phase::results && model.comparison(); });
    model.waitForBackgroundWork();
    model.setShowChanges(true);
}

} // namespace

TARVENIK_SHOT(chart_rest) {
    env.scanShowcase();
    Column column(env.model());
    env.save(column.widget, QStringLiteral("chart-rest"), columnSize);
}

TARVENIK_SHOT(chart_hover) {
    env.scanShowcase();
    Column column(env.model());
    showAt(env, column);
    const auto& segments = env.model().segments();
    auto largest = std::max_element(segments.begin(), segments.end(), [](const auto& a, const auto& b) {
        return (a.depth == 2 ? a.size : 0) < (b.depth == 2 ? b.size : 0);
    });
    if (largest != segments.end())
        pointAt(*column.chart, middleOf(*column.chart, *largest));
    env.save(column.widget, QStringLiteral("chart-hover"), columnSize);
}

TARVENIK_SHOT(chart_group) {
    env.scanShowcase();
    Column column(env.model());
    showAt(env, column);
    for (const SunburstSegment& segment : env.model().segments())
        if (segment.isAggregate()) {
            pointAt(*column.chart, middleOf(*column.chart, segment));
            break;
        }
    env.save(column.widget, QStringLiteral("chart-group"), columnSize);
}

TARVENIK_SHOT(chart_changes) {
    // A second scan after some growth, so the chart has something to compare.
    scanShowcaseTwice(env);
    Column column(env.model());
    env.save(column.widget, QStringLiteral("chart-changes"), columnSize);
}

TARVENIK_SHOT(guide_card) {
    env.scanShowcase();
    AppModel& model = env.model();
    FileNode* root = model.root();
    if (FileNode* modules = root->descendant(root->path() + "/Projects/webapp/node_modules"))
        model.select(modules);
    Column column(model);
    env.save(column.widget, QStringLiteral("guide-card"), columnSize);
}

TARVENIK_SHOT(chart_focus) {
    // The chart with the keyboard (reached by Tab): its ring, and the selected folder lifted.
    env.scanShowcase();
    AppModel& model = env.model();
    Column column(model);
    showAt(env, column);
    const auto& segments = model.segments();
    auto largest = std::max_element(segments.begin(), segments.end(), [](const auto& a, const auto& b) {
        return (a.depth == 1 ? a.size : 0) < (b.depth == 1 ? b.size : 0);
    });
    if (largest != segments.end())
        model.select(largest->node);
    env.save(column.widget, QStringLiteral("chart-focus"), columnSize, column.chart);
}

TARVENIK_SHOT(chart_minimum_window) {
    // The results screen in the main window at its minimum size: the chart at its smallest
    // usual size, its centre label included.
    env.platform.settings->setValue(SettingsKey::onboardingDone, true);
    env.platform.settings->setValue(SettingsKey::coachMarksDone, true);
    env.scanShowcase();
    AppCommands commands(env.model(), {});
    MainWindow window(env.model(), &commands);
    const QSize minimum = window.minimumSize();
    window.resize(minimum);
    env.save(window, QStringLiteral("chart-minimum-window"), minimum);
}

TARVENIK_SHOT(chart_minimum_window_changes) {
    // The smallest window with the changes shown: the open folder's change figure, then a new
    // item pointed at (its icon, percentage and "New" in the centre).
    env.platform.settings->setValue(SettingsKey::onboardingDone, true);
    env.platform.settings->setValue(SettingsKey::coachMarksDone, true);
    scanShowcaseTwice(env);
    AppModel& model = env.model();
    AppCommands commands(model, {});
    MainWindow window(model, &commands);
    const QSize minimum = window.minimumSize();
    env.save(window, QStringLiteral("chart-minimum-window-changes"), minimum);
    auto* chart = window.findChild<SunburstView*>();
    if (!chart)
        return;
    for (const SunburstSegment& segment : model.segments())
        if (segment.node && segment.node->name() == "new-installer.dmg") {
            pointAt(*chart, middleOf(*chart, segment));
            break;
        }
    env.save(window, QStringLiteral("chart-minimum-window-new-item"), minimum);
}
