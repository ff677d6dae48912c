// What a screen reader finds on each screen and sheet, walked as its object navigation does: from
// the window's accessible interface through child links only. Every control the keyboard can
// reach is found that way, each child names the parent it was reached from, names and
// descriptions read file names literally (no markup, no entities), and every action offered
// does something: afterwards the model, the services or the windows shown have changed.

#include "AccessibleWalk.h"
#include "CleanupScreenFixture.h"

#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Views/Cleanup/CardHeader.h"
#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"
#include "Tarvenik/Views/Explorer/ExplorerView.h"
#include "Tarvenik/Views/Explorer/PreviewWindow.h"
#include "Tarvenik/Views/Explorer/SidebarModePicker.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/CleanupHistoryFooter.h"
#include "Tarvenik/Views/Home/HomeView.h"
#include "Tarvenik/Views/MenuBar/MenuBarPanel.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"
#include "Tarvenik/Views/Scanning/ScanningView.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QMetaMethod>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <set>

namespace tarvenik::testing {
namespace {

using namespace walk;

// Every signal an object sends (the model's, the settings store's), except the pointer's.
class SignalCount {
public:
    // Attaches one spy per signal. A spy records from the moment it is made, so the counter has to
    // exist before the action whose signals it should see.
    explicit SignalCount(const QObject* object) {
        const QMetaObject* meta = object->metaObject();
        // methodCount() includes inherited methods, so starting behind QObject's own skips
        // destroyed and objectNameChanged but keeps the signals of any class between QObject and
        // the object's own.
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // Left out by name, because a pointer that happens to rest over the window could send
            // it during the wait and make a dead action look as if it had worked.
            if (method.methodType() == QMetaMethod::Signal && method.name() != "hoveredChanged")
                spies_.push_back(std::make_unique<QSignalSpy>(object, method));
        }
    }
    // The total since construction. Nothing resets it, so callers compare two readings rather than
    // look at the number itself.
    int count() const {
        int n = 0;
        for (const auto& spy : spies_)
            n += static_cast<int>(spy->count());
        return n;
    }

private:
    // Held by pointer because a QSignalSpy is a QObject and can be neither copied nor moved into a
    // growing vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

// One screen or sheet in one state, made anew whenever an action changed it.
struct State {
    // Keeps the windows alive; `windows` only says which of them to walk. The two may differ: a
    // builder can own a host window and list just the sheet it opened.
    std::vector<std::unique_ptr<QWidget>> owned;
    // A popup closes (and goes) when another window opens.
    std::vector<QPointer<QWidget>> windows;
    // Skips windows that are gone (null QPointer) or hidden. The raw pointers are good only until
    // events run again, so callers ask anew each time instead of keeping the result.
    std::vector<QWidget*> shownWindows() const {
        std::vector<QWidget*> shown;
        for (const QPointer<QWidget>& w : windows)
            if (w && w->isVisible())
                shown.push_back(w);
        return shown;
    }
};

// Each test hands check() a builder that puts one screen into a known state. The builder may run
// many times in one test, so it has to set up everything an action could have altered, the model
// included.
class AccessibilityWalkTest : public CleanupScreenTest {
protected:
    // Every state starts from the same settings (an action may have written some).
    void freshSettings() {
        // A new store rather than a cleared one. check() calls this before each build, so that the
        // model the builder makes starts from it. The tour and the tips count as done here; tests
        // that want them ask for them through the model.
        platform.settings = std::make_shared<FakeSettingsStore>();
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        platform.settings->setValue(SettingsKey::coachMarksDone, true);
    }

