// What a screen reader hears of the results screen, counted event by event as the screen sends
// them towards the bus. (Qt 6.4 passes an event to an installed update handler only while a
// bridge is active, never on the offscreen platform, so the screen's own watch point is used: it
// sees every event the screen sends.) Each key-driven action that changes what is shown is heard
// once: the folder opened from the list, the screen appearing, a search's count, the search ended, the Delete
// List changed by key, the notice of a move to the Trash, a put-back, a folder of the tree opened or closed,
// the preview coming and going. A client that caches row names is told when rows are remade under it, and the
// chart's description changes once per key.

#include "ResultsFixture.h"

#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/RowListView.h"
#include "Tarvenik/Views/Explorer/SearchBar.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"
#include "Tarvenik/Views/Kit/Access/LiveStatus.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include <QAccessible>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace tarvenik::testing {
namespace {

// Every event that reaches the bus, read as it arrives. It also plays a client that caches the
// names of the rows it has read, and corrects them only when it is told.
class Bus {
public:
    struct Event {
        QAccessible::Event type;
        const QObject* object;
        int child;
        QString name;
        QString description;
    };

    Bus() {
        Announce::watch([this](QAccessibleEvent& event) { hear(event); });
    }
    ~Bus() { Announce::watch({}); }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    // The lines said through a live status, in order.
    std::vector<std::string> said() const {
        std::vector<std::string> lines;
        for (const Event& e : events)
            if (e.type == QAccessible::NameChanged && qobject_cast<const LiveStatus*>(e.object))
                for (const QString& line : e.name.split(QLatin1Char('\n')))
                    lines.push_back(line.toStdString());
        return lines;
    }
    int count(QAccessible::Event type, const QObject* object) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
            return e.type == type && e.object == object;
        }));
    }

    // The client reads every row of `view`.
    void readRows(RowListView* view) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
        for (int i = 0; i < list->childCount(); ++i)
            cachedNames[{view, i}] = list->child(i)->text(QAccessible::Name);
    }
    // The rows whose cached name is not what the row reads now: "row: cached ≠ now".
    std::vector<std::string> staleRows(RowListView* view) const {
        std::vector<std::string> stale;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
        for (const auto& [key, name] : cachedNames) {
            if (key.first != view || key.second >= list->childCount())
                continue;
            const QString now = list->child(key.second)->text(QAccessible::Name);
            if (now != name)
                stale.push_back(std::to_string(key.second) + ": " + name.toStdString() + " ≠ " +
                                now.toStdString());
        }
        return stale;
    }

    std::vector<Event> events;
    std::map<std::pair<const QObject*, int>, QString> cachedNames;

private:
    void hear(QAccessibleEvent& event) {
        const QAccessible::Event type = event.type();
        const bool read = type == QAccessible::NameChanged || type == QAccessible::DescriptionChanged ||
                          type == QAccessible::Focus || type == QAccessible::Selection;
        QAccessibleInterface* element = read ? event.accessibleInterface() : nullptr;
        Event e{type, event.object(), event.child(), element ? element->text(QAccessible::Name) : QString(),
                element ? element->text(QAccessible::Description) : QString()};
        if (type == QAccessible::NameChanged)
            if (auto it = cachedNames.find({e.object, e.child}); it != cachedNames.end())
                it->second = e.name;
        events.push_back(std::move(e));
    }
};

class ResultsAnnouncementTest : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        platform.timings.trashNotice = std::chrono::minutes(1); // stays however slow the machine
        bus = std::make_unique<Bus>();
        openFruit();
    }
    void TearDown() override {
        window.reset();
        bus.reset();
        ResultsTest::TearDown();
    }

    // The screen appears in a window of its own, as "View Results" shows it.
    void showScreen() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new ExplorerView(*model, window.get());
        layout->addWidget(view);
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
    }
    // Runs what waits for the event loop: deferred announcements, moves of the keyboard.
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), static_cast<Qt::Key>(key), modifiers);
    }
    SidebarView* sidebar() const { return qobject_cast<SidebarView*>(view->sidebar()); }
    RowListView* rows() const { return qobject_cast<RowListView*>(sidebar()->content()); }

    std::unique_ptr<Bus> bus;
    std::unique_ptr<QWidget> window;
    ExplorerView* view = nullptr;
};

struct Step {
    const char* what;
    std::function<void()> prepare;
    std::function<void()> act;
    std::vector<std::string> heard;
};

