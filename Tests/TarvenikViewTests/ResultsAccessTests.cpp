// The results screen without a mouse: Tab reaches every control it shows, in reading order and
// with no stop that cannot be seen, Space on a focused button is the button's; and every
// interactive element assistive technologies see has a name, every row its size.

#include "ResultsFixture.h"

#include "Tarvenik/Views/Explorer/Breadcrumb.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/DeleteListChip.h"
#include "Tarvenik/Views/Explorer/ResultsKeyFilter.h"
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"
#include "Tarvenik/Views/Explorer/RowListView.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"
#include "Tarvenik/Views/Explorer/ToolStrip.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

namespace tarvenik::testing {
namespace {

// The screen alone in a window, with a scan that shows every part: a comparison (Changes on),
// a Delete List of two items and the notice of a move to the Trash.
class ResultsAccessTest : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        platform.timings.trashNotice = std::chrono::minutes(1); // stays however slow the machine
        AppModel& m = openFruit();
        m.addToCollector(node("2024"), true);
        m.trashCollected();
        m.addToCollector(node("apple"), true);
        m.addToCollector(node("zeta"), true);
        m.setShowTrashNotice(true); // listing hides it
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new ExplorerView(m, &window);
        layout->addWidget(view);
        window.resize(1200, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::processEvents();
    }

    // Which block of the screen a widget is in, in reading order.
    int block(const QWidget* w) const {
        const std::vector<const QWidget*> blocks{view->toolbar(), view->sidebar(), view->chartColumn(),
                                                 view->trashNotice(), view->deleteListBar()};
        for (std::size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i] == w || blocks[i]->isAncestorOf(w))
                return static_cast<int>(i);
        return -1;
    }
    QRect frameOf(const QWidget* w) const { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); }

    // Every control the screen shows that a mouse can use.
    std::vector<QWidget*> shownControls() const {
        std::vector<QWidget*> controls;
        for (QWidget* w : view->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&window) || !w->isEnabled() || w->size().isEmpty())
                continue;
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                                 (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w)) ||
                                 qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<SunburstView*>(w) ||
                                 qobject_cast<DeleteListChip*>(w) || (w->focusPolicy() & Qt::TabFocus);
            // Scroll bars are not stops on this desktop, nor the toolbar's overflow button.
            if (control && !qobject_cast<QScrollBar*>(w) &&
                w->objectName() != QLatin1String("qt_toolbar_ext_button"))
                controls.push_back(w);
        }
        return controls;
    }

    QWidget window;
    ExplorerView* view = nullptr;
};