    // Everything an action can visibly do: the model's and the settings' signals, the fakes'
    // records, the callbacks the test hands out, which widgets are shown and what the other
    // elements read.
    struct Effects {
        // The fields mean something only in comparison with another snapshot taken with the same
        // counters and the same state.
        int signalCount = 0;
        std::size_t services = 0;
        // Compared as addresses and not dereferenced after the snapshot, so a widget deleted by
        // the action does no harm here and simply counts as a difference.
        std::set<QWidget*> shown;
        std::vector<std::string> readings;
        // One differing field is enough: a press that only sends a signal counts as much as one
        // that only opens a window.
        bool operator!=(const Effects& o) const {
            return signalCount != o.signalCount || services != o.services || shown != o.shown ||
                   readings != o.readings;
        }
    };
    // Takes one snapshot. `acted` is passed on to readings() so that the text of the element acted
    // on does not count by itself; the effect has to show elsewhere.
    Effects effects(const SignalCount& model, const SignalCount& settings, const State& state,
                    const QAccessibleInterface* acted) const {
        Effects e;
        e.readings = readings(state.shownWindows(), acted);
        e.signalCount = model.count() + settings.count();
        // Adds up the records of the fakes and the test's own callbacks. A tray button that merely
        // asks for the window to open changes nothing in the model, but raises `callbacks` by one
        // and so changes this sum.
        e.services = platform.workspace->revealed.size() + platform.workspace->opened.size() +
                     platform.workspace->openedUrls.size() + platform.trash->moves.size() +
                     platform.trash->putBacks.size() +
                     static_cast<std::size_t>(platform.folderPicker->calls) +
                     platform.notifier->posted.size() + callbacks;
        // Looks at all top-level widgets, not just the state's windows, so that a dialog or sheet
        // opened by the action is seen. Their descendants are listed too, which catches a part
        // that unfolds inside a window already open.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            e.shown.insert(top);
            for (QWidget* w : top->findChildren<QWidget*>())
                if (w->isVisible())
                    e.shown.insert(w);
        }
        return e;
    }