// The walk: each action by key, what the live status says afterwards, once.
TEST_F(ResultsAnnouncementTest, EveryKeyDrivenChangeOfWhatIsShownIsHeardOnce) {
    AppModel& m = *model;
    // "View Results": the list lands with the keyboard and no row selected.
    showScreen();
    EXPECT_EQ(bus->said(), std::vector<std::string>{"scan, 6 items"}) << "the screen appearing";
    ASSERT_TRUE(rows());
    ASSERT_TRUE(rows()->hasFocus());

    auto inList = [&](const char* selected) {
        return [&m, this, selected] {
            m.setSearchQuery(SearchQuery{});
            m.setSidebarMode(AppModel::SidebarMode::list);
            m.focus(m.root(), false);
            m.setSelected(selected ? node(selected) : nullptr);
            rows()->setFocus(Qt::TabFocusReason);
        };
    };
    auto inTree = [&](const char* selected) {
        return [&m, this, selected] {
            m.setSearchQuery(SearchQuery{});
            m.setSidebarMode(AppModel::SidebarMode::tree);
            m.focus(m.root(), false);
            m.setExpanded(node("alpha"), false);
            m.setSelected(node(selected));
            rows()->setFocus(Qt::TabFocusReason);
        };
    };
    auto press = [this](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [this, k, modifiers] { key(k, modifiers); };
    };
    // The pause after a search in which its count waits for more typing.
    const auto countPause = [this] { testing::settle(int(platform.timings.searchCountPause.count()) + 20); };
    // Typed into the search field; done once the search has ended and the typing paused.
    auto search = [&m, this, countPause](const char* text) {
        return [&m, this, text, countPause] {
            m.requestSearchFocus();
            QLineEdit* field = sidebar()->searchBar()->field();
            field->selectAll();
            QTest::keyClicks(field, QString::fromUtf8(text));
            ASSERT_TRUE(waitFor([&] { return !m.isSearching() && m.searchQuery().text == text; }));
            countPause();
        };
    };
    auto pressButton = [](std::function<QAbstractButton*()> button) {
        return [button] {
            QAbstractButton* b = button();
            ASSERT_TRUE(b && b->isVisible());
            b->setFocus(Qt::TabFocusReason);
            QTest::keyClick(b, Qt::Key_Space);
        };
    };

    const std::vector<Step> steps{
        {"Return on a folder of the list", inList("alpha"), press(Qt::Key_Return), {"alpha, 2 items"}},
        {"Right on a folder of the list", inList("alpha"), press(Qt::Key_Right), {"alpha, 2 items"}},
        {"Ctrl+Down on a folder of the list",
         inList("alpha"),
         press(Qt::Key_Down, Qt::ControlModifier),
         {"alpha, 2 items"}},
        // Going up selects the folder left: its row is told by its own focus, nothing more.
        {"Left out of a folder",
         [&] {
             inList(nullptr)();
             m.focus(node("alpha"), false);
         },
         press(Qt::Key_Left),
         {}},
        {"Escape clearing the selection", inList("apple"), press(Qt::Key_Escape), {"scan, 6 items"}},
        {"a search typed", inList(nullptr), search("an"), {"1 result, largest first"}},
        // As many found: the header stays as it was, and so does the reader.
        {"a search typed further", [] {}, search("ana"), {}},
        {"a search finding nothing", inList(nullptr), search("q"), {"No matching items in this folder."}},
        {"a size filter alone",
         inList(nullptr),
         [&] {
             m.setSearchQuery(SearchQuery{"", 40, std::nullopt});
             ASSERT_TRUE(waitFor([&] { return !m.isSearching(); }));
             countPause();
         },
         {"2 results, largest first"}},
        {"Escape from the search",
         [&] {
             inList(nullptr)();
             m.requestSearchFocus();
             QTest::keyClicks(sidebar()->searchBar()->field(), QStringLiteral("a"));
             ASSERT_TRUE(waitFor([&] { return !m.isSearching() && m.searchQuery().text == "a"; }));
         },
         press(Qt::Key_Escape),
         {"scan, 6 items"}},
        {"Ctrl+Backspace adding",
         inList("banana"),
         press(Qt::Key_Backspace, Qt::ControlModifier),
         {"Added banana to the Delete List, 1 item, 12 bytes"}},
        {"Ctrl+Backspace removing",
         inList("banana"),
         press(Qt::Key_Backspace, Qt::ControlModifier),
         {"Removed banana from the Delete List, now empty"}},
        {"the cleanup sheet's Add to Delete List",
         inList(nullptr),
         [&] {
             m.addCleanupPicks({node("apple"), node("zeta")});
         },
         {"Added 2 items to the Delete List"}},
        {"Clear by its button",
         [&] {
             inList(nullptr)();
             m.addToCollector(node("apple"), true);
             m.addToCollector(node("zeta"), true);
             settle();
         },
         pressButton([this] { return view->deleteListBar()->clearButton(); }),
         {"Cleared the Delete List", "scan, 6 items"}},
        {"Move to Trash with no row selected",
         [&] {
             inList(nullptr)();
             m.addToCollector(node("apple"), true);
             settle();
             pressButton([this] { return view->deleteListBar()->trashButton(); })();
             ASSERT_TRUE(view->trashConfirmation());
         },
         pressButton([this] { return view->trashConfirmation()->moveButton(); }),
         {"Moved 1 item (20 bytes) to the Trash.", "scan, 5 items"}},
        {"Put Back with the notice's Undo",
         [] {},
         pressButton([this] { return view->trashNotice()->undoButton(); }),
         {"Put back 1 item (20 bytes) from the Trash.", "scan, 6 items"}},
        {"Right on a closed folder of the tree",
         inTree("alpha"),
         press(Qt::Key_Right),
         {"expanded, 2 items"}},
        {"Left on an open folder of the tree", [] {}, press(Qt::Key_Left), {"collapsed"}},
        // The folder opened in the chart stays the selected row of the tree, which is told.
        {"Return on a closed folder of the tree", [] {}, press(Qt::Key_Return), {"expanded, 2 items"}},
        {"Space previewing the selected row", inList("banana"), press(Qt::Key_Space), {"Preview: banana"}},
        {"Escape closing the preview", [] {}, press(Qt::Key_Escape), {"Preview closed"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.prepare();
        settle();
        bus->events.clear();
        step.act();
        settle();
        EXPECT_EQ(bus->said(), step.heard);
    }
}

// Rows are known to clients by their index: when other items come to an index (a folder opened,
// the folder left, rows opened in the tree above), its name change is sent.
TEST_F(ResultsAnnouncementTest, AClientCachingRowNamesIsToldWhenRowsAreRemade) {
    AppModel& m = *model;
    showScreen();
    m.setSelected(node("alpha"));
    settle();
    RowListView* list = rows();
    bus->readRows(list);
    key(Qt::Key_Return); // alpha's own items come where the scan's were
    settle();
    EXPECT_EQ(bus->staleRows(list), std::vector<std::string>{});
    bus->readRows(list);
    key(Qt::Key_Left);
    settle();
    EXPECT_EQ(bus->staleRows(list), std::vector<std::string>{});

    m.setSidebarMode(AppModel::SidebarMode::tree);
    settle();
    RowListView* tree = rows();
    tree->setFocus(Qt::TabFocusReason);
    m.setSelected(node("beta"));
    settle();
    bus->readRows(tree);
    m.setExpanded(node("alpha"), true); // rows above beta: beta's index now reads a1
    settle();
    EXPECT_EQ(bus->staleRows(tree), std::vector<std::string>{});
}

// The chart with the keyboard: one description change per arrow key, one when a folder opens.
TEST_F(ResultsAnnouncementTest, TheChartIsDescribedOncePerChange) {
    AppModel& m = *model;
    showScreen();
    auto* chart = view->findChild<SunburstView*>();
    ASSERT_TRUE(chart);
    chart->setFocus(Qt::TabFocusReason);
    m.setSelected(node("alpha"));
    settle();
    for (const auto& [what, k] : std::vector<std::pair<const char*, int>>{
             {"Down", Qt::Key_Down}, {"Up", Qt::Key_Up}, {"Return on a folder", Qt::Key_Return}}) {
        SCOPED_TRACE(what);
        bus->events.clear();
        key(k);
        settle();
        EXPECT_EQ(bus->count(QAccessible::DescriptionChanged, chart), 1);
        // Setting the widget's own description would send a second change of Qt's.
        EXPECT_TRUE(chart->accessibleDescription().isEmpty());
    }
    EXPECT_EQ(m.current(), node("alpha"));
}

} // namespace
} // namespace tarvenik::testing
