#pragma once

// What the results screen's tests share: a model on fakes with a hand-made tree open, and the
// screen in a window of its own beside a text field and a focusable probe that records the
// keys the screen passes on.

#include "ModelTreeFixture.h"
#include "Tarvenik/Views/Explorer/ExplorerView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

namespace tarvenik::testing {

// A focusable widget that records the key presses reaching it. It stands for the list or the
// chart: the screen's keys apply while it has the focus.
class KeyProbe : public QWidget {
public:
    explicit KeyProbe(QWidget* parent) : QWidget(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(10, 10);
        setProperty("tarvenikScreenKeys", true);
    }
    std::vector<int> keys;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return QWidget::event(event);
    }
};

// A top-level window holding the results screen, a text field and the probe.
struct ResultsHost {
    explicit ResultsHost(AppModel& model) {
        auto* layout = new QVBoxLayout(&window);
        auto* row = new QHBoxLayout;
        field = new QLineEdit(&window);
        probe = new KeyProbe(&window);
        row->addWidget(field);
        row->addWidget(probe);
        layout->addLayout(row);
        view = new ExplorerView(model, &window);
        layout->addWidget(view);
        window.resize(1200, 800);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        probe->setFocus();
    }
    QWindow* handle() const { return window.windowHandle(); }

    QWidget window;
    QLineEdit* field = nullptr;
    KeyProbe* probe = nullptr;
    ExplorerView* view = nullptr;
};

class ResultsTest : public TreeModelTest {
protected:
    ResultsTest() {
        platform.settings->setValue(SettingsKey::coachMarksDone, true);
        platform.settings->setValue(SettingsKey::onboardingDone, true);
    }

    // /data/scan: alpha/ (a1 100, a2 50), beta/ (b1 30), apple 20, banana 12, zeta 5, 2024 3.
    static std::shared_ptr<FileTree> fruitTree(std::int64_t zetaSize = 5) {
        fixtures::TreeBuilder b("/data/scan", "scan");
        FileNode* alpha = b.folder(b.root(), "alpha");
        b.file(alpha, "a1", 100);
        b.file(alpha, "a2", 50);
        b.file(b.folder(b.root(), "beta"), "b1", 30);
        b.file(b.root(), "apple", 20);
        b.file(b.root(), "banana", 12);
        b.file(b.root(), "zeta", zetaSize);
        b.file(b.root(), "2024", 3);
        return b.finish();
    }
    AppModel& openFruit() {
        AppModel& m = makeTrashModel();
        openTree(fruitTree());
        return m;
    }
};

inline QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace tarvenik::testing
