#pragma once

// The ring chart's tests: a hand-made tree whose four top folders fall in the four quadrants
// of the chart, opened in a model on fakes, and a chart of it at a fixed size.

#include "ModelTreeFixture.h"
#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Views/Sunburst/SunburstAngles.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace tarvenik::testing {

class ChartTest : public TreeModelTest {
protected:
    static constexpr const char* rootPath = "/data/chart";

    // root (100,000 bytes)
    //   A 26,000: big.bin 24,200 and 20 tiny files of 90 (grouped)
    //   B 25,000: b.bin
    //   C 25,000: node_modules/index.js 20,000, c.txt 5,000
    //   D 24,000: d1.bin, d2.bin 12,000 each
    // `previous` makes the scan before: d1.bin 6,000 and no c.txt.
    static std::shared_ptr<FileTree> makeTree(bool previous = false) {
        fixtures::TreeBuilder b(rootPath, "chart");
        FileNode* a = b.folder(b.root(), "A");
        b.file(a, "big.bin", 24'200);
        for (int i = 0; i < 20; ++i)
            b.file(a, "tiny" + std::to_string(10 + i), 90);
        b.file(b.folder(b.root(), "B"), "b.bin", 25'000);
        FileNode* c = b.folder(b.root(), "C");
        b.file(b.folder(c, "node_modules"), "index.js", 20'000);
        if (!previous)
            b.file(c, "c.txt", 5'000);
        FileNode* d = b.folder(b.root(), "D");
        b.file(d, "d1.bin", previous ? 6'000 : 12'000);
        b.file(d, "d2.bin", 12'000);
        return b.finish();
    }

    void SetUp() override {
        makeModel();
        openTree(makeTree());
        view = std::make_unique<SunburstView>(*model);
        view->resize(400, 400);
    }
    void TearDown() override { view.reset(); }

    const SunburstSegment& segmentOf(const FileNode* node) const {
        for (const SunburstSegment& s : model->segments())
            if (s.node == node)
                return s;
        ADD_FAILURE() << "no segment";
        return model->segments().front();
    }
    const SunburstSegment* group() const {
        for (const SunburstSegment& s : model->segments())
            if (s.isAggregate())
                return &s;
        return nullptr;
    }
    // The middle of a segment's ring at its mid angle, in the view.
    QPointF middle(const SunburstSegment& s) const { return middle(*view, s); }
    static QPointF middle(const SunburstView& chart, const SunburstSegment& s) {
        const SunburstGeometry g = chart.geometry();
        const SunburstGeometry::Radii r = g.radii(s.depth);
        return SunburstAngles::point(g, s.midAngle(), (r.inner + r.outer) / 2);
    }
    void pointAt(QPointF p) {
        QMouseEvent move(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
    }
    void leave() {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(view.get(), &event);
    }
    void clickAt(QPointF p) { QTest::mouseClick(view.get(), Qt::LeftButton, {}, p.toPoint()); }
    QImage picture() const { return view->grab().toImage(); }

    static bool near(QColor a, QColor b, int tolerance = 3) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }

    std::unique_ptr<SunburstView> view;
};

// The real main window, menu bar included, shown at its minimum size over `model`, and its chart.
struct SmallestWindow {
    explicit SmallestWindow(AppModel& model) : commands(model, {}), window(model, &commands) {
        window.resize(window.minimumSize());
        window.show();
        if (QTest::qWaitForWindowExposed(&window))
            chart = window.findChild<SunburstView*>();
    }
    // Shown, with its chart shown.
    bool ready() const { return chart && chart->isVisible(); }

    AppCommands commands;
    MainWindow window;
    SunburstView* chart = nullptr;
};

} // namespace tarvenik::testing
