// The smaller screens and windows from the keyboard and a screen reader: the scanning screen,
// the tour, the settings window with both tabs, the shortcuts sheet, the Notice alert, the
// preview window, the coach marks, the tray panel, the rules sheet and the Trash question. On
// each, Tab and Shift+Tab walk every control it shows in reading order with no stop that cannot
// be seen, Space (and Return on a push or tool button) presses the focused button, a focused
// control shows a ring in both palettes, and every interactive element has a name. In the
// dialogs Return presses the focused button, not the default one.

#include "CleanupScreenFixture.h"
#include "KeyboardChain.h"
#include "ResultsFixture.h"

#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/CleanupRules/CheckBox.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"
#include "Tarvenik/Views/CleanupRules/RuleRow.h"
#include "Tarvenik/Views/CoachMarks/CoachBubble.h"
#include "Tarvenik/Views/CoachMarks/CoachMarks.h"
#include "Tarvenik/Views/Explorer/PreviewWindow.h"
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/MenuBar/GeneralSettingsView.h"
#include "Tarvenik/Views/MenuBar/MenuBarPanel.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"
#include "Tarvenik/Views/Onboarding/PageDots.h"
#include "Tarvenik/Views/Scanning/ScanningView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace tarvenik::testing {
namespace {

// ---- The walker ---------------------------------------------------------------------------

std::string describe(const QWidget* w) {
    QString name = w->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && name.isEmpty())
        name = button->text();
    return std::string(w->metaObject()->className()) + " '" + name.toStdString() + "'";
}

std::string describe(const QList<QWidget*>& widgets) {
    std::string all;
    for (const QWidget* w : widgets)
        all += (all.empty() ? "" : " | ") + describe(w);
    return all;
}

// What a mouse can use under `root`: shown, enabled, with a size; a control by its kind or by
// taking the focus from Tab. Scroll bars are no stops on this desktop.
QList<QWidget*> shownControls(const QWidget& root) {
    QList<QWidget*> controls;
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->size().isEmpty() || qobject_cast<QScrollBar*>(w))
            continue;
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                             qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QTabBar*>(w) || (w->focusPolicy() & Qt::TabFocus);
        // A widget that hands its focus to another (a tab widget to its tab bar) is that one; a
        // list that takes no focus itself, made of rows of controls, is those controls.
        const auto* rows = qobject_cast<QAbstractItemView*>(w);
        const bool listOfControls = rows && rows->focusPolicy() == Qt::NoFocus &&
                                    !rows->viewport()->findChildren<QAbstractButton*>().isEmpty();
        if (control && !w->focusProxy() && !listOfControls)
            controls << w;
    }
    return readingOrder(controls, root);
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus->window()->windowHandle(), k, modifiers);
}

// Tab from `expected`'s first stop comes round to it through `expected` and nothing else,
// Shift+Tab the other way round, and what `root` shows is exactly that in reading order.
void expectChain(QWidget& root, const QList<QWidget*>& expected) {
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(describe(shownControls(root)), describe(expected)) << "what the screen shows, in reading order";
    const QList<QWidget*> chain = tabWalk(expected.front());
    EXPECT_EQ(describe(chain), describe(expected));
    for (QWidget* stop : chain)
        EXPECT_TRUE(stop->isVisible() && !stop->size().isEmpty()) << "an invisible stop: " << describe(stop);
    QList<QWidget*> back = tabWalk(expected.front(), true);
    std::reverse(back.begin() + 1, back.end());
    EXPECT_EQ(describe(back), describe(expected)) << "Shift+Tab";
}

bool isPushOrTool(const QAbstractButton* button) {
    return !qobject_cast<const QCheckBox*>(button) && !qobject_cast<const QRadioButton*>(button);
}