TEST_F(ResultsAccessTest, TabVisitsEveryShownControlInReadingOrderAndSpaceStaysWithButtons) {
    // From nothing focused, Tab after Tab until the chain comes round to its first stop.
    if (QWidget* focus = window.focusWidget())
        focus->clearFocus();
    std::vector<QWidget*> stops;
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "Tab left the window";
        if (!stops.empty() && focus == stops.front())
            break;
        stops.push_back(focus);
    }
    // A control with stops of its own (the breadcrumb's crumbs) keeps the focus for several Tabs.
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    ASSERT_FALSE(stops.empty());
    ResultsToolbar& toolbar = *view->toolbar();
    EXPECT_EQ(stops.front(), toolbar.widgetForAction(toolbar.homeAction())) << "the first stop";

    auto describe = [&](const QWidget* w) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
        const QString name = element ? element->text(QAccessible::Name) : QString();
        return std::string(w->metaObject()->className()) + " \"" + name.toStdString() + "\" at " +
               std::to_string(frameOf(w).x()) + "," + std::to_string(frameOf(w).y());
    };
    for (std::size_t i = 0; i < stops.size(); ++i) {
        QWidget* stop = stops[i];
        SCOPED_TRACE(describe(stop));
        EXPECT_TRUE(stop->isVisibleTo(&window) && !stop->size().isEmpty()) << "an invisible stop";
        // A frame around controls (a scroll area, a plain container) is no stop of its own.
        const bool container =
            (qobject_cast<QAbstractScrollArea*>(stop) && !qobject_cast<QAbstractItemView*>(stop)) ||
            qobject_cast<QSplitter*>(stop) || qobject_cast<QToolBar*>(stop) ||
            stop->metaObject() == &QWidget::staticMetaObject ||
            stop->metaObject() == &QFrame::staticMetaObject;
        EXPECT_FALSE(container) << "a stop that shows nothing of its own";
        EXPECT_EQ(std::count(stops.begin(), stops.end(), stop), 1);
        ASSERT_GE(block(stop), 0) << "a stop outside the screen";
        if (i == 0)
            continue;
        // Reading order: the blocks in turn; inside one, top to bottom, then leading to trailing.
        const QWidget* before = stops[i - 1];
        EXPECT_LE(block(before), block(stop)) << "after " << describe(before);
        if (block(before) == block(stop)) {
            const QRect a = frameOf(before);
            const QRect b = frameOf(stop);
            const bool above = b.bottom() < a.top();
            const bool sameRowBehind = b.top() <= a.bottom() && a.top() <= b.bottom() && b.left() < a.left();
            EXPECT_FALSE(above || sameRowBehind) << "after " << describe(before);
        }
    }
    for (QWidget* control : shownControls())
        EXPECT_NE(std::find(stops.begin(), stops.end(), control), stops.end())
            << "Tab never reaches " << describe(control);

    // Space on a focused button is the button's: the screen passes it on (no preview).
    ResultsKeyFilter& keys = *view->keyFilter();
    model->setSelected(node("apple"));
    for (QWidget* stop : stops) {
        auto* button = qobject_cast<QAbstractButton*>(stop);
        if (!button)
            continue;
        SCOPED_TRACE(describe(button));
        button->setFocus(Qt::TabFocusReason);
        const QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        EXPECT_FALSE(keys.handleKey(space));
        EXPECT_FALSE(model->quickLookURL());
    }
}

TEST_F(ResultsAccessTest, AButtonReachedByTabShowsARingInBothPalettes) {
    ResultsToolbar& toolbar = *view->toolbar();
    DeleteListChip* chip = view->deleteListBar()->chips().front();
    const std::vector<std::pair<const char*, QWidget*>> controls{
        {"Home", toolbar.widgetForAction(toolbar.homeAction())},
        {"Rescan", toolbar.widgetForAction(toolbar.rescanAction())},
        {"Cleanup Suggestions", view->toolStrip()->cleanupButton()},
        {"Undo", view->trashNotice()->undoButton()},
        {"Dismiss", view->trashNotice()->dismissButton()},
        {"a chip", chip},
        {"its remove button", chip->removeButton()},
        {"Clear", view->deleteListBar()->clearButton()},
        {"Move to Trash", view->deleteListBar()->trashButton()},
    };
    const QPalette light = QApplication::palette();
    for (bool dark : {false, true}) {
        QApplication::setPalette(dark ? Theme::darkPalette() : light);
        QApplication::processEvents();
        for (const auto& [name, control] : controls) {
            SCOPED_TRACE(std::string(name) + (dark ? ", dark" : ", light"));
            if (QWidget* focus = window.focusWidget())
                focus->clearFocus();
            const QImage before = control->grab().toImage();
            window.setAttribute(Qt::WA_KeyboardFocusChange); // as after a Tab
            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(control->hasFocus());
            const QImage ring = control->grab().toImage();
            // The ring's left side, half-way down, in the accent colour (and not there before).
            const QPoint at(1, ring.height() / 2);
            const QColor accent = Theme::accent(control->palette());
            auto distance = [](QColor a, QColor b) {
                return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                       std::abs(a.blue() - b.blue());
            };
            EXPECT_LT(distance(ring.pixelColor(at), accent), 90) << ring.pixelColor(at).name().toStdString();
            EXPECT_GT(distance(before.pixelColor(at), accent), 90);
        }
    }
    QApplication::setPalette(light);
}

