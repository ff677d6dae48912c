// The cleanup dialogs and the Trash question from the keyboard and a screen reader: the rules
// sheet, Settings' Cleanup Rules tab and the Trash question walk their controls as the smaller
// screens do (KeyboardChainTests.cpp), and in each dialog Return presses the focused button, not
// the default one.

#include "CleanupScreenFixture.h"
#include "KeyboardChain.h"

#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/CleanupRules/CheckBox.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"
#include "Tarvenik/Views/CleanupRules/RuleRow.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <vector>

namespace tarvenik::testing {
namespace {

// A scan with suggestions (two node_modules folders), one rule and one item on the Delete List.
class DialogKeysTest : public CleanupScreenTest {
protected:
    // The item on the Delete List lets the cases tell a list left alone from one emptied: a Cancel
    // has to leave film.mov there, and Move to Trash has to take it away. The tree is opened
    // first, as the item is looked up by its name.
    void SetUp() override {
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        platform.settings->setValue(SettingsKey::coachMarksDone, true);
        makeTrashModel();
        openTree(cleanupTree());
        addRule(makeRule("Records", "*.rec"));
        model->addToCollector(node("film.mov"), true);
    }
    // Matches the whole text, ellipsis included, and takes the first match. With no match it
    // records a failure and returns null, so the caller has to stop at a null itself.
    static QPushButton* button(const QWidget& root, const QString& text) {
        for (QPushButton* b : root.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    // The push and tool buttons among `stops` (a rule's switch rebuilds the rows it is in).
    static QList<QWidget*> pushAndToolButtons(const QList<QWidget*>& stops) {
        // Keeps the order of the stops. Check boxes and a tab bar drop out here, so they are
        // checked for order and focus ring but not pressed.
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
    // Held outside the openers, so that a window outlives the call that opens it and the checks
    // after the press can still read it. Each pass of the loop empties all four.
    std::unique_ptr<CleanupView> sheet;
    std::unique_ptr<RuleEditor> editor;
    std::unique_ptr<TrashConfirmation> question;
    std::unique_ptr<SettingsWindow> settings;
    const auto openSheet = [&] {
        sheet = std::make_unique<CleanupView>(*model);
        showActive(*sheet);
        // A pick enables "Add to Delete List", the sheet's default.
        CheckBox* pick = sheet->card("builtin.nodeModules")->checkBox();
        // Without this pick the default button would be disabled, and a Return that wrongly went
        // to it would click nothing: the case would pass without having tested anything.
        pick->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pick, Qt::Key_Space);
        EXPECT_TRUE(sheet->addButton()->isEnabled());
        return sheet.get();
    };
    const auto openRulesSheet = [&] {
        // openSheet() fills `sheet` before the rules sheet is asked for, so these cases too run
        // above a sheet with an enabled default button.
        openSheet()->showRules();
        return sheet->rulesSheet();
    };
    const auto rulesView = [](QWidget* window) { return window->findChild<CleanupRulesView*>(); };
    const auto openEditor = [&] {
        // The rule has a pattern but no name. The field case presses Return with the name still
        // empty and expects the rule to be added just so.
        editor = std::make_unique<RuleEditor>(*model, makeRule("", "*.mov"), true);
        return editor.get();
    };
    const auto openQuestion = [&] {
        question = std::make_unique<TrashConfirmation>(*model, nullptr);
        return question.get();
    };
    const auto openSettings = [&] {
        settings = std::make_unique<SettingsWindow>(*model);
        // The rules tab has to be the current one: a control on a hidden page cannot take the
        // focus the case gives it.
        settings->view()->tabs()->setCurrentIndex(1);
        return settings.get();
    };
    // As each case starts.
    std::size_t rules = 0;
    // The cases hold both values by reference and are built once, so each expectation compares
    // with what the loop stored for its own pass, not with the values at this point.
    std::vector<FileNode*> listed;

    struct Case {
        const char* name;
        // Opens the window; the control that gets the keyboard in it.
        std::function<QWidget*()> open;
        std::function<QWidget*(QWidget*)> focused;
        // What the press did.
        std::function<void()> expectDone;
    };
    // The order matters, as the cases share one model. The field case leaves a rule behind (one
    // rule becomes two), and Move to Trash empties the Delete List, so it comes after the cases
    // that expect the list unchanged; before them, they would compare empty with empty.
    const std::vector<Case> cases{
        {"cleanup sheet, Cancel", openSheet, [&](QWidget*) { return sheet->cancelButton(); },
         [&] {
             EXPECT_FALSE(sheet->isVisible());
             // Had Return reached the default, the picked folders would have joined the list and
             // it would differ from the one stored.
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
             // An ASSERT in here leaves only this function; the loop goes on to close the windows
             // and run the next case.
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
             // The name shows that the editor opened on the row's own rule, the one added in
             // SetUp, and not on a new one.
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
             // This runs only after the key press has returned, so the chooser has to open without
             // blocking, and as a child of the editor.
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
        // Looked up before the focus moves, because Qt makes a focused auto-default button of a
        // dialog its default for as long as it has the focus. Stays null in a window without a
        // default.
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isDefault())
                byDefault = b;
        const bool isDefault = focused == byDefault;
        int focusedPresses = 0;
        int defaultPresses = 0;
        // The counters live as long as this pass, and the windows are reset within it, so no click
        // can reach a counter that is gone.
        if (auto* pressed = qobject_cast<QAbstractButton*>(focused))
            QObject::connect(pressed, &QAbstractButton::clicked, [&] { ++focusedPresses; });
        if (byDefault)
            QObject::connect(byDefault, &QAbstractButton::clicked, [&] { ++defaultPresses; });
        focused->setFocus(Qt::TabFocusReason);
        // If the focus did not land, the counts below would speak of some other control.
        ASSERT_EQ(QApplication::focusWidget(), focused);
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(focusedPresses, inField ? 0 : 1) << "the focused button";
        // A field gives 0 focused and 1 default press, a button that is not the default 1 and 0.
        // When the focused button is itself the default, both connections count the same click: 1
        // and 1.
        EXPECT_EQ(defaultPresses, inField || isDefault ? 1 : 0) << "the default button";
        c.expectDone();
        settings.reset();
        question.reset();
        editor.reset();
        sheet.reset();
        // processEvents() leaves deferred deletes waiting, so they are delivered here, and nothing
        // of this case is left when the next one opens its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DialogKeysTest, TrashQuestion) {
    inBothPalettes([&](const char* palette) {
        TrashConfirmation question(*model, nullptr);
        showActive(question);
        EXPECT_EQ(QApplication::focusWidget(), question.cancelButton()) << "Cancel has the keyboard";
        // Taken from the window itself rather than listed by hand, so a third control added to the
        // question fails the count.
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
    // A second rule next to "Records", so the chain has to cross from one row to the next.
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
        // The view knows only its own stops. "Done" belongs to the dialog around it and is added
        // after the count.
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
        // Switched before the lookup, which searches only the current page.
        view.tabs()->setCurrentIndex(1);
        auto* rules = view.tabs()->currentWidget()->findChild<CleanupRulesView*>();
        ASSERT_TRUE(rules);
        // The tab bar comes before the page's own stops, and no "Done" follows them: with two
        // rules that makes one and seven, eight stops.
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