// Space on each focused button presses it, and Return on a push or tool button, as on the
// desktop. The buttons' own work is taken off: only the press counts.
void expectKeysPress(const QList<QWidget*>& stops) {
    for (QWidget* stop : stops) {
        QPointer<QAbstractButton> button = qobject_cast<QAbstractButton*>(stop);
        if (!button)
            continue;
        const std::string name = describe(button);
        QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        button->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        EXPECT_EQ(clicked.count(), 1) << "Space on " << name;
        if (button && isPushOrTool(button)) {
            button->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Return);
            EXPECT_EQ(clicked.count(), 2) << "Return on " << name;
        }
        // Another button's work (a default button's) may have taken this one away.
        ASSERT_TRUE(button) << name << " is gone";
    }
}

// Where a focused control's ring goes: a tab bar rings its current tab.
QRect ringArea(const QWidget* control) {
    if (const auto* bar = qobject_cast<const QTabBar*>(control))
        return bar->tabRect(bar->currentIndex());
    return control->rect();
}

// Each control shows a ring when the keyboard gives it the focus: at least a line of pixels
// round it stands out from how it looked without the focus.
void expectRings(const QList<QWidget*>& controls, const char* palette) {
    for (QWidget* control : controls) {
        control->window()->setAttribute(Qt::WA_KeyboardFocusChange); // as after a Tab
        control->clearFocus();
        const QImage plain = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << describe(control);
        const QImage ringed = control->grab().toImage();
        ASSERT_EQ(plain.size(), ringed.size());
        const QRect area = ringArea(control);
        const qreal scale = plain.devicePixelRatio();
        int changed = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const QColor a = plain.pixelColor(x, y), b = ringed.pixelColor(x, y);
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                        std::abs(a.blue() - b.blue()) >
                    90)
                    ++changed;
            }
        EXPECT_GE(changed, (area.width() + area.height()) * scale)
            << describe(control) << " in the " << palette << " palette";
    }
}

// Every interactive element a screen reader reaches under `root` has a name.
QStringList unnamedControls(QWidget& root) {
    static const QList<QAccessible::Role> interactive{
        QAccessible::Button,         QAccessible::CheckBox,     QAccessible::RadioButton,
        QAccessible::ComboBox,       QAccessible::EditableText, QAccessible::SpinBox,
        QAccessible::Slider,         QAccessible::Link,         QAccessible::ButtonMenu,
        QAccessible::ButtonDropDown, QAccessible::PageTab};
    QStringList unnamed;
    std::function<void(QAccessibleInterface*, int)> visit = [&](QAccessibleInterface* item, int depth) {
        if (!item || depth > 40 || item->state().invisible)
            return;
        // A widget that hands its focus on (a tab widget to its tab bar) is never read as focused.
        const auto* widget = qobject_cast<const QWidget*>(item->object());
        const bool focusable = item->state().focusable && !(widget && widget->focusProxy());
        if ((interactive.contains(item->role()) || focusable) &&
            item->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (role %2)")
                           .arg(item->object()
                                    ? QString::fromLatin1(item->object()->metaObject()->className())
                                    : QStringLiteral("an item"),
                                QString::number(item->role()));
        for (int i = 0; i < item->childCount(); ++i)
            visit(item->child(i), depth + 1);
    };
    visit(QAccessible::queryAccessibleInterface(&root), 0);
    return unnamed;
}

// Runs `check` once in the light palette and once in the dark one (windows made inside it
// take that palette from the start).
void inBothPalettes(const std::function<void(const char*)>& check) {
    struct Restore {
        QPalette light = QApplication::palette();
        ~Restore() { QApplication::setPalette(light); }
    } restore;
    check("light");
    QApplication::setPalette(Theme::darkPalette());
    check("dark");
}

void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    // A sheet's window reads as active while its parent still is: wait for the keyboard.
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
}

class KeyboardChainTest : public ModelTest {
protected:
    KeyboardChainTest() {
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        platform.settings->setValue(SettingsKey::coachMarksDone, true);
    }
};

// ---- The screens ----------------------------------------------------------------------