bool isInteractive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropGrid:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::Chart:
        return true;
    default:
        return false;
    }
}

bool isTabStop(const QObject* object) {
    auto* widget = qobject_cast<const QWidget*>(object);
    return widget && (widget->focusPolicy() & Qt::TabFocus);
}

bool isRow(QAccessible::Role role) {
    return role == QAccessible::ListItem || role == QAccessible::TreeItem || role == QAccessible::Row ||
           role == QAccessible::Cell;
}

TEST_F(ResultsAccessTest, EveryInteractiveElementHasANameAndEveryRowItsSize) {
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(view);
    ASSERT_TRUE(top);
    const QRegularExpression size(QStringLiteral("\\d+(\\.\\d+)? (bytes?|KB|MB|GB|TB)"));
    int named = 0;
    int rows = 0;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* element, int depth) {
        ASSERT_LT(depth, 40);
        const QAccessible::State state = element->state();
        if (state.invisible || state.offscreen)
            return;
        const QAccessible::Role role = element->role();
        const QString name = element->text(QAccessible::Name);
        const QObject* object = element->object();
        const std::string what = std::string(object ? object->metaObject()->className() : "(item)") +
                                 " role " + std::to_string(static_cast<int>(role));
        if (isRow(role)) {
            ++rows;
            const QString spoken = name + QLatin1Char(' ') + element->text(QAccessible::Description);
            EXPECT_TRUE(spoken.contains(size))
                << what << " reads \"" << spoken.toStdString() << "\" without a size";
        } else if (isInteractive(role) || isTabStop(object)) {
            EXPECT_FALSE(name.trimmed().isEmpty()) << what << " has no name";
            named += name.trimmed().isEmpty() ? 0 : 1;
        }
        for (int i = 0; i < element->childCount(); ++i)
            if (QAccessibleInterface* child = element->child(i))
                walk(child, depth + 1);
    };
    walk(top, 0);
    EXPECT_GT(named, 8);
    EXPECT_GT(rows, 0) << "the list's rows are exposed";

    // The question before the move to the Trash.
    model->setIsConfirmingTrash(true);
    ASSERT_TRUE(view->trashConfirmation());
    const int before = named;
    walk(QAccessible::queryAccessibleInterface(view->trashConfirmation()), 0);
    EXPECT_GE(named - before, 2) << "Move to Trash and Cancel";
    model->setIsConfirmingTrash(false);

    // The names the screen's own controls carry, as the user sees or hears them.
    ResultsToolbar& toolbar = *view->toolbar();
    auto nameOf = [](QWidget* w) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(w);
        return element ? element->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(nameOf(toolbar.widgetForAction(toolbar.homeAction())), q("Home"));
    EXPECT_EQ(nameOf(toolbar.widgetForAction(toolbar.rescanAction())), q("Rescan"));
    DeleteListChip* chip = view->deleteListBar()->chips().front();
    EXPECT_EQ(nameOf(chip), q("apple, 20 bytes"));
    EXPECT_EQ(nameOf(chip->removeButton()), q("Remove from Delete List"));
    EXPECT_EQ(nameOf(view->trashNotice()->dismissButton()), q("Dismiss"));
    EXPECT_EQ(nameOf(view->trashNotice()->undoButton()), q("Undo"));
    EXPECT_EQ(nameOf(view), q("scan")) << "the screen, when the keyboard comes back to it";
}