    // Walks `build`'s state, then invokes every action found, each on a fresh state once an
    // earlier one changed it.
    void check(const std::string& what, const std::function<void(State&)>& build, bool showsAName = true) {
        // `what` names the screen in failure messages, and `showsAName` goes straight to
        // expectPlainTexts. The first walk checks structure and texts; the rest of the method
        // tries the actions that walk found.
        SCOPED_TRACE(what);
        auto state = std::make_unique<State>();
        freshSettings();
        build(*state);
        // The walk yields interface pointers into the state's widgets, so `reached` is usable only
        // while this state lives.
        std::vector<Reached> reached = walkWindows(state->shownWindows());
        expectControlsReached(state->shownWindows(), reached);
        expectPlainTexts(reached, showsAName);

        // Each action by the path of its element (and which of equal paths), so that it is found
        // again on a state made anew.
        struct Action {
            std::string path;
            int occurrence;
            QString name;
        };
        // Collected once, from the first walk, as strings instead of interface pointers: a rebuild
        // destroys the elements, while path, occurrence and action name can be looked up again.
        std::vector<Action> actions;
        std::map<std::string, int> seen;
        for (const Reached& r : reached) {
            // Numbers the elements that share a path from 0 in walk order: three with the same
            // path get 0, 1 and 2. The lookup below counts in the same order.
            const int occurrence = seen[r.path]++;
            if (QAccessibleActionInterface* a = r.element->actionInterface())
                for (const QString& name : a->actionNames())
                    actions.push_back({r.path, occurrence, name});
        }
        for (const Action& action : actions) {
            QAccessibleInterface* element = nullptr;
            int occurrence = 0;
            // The counter rises only on equal paths. For occurrence 1 the first match compares 0
            // with 1 and is passed over, the second compares 1 with 1 and is taken.
            for (const Reached& r : reached)
                if (r.path == action.path && occurrence++ == action.occurrence) {
                    element = r.element;
                    break;
                }
            const std::string where = action.path + " action " + action.name.toStdString();
            // The builder produced a different tree than the first time. That is a failure of its
            // own, and the remaining actions are still tried.
            if (!element) {
                ADD_FAILURE() << where << ": not found on the state made anew";
                continue;
            }
            // Judged by the focused state alone, and the state is not rebuilt afterwards, so the
            // focus stays where it was put for the next action. It needs an active window, which
            // show() waits for.
            if (action.name == QAccessibleActionInterface::setFocusAction()) {
                element->actionInterface()->doAction(action.name);
                EXPECT_TRUE(element->state().focused) << where;
                continue;
            }
            // A radio button or a tab that is already the chosen one names the state as it is.
            const auto chosen = [element] {
                // Asked twice, before and after the action. The tab case relies on the tab bar
                // listing its tabs as children in index order, so that a child's index can be
                // compared with currentIndex().
                if (element->role() == QAccessible::RadioButton)
                    return static_cast<bool>(element->state().checked);
                QAccessibleInterface* parent = element->parent();
                auto* bar = parent ? qobject_cast<QTabBar*>(parent->object()) : nullptr;
                return element->role() == QAccessible::PageTab && bar &&
                       parent->indexOfChild(element) == bar->currentIndex();
            };
            // Has to be read before the action: a press on an unchosen radio button makes it
            // chosen, and asking only afterwards would excuse it from having to change something.
            const bool chosenRadio = chosen();
            // Made for each action, since a rebuild replaces both the model and the settings
            // store, and made ahead of the first snapshot so that both snapshots read the same
            // counters.
            const SignalCount modelSignals(model.get()), settingsSignals(platform.settings.get());
            const Effects before = effects(modelSignals, settingsSignals, *state, element);
            element->actionInterface()->doAction(action.name);
            bool changed = false;
            // Effects may arrive through the event loop, so the comparison is repeated until
            // something differs or time runs out. A chosen radio button or tab is expected to
            // change nothing and would use up its whole wait, hence 150 ms for it and 2000 ms for
            // the others.
            waitFor(
                [&] {
                    changed = effects(modelSignals, settingsSignals, *state, element) != before;
                    return changed;
                },
                chosenRadio ? 150 : 2000);
            if (chosenRadio) {
                // The mode it names is already the one shown: it stays so.
                EXPECT_TRUE(chosen()) << where;
            } else {
                EXPECT_TRUE(changed) << where << " changed nothing";
            }
            // Also taken when a chosen radio button or tab did cause some change. The old state
            // goes first, because its windows were built on the model that the next build
            // replaces.
            if (changed) {
                // Later actions run on the state as it was.
                state.reset();
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && (top->windowFlags() & Qt::Popup))
                        top->close();
                settle(10);
                state = std::make_unique<State>();
                freshSettings();
                build(*state);
                // The earlier interfaces went with the old windows, so the next action has to be
                // looked up in a new walk.
                reached = walkWindows(state->shownWindows());
            }
        }
    }