TEST_F(KeyboardChainTest, ScanningScreen) {
    makeModel();
    inBothPalettes([&](const char* palette) {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* view = new ScanningView(*model, &host);
        layout->addWidget(view);
        host.resize(800, 600);
        showActive(host);
        expectChain(host, {view->cancelButton()});
        expectRings({view->cancelButton()}, palette);
        EXPECT_EQ(unnamedControls(host), QStringList());
        expectKeysPress({view->cancelButton()});
    });
}

TEST_F(KeyboardChainTest, TourSheetOnEachKindOfPage) {
    // Without Full Disk Access the last page has a button of its own.
    fixtures::makeDirs(platform.folders.home + "/Library");
    fixtures::writeFile(platform.folders.home + "/Library/Safari", 1);
    platform.settings->setValue(SettingsKey::onboardingDone, false);
    makeModel();
    ASSERT_FALSE(model->hasFullDiskAccess());
    inBothPalettes([&](const char* palette) {
        QWidget host;
        host.resize(800, 600);
        showActive(host);
        RootSheets sheets(*model, &host);
        QCoreApplication::processEvents(); // the tour due at the first start opens
        if (!model->showOnboarding())
            model->setShowOnboarding(true); // and from the Help menu the second time
        QPointer<LockedSheet> sheet = sheets.onboardingSheet();
        ASSERT_TRUE(sheet);
        showActive(*sheet);
        auto* tour = sheet->findChild<OnboardingView*>();
        ASSERT_TRUE(tour);
        QPushButton* skip = tour->skipButton();
        QPushButton* back = tour->backButton();
        QPushButton* primary = tour->primaryButton();
        EXPECT_EQ(QApplication::focusWidget(), primary) << "the sheet opens on its primary button";
        {
            SCOPED_TRACE("first page");
            expectChain(*sheet, {skip, primary});
        }
        tour->goOn();
        QCoreApplication::processEvents(); // a new page shows its controls
        {
            SCOPED_TRACE("a middle page");
            expectChain(*sheet, {skip, back, primary});
            expectRings({skip, back, primary}, palette);
            // The dots are painted: a screen reader hears where the tour is.
            QAccessibleInterface* dots =
                QAccessible::queryAccessibleInterface(const_cast<PageDots*>(tour->dots()));
            EXPECT_EQ(dots->text(QAccessible::Name), QStringLiteral("Page 2 of 5"));
            // Return on "Back" goes back, not on with the primary button.
            back->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Return);
            EXPECT_EQ(tour->page(), 0);
            expectKeysPress({skip});
        }
        while (tour->page() < OnboardingView::pageCount - 1)
            tour->goOn();
        QCoreApplication::processEvents();
        {
            SCOPED_TRACE("the last page");
            QList<QPushButton*> onPage = tour->pageWidget()->findChildren<QPushButton*>();
            ASSERT_EQ(onPage.size(), 1);
            expectChain(*sheet, {onPage.front(), back, primary});
            expectRings({onPage.front()}, palette);
            EXPECT_EQ(unnamedControls(*sheet), QStringList());
            expectKeysPress({onPage.front(), back, primary});
            EXPECT_TRUE(model->showOnboarding());
        }
        model->setShowOnboarding(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

TEST_F(KeyboardChainTest, SettingsGeneralTabAndItsConfirmation) {
    makeModel();
    inBothPalettes([&](const char* palette) {
        SettingsWindow window(*model);
        showActive(window);
        SettingsView& view = *window.view();
        ASSERT_EQ(view.tabs()->currentWidget(), view.general());
        GeneralSettingsView& general = *view.general();
        const QList<QWidget*> expected{view.tabs()->tabBar(), general.menuBarSwitch(),
                                       general.lowSpaceSwitch(), general.systemDeletionSwitch()};
        expectChain(window, expected);
        expectRings(expected, palette);
        EXPECT_EQ(unnamedControls(window), QStringList());

        // The danger switch's confirmation: Tab between its buttons, Return presses the focused one.
        general.systemDeletionSwitch()->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QPointer<QMessageBox> box = general.confirmation();
        ASSERT_TRUE(box);
        showActive(*box);
        QAbstractButton* allow =
            box->buttons().front()->text() == QStringLiteral("Allow") ? box->buttons()[0] : box->buttons()[1];
        EXPECT_EQ(QApplication::focusWidget(), box->defaultButton()) << "Cancel has the keyboard";
        expectChain(*box, shownControls(*box));
        EXPECT_EQ(shownControls(*box).size(), 2);
        expectRings(shownControls(*box), palette);
        EXPECT_EQ(unnamedControls(*box), QStringList());
        allow->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        EXPECT_TRUE(platform.settings->boolValue(SettingsKey::allowSystemFolderDeletion))
            << "Return on the focused Allow is Allow";
        platform.settings->setValue(SettingsKey::allowSystemFolderDeletion, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        showActive(window);

        expectKeysPress(expected);
    });
}

TEST_F(KeyboardChainTest, ShortcutsSheetAndNotice) {
    makeModel();
    inBothPalettes([&](const char* palette) {
        QWidget host;
        host.resize(800, 600);
        showActive(host);
        RootSheets sheets(*model, &host);

        model->setShowShortcuts(true);
        QPointer<ShortcutsView> shortcuts = sheets.shortcutsSheet();
        ASSERT_TRUE(shortcuts);
        showActive(*shortcuts);
        auto* done = shortcuts->findChild<QPushButton*>(QStringLiteral("done"));
        ASSERT_TRUE(done);
        expectChain(*shortcuts, {done});
        expectRings({done}, palette);
        EXPECT_EQ(unnamedControls(*shortcuts), QStringList());
        expectKeysPress({done});
        model->setShowShortcuts(false);

        model->setAlertMessage(QStringLiteral("Couldn’t read “x”."));
        QPointer<QMessageBox> notice = sheets.notice();
        ASSERT_TRUE(notice);
        showActive(*notice);
        ASSERT_EQ(notice->buttons().size(), 1);
        expectChain(*notice, {notice->buttons().front()});
        expectRings({notice->buttons().front()}, palette);
        EXPECT_EQ(unnamedControls(*notice), QStringList());
        expectKeysPress({notice->buttons().front()});
        model->setAlertMessage(std::nullopt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

// The preview never takes the keyboard (the results screen keeps its keys): nothing in it is a
// stop, and what a screen reader finds there is named.
TEST_F(KeyboardChainTest, PreviewWindowHasNoStops) {
    makeModel();
    const std::string text = dir / "notes.txt";
    fixtures::writeFile(text, 64, 'a');
    QWidget owner;
    owner.resize(400, 300);
    showActive(owner);
    PreviewWindow preview(*model, &owner);
    model->setQuickLookURL(QUrl::fromLocalFile(QString::fromStdString(text)));
    ASSERT_TRUE(waitFor([&] { return preview.isLoaded(); }));
    ASSERT_EQ(preview.content().kind, PreviewContent::Kind::text);
    EXPECT_EQ(describe(shownControls(preview)), "");
    EXPECT_EQ(unnamedControls(preview), QStringList());
}

// The tips lie over the results screen and are read first: Tab from nothing reaches "Skip
// Tips" and "Next" before the screen's own controls.
class CoachChainTest : public ResultsTest {};

TEST_F(CoachChainTest, TipsComeFirstAndKeepTheirKeys) {
    AppModel& m = openFruit();
    inBothPalettes([&](const char* palette) {
        ResultsHost host(m);
        host.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
        m.replayCoachMarks();
        CoachBubble* bubble = host.view->findChild<CoachBubble*>();
        ASSERT_TRUE(bubble && bubble->isVisible());
        QPushButton* skip = bubble->skipButton();
        QPushButton* next = bubble->nextButton();
        ResultsToolbar& toolbar = *host.view->toolbar();

        host.view->setFocus(); // the screen holds the keyboard, as it does when it opens
        QTest::keyClick(host.handle(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), skip);
        const QList<QWidget*> chain = tabWalk(skip);
        ASSERT_GE(chain.size(), 3);
        EXPECT_EQ(describe(chain.mid(0, 3)),
                  describe({skip, next, toolbar.widgetForAction(toolbar.homeAction())}));
        EXPECT_EQ(chain.count(skip) + chain.count(next), 2);
        expectRings({skip, next}, palette);
        EXPECT_EQ(unnamedControls(*bubble), QStringList());

        // Space and Return on "Next" are the tip's, with an item selected (no preview).
        m.setSelected(node("apple"));
        next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(host.handle(), Qt::Key_Space);
        EXPECT_EQ(m.coachStep(), CoachStep::list);
        QTest::keyClick(host.handle(), Qt::Key_Return);
        EXPECT_EQ(m.coachStep(), CoachStep::search);
        EXPECT_FALSE(m.quickLookURL());
        // "Skip Tips" ends them; the keyboard goes back to the screen, not to a button.
        skip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(host.handle(), Qt::Key_Space);
        EXPECT_FALSE(m.coachStep());
        EXPECT_FALSE(m.quickLookURL());
        EXPECT_FALSE(bubble->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), host.view);
    });
}

TEST_F(KeyboardChainTest, TrayPanel) {
    makeModel();
    inBothPalettes([&](const char* palette) {
        QWidget popup;
        auto* layout = new QVBoxLayout(&popup);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* panel = new MenuBarPanel(*model, &popup);
        panel->setQuit([] {});
        layout->addWidget(panel);
        showActive(popup);
        QList<QWidget*> buttons;
        for (QAbstractButton* button : panel->findChildren<QAbstractButton*>())
            buttons << button;
        ASSERT_EQ(buttons.size(), 3); // "Open Tarvenik", Settings, Quit
        const QList<QWidget*> expected = shownControls(*panel);
        EXPECT_EQ(describe(expected), describe(buttons));
        expectChain(popup, expected);
        expectRings(expected, palette);
        expectKeysPress(expected);
    });
}

// ---- The cleanup dialogs and the Trash question ------------------------------------------

// A scan with suggestions (two node_modules folders), one rule and one item on the Delete List.
class DialogKeysTest : public CleanupScreenTest {
protected:
    void SetUp() override {
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        platform.settings->setValue(SettingsKey::coachMarksDone, true);
        makeTrashModel();
        openTree(cleanupTree());
        addRule(makeRule("Records", "*.rec"));
        model->addToCollector(node("film.mov"), true);
    }
    static QPushButton* button(const QWidget& root, const QString& text) {
        for (QPushButton* b : root.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    // The push and tool buttons among `stops` (a rule's switch rebuilds the rows it is in).
    static QList<QWidget*> pushAndToolButtons(const QList<QWidget*>& stops) {
        QList<QWidget*> buttons;
        for (QWidget* stop : stops)
            if (auto* b = qobject_cast<QAbstractButton*>(stop); b && isPushOrTool(b))
                buttons << stop;
        return buttons;
    }
};

// Return on a focused button presses that button, not the dialog's default; in a text field it
// still presses the default.
TEST_F(DialogKeysTest, ReturnPressesTheFocusedButtonNotTheDefault) {
    std::unique_ptr<CleanupView> sheet;
    std::unique_ptr<RuleEditor> editor;
    std::unique_ptr<TrashConfirmation> question;
    std::unique_ptr<SettingsWindow> settings;
    const auto openSheet = [&] {
        sheet = std::make_unique<CleanupView>(*model);
        showActive(*sheet);
        // A pick enables "Add to Delete List", the sheet's default.
        CheckBox* pick = sheet->card("builtin.nodeModules")->checkBox();
        pick->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pick, Qt::Key_Space);
        EXPECT_TRUE(sheet->addButton()->isEnabled());
        return sheet.get();
    };
    const auto openRulesSheet = [&] {
        openSheet()->showRules();
        return sheet->rulesSheet();
    };
    const auto rulesView = [](QWidget* window) { return window->findChild<CleanupRulesView*>(); };
    const auto openEditor = [&] {
        editor = std::make_unique<RuleEditor>(*model, makeRule("", "*.mov"), true);
        return editor.get();
    };
    const auto openQuestion = [&] {
        question = std::make_unique<TrashConfirmation>(*model, nullptr);
        return question.get();
    };
    const auto openSettings = [&] {
        settings = std::make_unique<SettingsWindow>(*model);
        settings->view()->tabs()->setCurrentIndex(1);
        return settings.get();
    };
    // As each case starts.
    std::size_t rules = 0;
    std::vector<FileNode*> listed;

    struct Case {
        const char* name;
        // Opens the window; the control that gets the keyboard in it.
        std::function<QWidget*()> open;
        std::function<QWidget*(QWidget*)> focused;
        // What the press did.
        std::function<void()> expectDone;
    };
    const std::vector<Case> cases{
        {"cleanup sheet, Cancel", openSheet, [&](QWidget*) { return sheet->cancelButton(); },
         [&] {
             EXPECT_FALSE(sheet->isVisible());
             EXPECT_EQ(model->collector(), listed);
         }},
        {"cleanup sheet, My Rules…", openSheet, [&](QWidget*) { return sheet->rulesButton(); },
         [&] {
             EXPECT_TRUE(sheet->rulesSheet());
             EXPECT_TRUE(sheet->isVisible());
             EXPECT_EQ(model->collector(), listed);
         }},
        {"rules sheet, Add Rule…", openRulesSheet, [&](QWidget* w) { return rulesView(w)->addButton(); },
         [&] {
             ASSERT_TRUE(sheet->rulesSheet());
             EXPECT_TRUE(sheet->rulesSheet()->isVisible());
             EXPECT_TRUE(rulesView(sheet->rulesSheet())->editor());
         }},
        {"rules sheet, a rule's Edit…", openRulesSheet,
         [&](QWidget* w) { return rulesView(w)->row(0)->editButton(); },
         [&] {
             ASSERT_TRUE(sheet->rulesSheet());
             EXPECT_TRUE(sheet->rulesSheet()->isVisible());
             RuleEditor* opened = rulesView(sheet->rulesSheet())->editor();
             ASSERT_TRUE(opened);
             EXPECT_EQ(opened->rule().name, "Records");
         }},
        {"rule editor, Cancel", openEditor, [&](QWidget* w) { return button(*w, QStringLiteral("Cancel")); },
         [&] {
             EXPECT_FALSE(editor->isVisible());
             EXPECT_EQ(model->cleanupRules().size(), rules);
         }},
        {"rule editor, Choose…", openEditor,
         [&](QWidget* w) { return button(*w, QStringLiteral("Choose…")); },
         [&] {
             EXPECT_TRUE(editor->isVisible());
             auto* chooser = editor->findChild<QFileDialog*>();
             EXPECT_TRUE(chooser && chooser->isVisible());
             EXPECT_EQ(model->cleanupRules().size(), rules);
         }},
        {"rule editor, a field", openEditor, [&](QWidget*) { return editor->nameField(); },
         [&] { EXPECT_EQ(model->cleanupRules().size(), rules + 1) << "the rule is added"; }},
        {"Trash question, Cancel", openQuestion, [&](QWidget*) { return question->cancelButton(); },
         [&] {
             EXPECT_FALSE(question->isVisible());
             EXPECT_EQ(model->collector(), listed);
         }},
        {"Trash question, Move to Trash", openQuestion, [&](QWidget*) { return question->moveButton(); },
         [&] {
             EXPECT_FALSE(question->isVisible());
             EXPECT_TRUE(model->collector().empty()) << "moved to the Trash";
         }},
        {"Settings, Cleanup Rules, Add Rule…", openSettings,
         [&](QWidget* w) { return rulesView(w)->addButton(); },
         [&] {
             RuleEditor* opened = rulesView(settings.get())->editor();
             EXPECT_TRUE(opened && opened->isVisible());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton* byDefault = nullptr;
        rules = model->cleanupRules().size();
        listed = model->collector();
        QWidget* window = c.open();
        ASSERT_TRUE(window);
        showActive(*window);
        QWidget* focused = c.focused(window);
        ASSERT_TRUE(focused);
        const bool inField = !qobject_cast<QAbstractButton*>(focused);
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isDefault())
                byDefault = b;
        const bool isDefault = focused == byDefault;
        int focusedPresses = 0;
        int defaultPresses = 0;
        if (auto* pressed = qobject_cast<QAbstractButton*>(focused))
            QObject::connect(pressed, &QAbstractButton::clicked, [&] { ++focusedPresses; });
        if (byDefault)
            QObject::connect(byDefault, &QAbstractButton::clicked, [&] { ++defaultPresses; });
        focused->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), focused);
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(focusedPresses, inField ? 0 : 1) << "the focused button";
        EXPECT_EQ(defaultPresses, inField || isDefault ? 1 : 0) << "the default button";
        c.expectDone();
        settings.reset();
        question.reset();
        editor.reset();
        sheet.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DialogKeysTest, TrashQuestion) {
    inBothPalettes([&](const char* palette) {
        TrashConfirmation question(*model, nullptr);
        showActive(question);
        EXPECT_EQ(QApplication::focusWidget(), question.cancelButton()) << "Cancel has the keyboard";
        const QList<QWidget*> buttons = shownControls(question);
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_TRUE(buttons.contains(question.moveButton()) && buttons.contains(question.cancelButton()));
        expectChain(question, buttons);
        expectRings(buttons, palette);
        EXPECT_EQ(unnamedControls(question), QStringList());
        expectKeysPress(buttons);
    });
}

// The rules sheet over the suggestions: each rule's switch, "Edit…" and trash button, "Add
// Rule…", then "Done".
TEST_F(DialogKeysTest, RulesSheet) {
    addRule(makeRule("Films", "*.mov"));
    inBothPalettes([&](const char* palette) {
        CleanupView sheet(*model);
        showActive(sheet);
        sheet.showRules();
        QPointer<QDialog> rules = sheet.rulesSheet();
        ASSERT_TRUE(rules);
        showActive(*rules);
        auto* view = rules->findChild<CleanupRulesView*>();
        ASSERT_TRUE(view);
        QList<QWidget*> expected;
        for (QWidget* stop : view->focusChain())
            expected << stop;
        ASSERT_EQ(expected.size(), 7); // two rules of three stops, and "Add Rule…"
        expected << button(*rules, QStringLiteral("Done"));
        expectChain(*rules, expected);
        expectRings(expected, palette);
        EXPECT_EQ(unnamedControls(*rules), QStringList());
        expectKeysPress(pushAndToolButtons(expected));
    });
}

TEST_F(DialogKeysTest, SettingsCleanupRulesTab) {
    addRule(makeRule("Films", "*.mov"));
    inBothPalettes([&](const char* palette) {
        SettingsWindow window(*model);
        showActive(window);
        SettingsView& view = *window.view();
        view.tabs()->setCurrentIndex(1);
        auto* rules = view.tabs()->currentWidget()->findChild<CleanupRulesView*>();
        ASSERT_TRUE(rules);
        QList<QWidget*> expected{view.tabs()->tabBar()};
        for (QWidget* stop : rules->focusChain())
            expected << stop;
        expectChain(window, expected);
        expectRings(expected, palette);
        EXPECT_EQ(unnamedControls(window), QStringList());
        expectKeysPress(pushAndToolButtons(expected));
    });
}

} // namespace
} // namespace tarvenik::testing