// What the screen tells screen readers while the keyboard moves. Qt drops these events where
// no screen reader listens (as here), so they are watched as the screen sends them.
class HeardEvents {
public:
    struct Heard {
        QAccessible::Event type;
        const QObject* object;
        int child;
        QString name;
        QString description;
    };
    HeardEvents() {
        Announce::watch([this](QAccessibleEvent& event) {
            QAccessibleInterface* element = event.accessibleInterface();
            heard.push_back({event.type(), event.object(), event.child(),
                             element ? element->text(QAccessible::Name) : QString(),
                             element ? element->text(QAccessible::Description) : QString()});
        });
    }
    ~HeardEvents() { Announce::watch({}); }
    // The names and descriptions the events of `type` about `object` (or a part of it) read.
    std::vector<std::string> names(QAccessible::Event type, const QObject* object) const {
        return read(type, object, &Heard::name);
    }
    std::vector<std::string> descriptions(QAccessible::Event type, const QObject* object) const {
        return read(type, object, &Heard::description);
    }
    std::vector<Heard> heard;

private:
    std::vector<std::string> read(QAccessible::Event type, const QObject* object,
                                  QString Heard::*text) const {
        std::vector<std::string> found;
        for (const Heard& h : heard)
            if (h.type == type && h.object == object)
                found.push_back((h.*text).toStdString());
        return found;
    }
};

// The arrows move the selection in the list: the new row is announced focused and selected. On
// the chart its new description is announced; on the breadcrumb, the crumb the keyboard moves to.
TEST_F(ResultsAccessTest, ScreenReadersHearWhereTheKeyboardMoves) {
    HeardEvents events;
    auto* sidebar = qobject_cast<SidebarView*>(view->sidebar());
    ASSERT_TRUE(sidebar);
    auto* list = qobject_cast<RowListView*>(sidebar->content());
    ASSERT_TRUE(list);
    model->setHovered(nullptr);
    model->setSelected(node("alpha"));
    list->setFocus(Qt::TabFocusReason);
    events.heard.clear();
    QTest::keyClick(window.windowHandle(), Qt::Key_Down);
    ASSERT_EQ(model->selected(), node("beta"));
    const std::string beta = list->accessibleTextAt(list->rowOf(node("beta"))).toStdString();
    ASSERT_EQ(beta.rfind("beta", 0), 0u) << beta;
    EXPECT_EQ(events.names(QAccessible::Focus, list), std::vector<std::string>{beta});
    EXPECT_EQ(events.names(QAccessible::Selection, list), std::vector<std::string>{beta});
    for (const HeardEvents::Heard& h : events.heard) {
        if (h.object == list && h.type == QAccessible::Focus) {
            EXPECT_EQ(h.child, list->rowOf(node("beta")));
        }
    }

    // The chart with the keyboard: its description names the new selection.
    auto* chart = view->findChild<SunburstView*>();
    ASSERT_TRUE(chart);
    chart->setFocus(Qt::TabFocusReason);
    events.heard.clear();
    QTest::keyClick(window.windowHandle(), Qt::Key_Up);
    QApplication::processEvents(); // told once the key's changes are all made
    ASSERT_EQ(model->selected(), node("alpha"));
    const std::vector<std::string> described = events.descriptions(QAccessible::DescriptionChanged, chart);
    ASSERT_FALSE(described.empty());
    EXPECT_NE(described.back().find("Selected item: alpha"), std::string::npos) << described.back();

    // The breadcrumb: Tab lands on its first button, the arrows move along the crumbs.
    model->focus(node("alpha"), false);
    QApplication::processEvents();
    Breadcrumb* crumbs = sidebar->breadcrumb();
    events.heard.clear();
    crumbs->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_FALSE(events.names(QAccessible::Focus, crumbs).empty());
    EXPECT_EQ(events.names(QAccessible::Focus, crumbs).back(), "Home") << "the button the keyboard lands on";
    events.heard.clear();
    QTest::keyClick(window.windowHandle(), Qt::Key_Right);
    QTest::keyClick(window.windowHandle(), Qt::Key_Right);
    EXPECT_EQ(events.names(QAccessible::Focus, crumbs), (std::vector<std::string>{"scan", "alpha"}));
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(crumbs);
    ASSERT_TRUE(bar && bar->focusChild());
    EXPECT_EQ(bar->focusChild()->text(QAccessible::Name), q("alpha"));
    EXPECT_TRUE(bar->focusChild()->state().focused);
}

} // namespace
} // namespace tarvenik::testing