    // The window `w` shown and active, owned by the state.
    static QWidget* show(State& state, QWidget* w, QSize size = {900, 700}) {
        // Ownership passes to the state at once, so the widget is released with it even if
        // activation below fails. It is also listed for walking; builders that want another window
        // walked change `windows` afterwards.
        state.owned.emplace_back(w);
        state.windows.push_back(w);
        w->resize(size);
        w->show();
        // Qt gives keyboard focus only to a widget in the active window, so without this the
        // set-focus actions could not be confirmed.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }

    // Replaces the model, so no view on the old one may still be alive. It leaves a tree of 190
    // bytes (100 + 40 + 20 + 30) with the oddly named file collected and index.js selected, which
    // puts the name into several parts of the screen at once.
    void openHostileTree() {
        model.reset();
        makeTrashModel();
        fixtures::TreeBuilder b("/data/scan", "scan");
        FileNode* alpha = b.folder(b.root(), "alpha");
        b.file(alpha, "a1", 100);
        b.file(b.root(), hostileName, 40);
        b.file(b.root(), "plain", 20);
        // A folder the guide explains, inside one with the name: the guide's card names the place.
        b.file(b.folder(b.folder(b.root(), hostileName + " dir"), "node_modules"), "index.js", 30);
        openTree(b.finish());
        // Nodes are looked up by their path below the root, which works only once the tree is
        // open.
        model->addToCollector(node(hostileName), true);
        model->setSelected(node(hostileName + " dir/node_modules/index.js"));
    }

    // Rules an earlier state stored.
    void clearRules() {
        // Walks a copy, because each deletion changes the model's own list.
        for (const CleanupRule& rule : std::vector<CleanupRule>(model->cleanupRules()))
            model->deleteCleanupRule(rule.id);
    }

    // Not set back between states; effects() compares it only between two snapshots of one action.
    std::size_t callbacks = 0;
};

TEST_F(AccessibilityWalkTest, ResultsScreenInListAndTreeMode) {
    for (AppModel::SidebarMode mode : {AppModel::SidebarMode::list, AppModel::SidebarMode::tree})
        check(mode == AppModel::SidebarMode::list ? "list" : "tree", [&](State& state) {
            // Windows go before the model they were built on, which openHostileTree() replaces.
            // The other builders keep the same order.
            state.owned.clear();
            openHostileTree();
            model->setSidebarMode(mode);
            auto* window = new QWidget;
            auto* layout = new QVBoxLayout(window);
            layout->addWidget(new ExplorerView(*model, window));
            show(state, window, {1200, 800});
            settle(20);
        });
    // The folder guide's card reads the selection's place literally.
    openHostileTree();
    // On the stack, so it is destroyed at the end of the test body, ahead of the fixture's model.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new ExplorerView(*model, &window));
    window.resize(1200, 800);
    window.show();
    // The place is the folder that holds node_modules, not the selected file's own folder. It is
    // searched for with contains(), as the element's name may say more.
    const QString inside = QStringLiteral("Inside /data/scan/") + hostile + QStringLiteral(" dir");
    const std::vector<Reached> reached = walkWindows({&window});
    EXPECT_TRUE(std::any_of(reached.begin(), reached.end(), [&](const Reached& r) {
        return r.element->text(QAccessible::Name).contains(inside);
    }));
}

// The list/tree switch: two radio buttons, the one of the mode shown checked; a press on the
// other shows its mode.
TEST_F(AccessibilityWalkTest, TheViewSwitchIsTwoRadioButtonsOfTheModeShown) {
    openHostileTree();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new ExplorerView(*model, &window);
    layout->addWidget(view);
    window.show();
    auto* sidebar = qobject_cast<SidebarView*>(view->sidebar());
    ASSERT_TRUE(sidebar);
    // Asked for directly from the buttons, as this test is about their role and state, not about
    // whether the walk reaches them.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sidebar->modePicker()->listButton());
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(sidebar->modePicker()->treeButton());
    for (QAccessibleInterface* segment : {list, tree}) {
        EXPECT_EQ(segment->role(), QAccessible::RadioButton);
        // Press has to be the first action offered, not just one among several.
        EXPECT_EQ(segment->actionInterface()->actionNames().front(),
                  QAccessibleActionInterface::pressAction());
    }
    using Mode = AppModel::SidebarMode;
    // Tree first, then list: whichever mode the view starts in, the second press begins in tree
    // mode and so has to make a real switch.
    for (auto [press, mode] : {std::pair{tree, Mode::tree}, std::pair{list, Mode::list}}) {
        press->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(model->sidebarMode(), mode);
        // Both segments are read after each press, so that the old one still being checked would
        // fail as well.
        EXPECT_EQ(static_cast<bool>(tree->state().checked), mode == Mode::tree);
        EXPECT_EQ(static_cast<bool>(list->state().checked), mode == Mode::list);
    }
}

// A rule's row offers nothing to do itself: its "Use this rule" check box, a child of the row,
// turns the rule off and on.
TEST_F(AccessibilityWalkTest, ARuleRowHoldsTheCheckBoxThatTurnsItsRuleOnAndOff) {
    makeModel();
    // Leaves the rule added next as the only one, which the size check of 1 further down depends
    // on.
    clearRules();
    const CleanupRule rule = addRule(makeRule(hostileName, "*.rec"));
    CleanupRulesView view(*model);
    view.show();
    QAccessibleInterface* row = find({&view}, QAccessible::ListItem, hostile);
    ASSERT_TRUE(row);
    // Either form of offering nothing is accepted: no action interface at all, or one with an
    // empty list.
    EXPECT_TRUE(row->actionInterface() == nullptr || row->actionInterface()->actionNames().isEmpty());
    QAccessibleInterface* box = nullptr;
    for (int i = 0; i < row->childCount(); ++i)
        if (row->child(i)->role() == QAccessible::CheckBox)
            box = row->child(i);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Use this rule"));
    EXPECT_EQ(box->parent(), row);
    // The rule starts enabled, so the first toggle has to give false and the second true again.
    for (bool enabled : {false, true}) {
        box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        ASSERT_EQ(model->cleanupRules().size(), 1u);
        EXPECT_EQ(model->cleanupRules().front().isEnabled, enabled);
        QCoreApplication::processEvents(); // the list rebuilds its rows
        // Row and check box are looked up again, since the rebuilt list has new rows and the old
        // interfaces must not be used. The box is now also required to be the row's first child.
        row = find({&view}, QAccessible::ListItem, hostile);
        ASSERT_TRUE(row);
        box = row->child(0);
        ASSERT_TRUE(box && box->role() == QAccessible::CheckBox);
    }
}

// The rules list in the My Rules sheet and in the settings window's tab.
TEST_F(AccessibilityWalkTest, RulesListInTheSheetAndTheSettingsTab) {
    for (bool settings : {false, true})
        check(settings ? "settings" : "sheet", [&](State& state) {
            state.owned.clear();
            model.reset();
            makeModel();
            clearRules();
            addRule(makeRule(hostileName, "*.rec"));
            addRule(makeRule("Films", "*.mov", CleanupRule::Target::files, false));
            if (!settings) {
                show(state, new CleanupRulesView(*model));
                return;
            }
            auto* window = new SettingsView(*model);
            // Takes the last tab to be the one with the rules. The assertion below confirms it, so
            // a change in tab order fails there instead of walking the wrong page.
            window->tabs()->setCurrentIndex(window->tabs()->count() - 1);
            ASSERT_TRUE(window->tabs()->currentWidget()->findChild<CleanupRulesView*>());
            show(state, window);
        });
}

TEST_F(AccessibilityWalkTest, CleanupSheetWithAnOpenCard) {
    check("cleanup", [&](State& state) {
        state.owned.clear();
        model.reset();
        makeTrashModel();
        fixtures::TreeBuilder b("/data/work", "work");
        FileNode* records = b.folder(b.root(), "records");
        // Both files match "*.rec", so the one rule yields a category with an oddly named file
        // next to an ordinary one.
        b.file(records, hostileName + ".rec", 3000);
        b.file(records, "plain.rec", 2000);
        openTree(b.finish());
        clearRules();
        addRule(makeRule("Records", "*.rec"));
        auto* sheet = new CleanupView(*model);
        show(state, sheet);
        // Cards are opened so that their contents can be walked too. Those already open are
        // skipped, as a press would close them.
        for (CategoryCard* card : sheet->findChildren<CategoryCard*>())
            if (!card->isExpanded())
                card->header()->accessiblePress();
    });
}

TEST_F(AccessibilityWalkTest, ScanningScreen) {
    // Made once for all rebuilds.
    const std::string folder = makeTree("tree");
    check("scanning", [&](State& state) {
        state.owned.clear();
        model.reset();
        makeModel();
        auto* window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        auto* view = new ScanningView(*model, window);
        layout->addWidget(view);
        show(state, window);
        // The walk's end waits for the event loop: the screen is walked while it runs.
        model->startScan(ScanTarget{folder, hostileName, 1'000'000, false});
        // Fixed progress values put the odd name into the current path, whatever the real scan has
        // got to.
        view->present(ScanTarget{folder, hostileName, 1'000'000, false},
                      ScanProgress{12, 3, 400'000, 1, folder + "/" + hostileName});
    });
}

TEST_F(AccessibilityWalkTest, HomeWithTheCleanupHistoryOpen) {
    CleanupHistory history;
    history.records.emplace_back(Uuid::random(), 700'000'000.0, 1'000'000, 5,
                                 std::vector<std::string>{hostileName, "b"});
    // save() gives a value that tests false on success. The history is written before any model is
    // made, so each model built below can find it.
    ASSERT_FALSE(history.save(platform.folders.programFolder()));
    check("history", [&](State& state) {
        state.owned.clear();
        model.reset();
        makeModel();
        auto* home = new HomeView(*model);
        show(state, home);
        CleanupHistoryFooter* footer = home->historyFooter();
        footer->historyButton()->click();
        EXPECT_TRUE(footer->isShowingList());
        // The popup is a window of its own and has to be listed to be walked. It is not added to
        // `owned`, as it belongs to the footer.
        state.windows.push_back(footer->popup());
    });
    // Each row is an item of the list, read with its date, names, size and count.
    model.reset();
    makeModel();
    HomeView home(*model);
    home.show();
    home.historyFooter()->historyButton()->click();
    // The record names 2 files but counts 5 items, so the row ends its names with an ellipsis;
    // 1'000'000 bytes read as 1 MB, in decimal units.
    QAccessibleInterface* row = find({home.historyFooter()->popup()}, QAccessible::ListItem,
                                     hostile + QStringLiteral(", b …, 1 MB, 5 items"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->parent()->role(), QAccessible::List);
    home.historyFooter()->popup()->close();
}

TEST_F(AccessibilityWalkTest, TrayPanel) {
    // Set once, outside the builder, because the platform's fakes outlive the models: 1000 bytes
    // in total, 300 of them free.
    platform.volumes->volumes = std::vector<VolumeValues>{volumeValues("/", hostileName, 1000, 300)};
    check("tray", [&](State& state) {
        state.owned.clear();
        model.reset();
        makeModel();
        auto* panel = new MenuBarPanel(*model);
        // These only count, so the buttons can be pressed without opening a window or ending the
        // test program.
        panel->setOpenWindow([this] { ++callbacks; });
        panel->setOpenSettings([this] { ++callbacks; });
        panel->setQuit([this] { ++callbacks; });
        // An empty size is an invalid QSize, not the 900 by 700 default, so the panel is not
        // stretched.
        show(state, panel, {});
    });
    // Each disk's used share reads as a bar named by the disk, its free space as description.
    model.reset();
    makeModel();
    MenuBarPanel panel(*model);
    panel.show();
    QAccessibleInterface* bar = find({&panel}, QAccessible::ProgressBar, hostile);
    ASSERT_TRUE(bar && bar->valueInterface());
    // 1000 - 300 = 700 bytes used of 1000, which is 70 percent.
    EXPECT_EQ(bar->valueInterface()->currentValue().toDouble(), 70.0);
    EXPECT_EQ(bar->text(QAccessible::Value), QStringLiteral("70%"));
    EXPECT_EQ(bar->text(QAccessible::Description), QStringLiteral("300 bytes available"));
}

TEST_F(AccessibilityWalkTest, SettingsWindowGeneralTab) {
    // The last argument is false because this tab is not expected to show a file name.
    check(
        "general",
        [&](State& state) {
            state.owned.clear();
            model.reset();
            makeModel();
            show(state, new SettingsWindow(*model));
        },
        false);
}

TEST_F(AccessibilityWalkTest, RuleEditorSheet) {
    check("editor", [&](State& state) {
        state.owned.clear();
        model.reset();
        makeModel();
        clearRules();
        // The editor is given the rule as addRule() returned it, after it was added to the model.
        const CleanupRule rule = addRule(makeRule(hostileName, "*.rec"));
        show(state, new RuleEditor(*model, rule, false));
    });
}

TEST_F(AccessibilityWalkTest, TourSheet) {
    check(
        "tour",
        [&](State& state) {
            state.owned.clear();
            model.reset();
            makeModel();
            // freshSettings() has marked the tour as done, so it has to be asked for here.
            model->setShowOnboarding(true);
            show(state, new OnboardingView(*model));
        },
        false);
}

TEST_F(AccessibilityWalkTest, ShortcutsSheetAndNotice) {
    // `notice` also serves as showsAName: the notice quotes the odd name, the list of shortcuts
    // does not.
    for (bool notice : {false, true})
        check(
            notice ? "notice" : "shortcuts",
            [&, notice](State& state) {
                state.owned.clear();
                model.reset();
                makeModel();
                auto* host = show(state, new QWidget);
                // show() listed the host, but only the sheet is to be walked. The host stays in
                // `owned`, which keeps it alive beneath the sheet.
                state.windows.clear();
                auto* sheets = new RootSheets(*model, host);
                if (notice) {
                    model->setAlertMessage(QStringLiteral("Couldn’t read “%1”.").arg(hostile));
                    state.windows.push_back(sheets->notice());
                } else {
                    model->setShowShortcuts(true);
                    state.windows.push_back(sheets->shortcutsSheet());
                }
                settle(20);
            },
            notice);
}

TEST_F(AccessibilityWalkTest, TrashQuestion) {
    check(
        "trash",
        [&](State& state) {
            state.owned.clear();
            openHostileTree();
            auto* window = new QWidget;
            auto* layout = new QVBoxLayout(window);
            auto* view = new ExplorerView(*model, window);
            layout->addWidget(view);
            show(state, window, {1200, 800});
            // openHostileTree() has already collected a file, so there is something to ask about.
            model->setIsConfirmingTrash(true);
            settle(20);
            // Narrows the walk to the question's window; the explorer behind it stays alive
            // through `owned`.
            state.windows = {view->trashConfirmation()->window()};
        },
        false);
}

TEST_F(AccessibilityWalkTest, ResultsScreenWithTheTips) {
    check("tips", [&](State& state) {
        state.owned.clear();
        openHostileTree();
        auto* window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(new ExplorerView(*model, window));
        show(state, window, {1200, 800});
        // The settings say the tips were seen, so they are replayed, once the window is shown.
        model->replayCoachMarks();
        settle(20);
    });
}

TEST_F(AccessibilityWalkTest, PreviewWindow) {
    // A real file on disk, written once for all rebuilds, since the preview loads its content from
    // there.
    const std::string file = dir / hostileName;
    fixtures::writeFile(file, 64, 'a');
    check(
        "preview",
        [&](State& state) {
            state.owned.clear();
            model.reset();
            makeModel();
            QWidget* owner = show(state, new QWidget, {400, 300});
            auto* preview = new tarvenik::PreviewWindow(*model, owner);
            // fromLocalFile() takes the path literally, so characters with a meaning in URLs stay
            // part of the name.
            model->setQuickLookURL(QUrl::fromLocalFile(QString::fromStdString(file)));
            // Loading ends at some later time. Walking before that could find a different set of
            // elements than a later rebuild does, and the actions could not be matched up again.
            EXPECT_TRUE(waitFor([&] { return preview->isLoaded(); }));
            // Only the preview is walked, not the empty window that owns it.
            state.windows = {preview};
        },
        true);
}

} // namespace
} // namespace tarvenik::testing
