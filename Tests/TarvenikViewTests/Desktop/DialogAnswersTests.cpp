// Every dialog and sheet of the program answered as users answer them, against every way to
// answer it: key presses through the X server (xdotool), so a folder field's completion list
// opens as they type, in a display with a window manager and an accessibility client listening
// for focus and window events (DialogAnswersUnderXvfb.sh runs it). After each answer the window
// the dialog belonged to is active again, in the program and on the accessibility bus, and its
// landing has the keyboard with the focus ring shown: no key acts on a focus that is not shown.

#include "DialogAnswersFixture.h"

namespace tarvenik::testing {
namespace {

// Add Folder (Ctrl+O) from the home screen and from the results: a folder chosen lands on its
// results' list; cancelled, back on the home screen (which holds the keyboard itself) or on the
// list that had it.
TEST_F(DialogAnswers, AddFolderFromHomeAndFromTheResults) {
    useTheFolderDialog();
    start();
    struct Case {
        bool fromHome;
        Way way;
        const char* folder; // typed, and chosen when the way accepts
    };
    const Case cases[] = {
        {true, Way::escape, ""},
        {true, Way::altF4, ""},
        {true, Way::closedByManager, "Alpha"},
        {true, Way::tabSpaceCancel, "Alpha"},
        {true, Way::returnInList, "Alpha"},
        {false, Way::escape, ""},
        {false, Way::altF4, ""},
        {false, Way::closedByManager, "Bravo"},
        {false, Way::tabSpaceCancel, "Bravo"},
        {false, Way::returnInList, "Bravo"},
        {false, Way::typedReturn, "Charlie"},
        {false, Way::tabSpaceAccept, "Delta"},
        {true, Way::typedReturn, "Echo"},
        {true, Way::tabSpaceAccept, "Foxtrot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fromHome ? "from home, " : "from the results, ") + nameOf(c.way));
        if (c.fromHome && !screenAs<HomeView>()) {
            keys({QStringLiteral("ctrl+n")});
            ASSERT_TRUE(waitFor([&] { return screenAs<HomeView>() && screenAs<HomeView>()->hasFocus(); }));
        }
        ASSERT_EQ(screenAs<HomeView>() != nullptr, c.fromHome);
        keys({QStringLiteral("ctrl+o")});
        const qsizetype mark = answerFolderDialog(c.way, QString::fromLatin1(c.folder));
        const std::string chosen = platform.folders.home + "/" + c.folder;
        QWidget* before = c.fromHome ? nullptr : list();
        expectBack(
            &window(),
            [&]() -> QWidget* {
                if (accepts(c.way))
                    return listShowing(chosen);
                return c.fromHome ? static_cast<QWidget*>(screenAs<HomeView>()) : before;
            },
            mark);
    }
}

// The rule editor over the settings window, and its folder choice ("Choose…") over the editor:
// the choice comes back to "Choose…", the editor to "Add Rule…".
TEST_F(DialogAnswers, TheRuleEditorAndItsFolderChoice) {
    start();
    keys({QStringLiteral("ctrl+comma")});
    SettingsWindow* settings = opened<SettingsWindow>([&] { return app->settingsWindow(); });
    ASSERT_TRUE(settings);
    settings->view()->tabs()->setCurrentIndex(1);
    auto* rules = settings->view()->tabs()->currentWidget()->findChild<CleanupRulesView*>();
    ASSERT_TRUE(rules);
    QPushButton* add = rules->addButton();
    const auto openEditor = [&]() -> RuleEditor* {
        tabTo(add);
        keys({QStringLiteral("space")});
        return opened<RuleEditor>([&] { return rules->editor(); });
    };

    // A new editor for each: the choice starts in the folder chosen last.
    for (Way way : folderWays) {
        SCOPED_TRACE(std::string("the rule editor's Choose…, ") + nameOf(way));
        RuleEditor* editor = openEditor();
        ASSERT_TRUE(editor);
        QPushButton* choose = buttonNamed(editor, QStringLiteral("Choose…"));
        tabTo(choose);
        keys({QStringLiteral("space")});
        const qsizetype mark = answerFolderDialog(way, QStringLiteral("Bravo"));
        expectBack(
            editor, [&] { return choose; }, mark);
        EXPECT_EQ(editor->folderField()->text(), accepts(way) ? QStringLiteral("~/Bravo") : QString());
        keys({QStringLiteral("Escape")});
        ASSERT_TRUE(waitFor([&] { return !rules->editor() && hasKeyboard(settings); }));
    }

    const Way editorWays[] = {Way::typedReturn, Way::escape, Way::tabSpaceAccept, Way::tabSpaceCancel,
                              Way::altF4};
    for (Way way : editorWays) {
        SCOPED_TRACE(std::string("the rule editor, ") + nameOf(way));
        const std::size_t before = model().cleanupRules().size();
        RuleEditor* editor = openEditor();
        ASSERT_TRUE(editor);
        if (accepts(way)) {
            tabTo(editor->nameField());
            typeText(QStringLiteral("Logs"));
            tabTo(editor->patternField());
            typeText(QStringLiteral("*.log"));
            ASSERT_TRUE(waitFor([&] { return editor->confirmButton()->isEnabled(); }));
        }
        const qsizetype mark =
            answerDialog(editor, way, editor->confirmButton(), buttonNamed(editor, QStringLiteral("Cancel")));
        expectBack(
            settings, [&] { return add; }, mark);
        EXPECT_EQ(model().cleanupRules().size(), before + (accepts(way) ? 1 : 0));
    }
}

// The sheets and questions over the results: the question before the Trash, the notice, the
// keyboard shortcuts and the cleanup suggestions, each answered back to the list; the rules
// sheet over the suggestions, back to "My Rules…".
TEST_F(DialogAnswers, TheSheetsOverTheResults) {
    const std::string folder = platform.folders.home + "/Projects";
    const char* files[] = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
    for (const char* name : files)
        write(folder + "/" + name, pattern(5'000, name[0]));
    write(folder + "/webapp/node_modules/lib.js", pattern(3'000'000, 'n')); // a suggestion
    startOn(folder);
    QWidget* landing = sidebar()->content();
    ASSERT_TRUE(landing);
    // Opened by a click: no ring until a key answers a dialog.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == landing; }))
        << describe(QApplication::focusWidget()) << " has the keyboard";
    RootSheets& sheets = window().contentView()->sheets();
    std::size_t nextFile = 0;

    struct Sheet {
        const char* name;
        std::function<QWidget*(Way)> open;
        std::function<QWidget*(QWidget*)> accept;
        std::function<QWidget*(QWidget*)> cancel;
    };
    const auto cleanupSheet = [&]() -> CleanupView* {
        model().setIsShowingCleanup(true);
        return opened<CleanupView>([&] { return results()->cleanupSheet(); });
    };
    const Sheet sheetsShown[] = {
        {"the question before the Trash",
         [&](Way) -> QWidget* {
             model().addToCollector(node(files[nextFile++ % std::size(files)]), true);
             model().setIsConfirmingTrash(true);
             return opened<QWidget>([&] { return results()->trashConfirmation(); });
         },
         [](QWidget* w) -> QWidget* { return static_cast<TrashConfirmation*>(w)->moveButton(); },
         [](QWidget* w) -> QWidget* { return static_cast<TrashConfirmation*>(w)->cancelButton(); }},
        {"the notice",
         [&](Way) -> QWidget* {
             model().setAlertMessage(QStringLiteral("Something happened."));
             return opened<QWidget>([&] { return sheets.notice(); });
         },
         [](QWidget* w) -> QWidget* { return static_cast<QMessageBox*>(w)->buttons().front(); },
         [](QWidget* w) -> QWidget* { return static_cast<QMessageBox*>(w)->buttons().front(); }},
        {"the keyboard shortcuts",
         [&](Way) -> QWidget* {
             keys({QStringLiteral("ctrl+slash")});
             return opened<QWidget>([&] { return sheets.shortcutsSheet(); });
         },
         [](QWidget* w) -> QWidget* { return w->findChild<QPushButton*>(QStringLiteral("done")); },
         [](QWidget* w) -> QWidget* { return w->findChild<QPushButton*>(QStringLiteral("done")); }},
        {"the cleanup suggestions",
         [&](Way way) -> QWidget* {
             CleanupView* sheet = cleanupSheet();
             // A pick, with Space on the first card's check box, where Return then adds it.
             if (sheet && (accepts(way) || way == Way::plainReturn)) {
                 keys({QStringLiteral("space")});
                 EXPECT_TRUE(waitFor([&] { return sheet->addButton()->isEnabled(); }));
             }
             return sheet;
         },
         [](QWidget* w) -> QWidget* { return static_cast<CleanupView*>(w)->addButton(); },
         [](QWidget* w) -> QWidget* { return static_cast<CleanupView*>(w)->cancelButton(); }},
    };
    const Way ways[] = {Way::plainReturn, Way::escape, Way::tabSpaceAccept, Way::tabSpaceCancel, Way::altF4};
    for (const Sheet& sheet : sheetsShown)
        for (Way way : ways) {
            SCOPED_TRACE(std::string(sheet.name) + ", " + nameOf(way));
            QWidget* shown = sheet.open(way);
            ASSERT_TRUE(shown);
            const qsizetype mark = answerDialog(shown, way, sheet.accept(shown), sheet.cancel(shown));
            expectBack(
                &window(), [&] { return landing; }, mark);
            model().clearCollector();
        }

    // The rules sheet, opened with "My Rules…", answered back to it.
    const Way rulesWays[] = {Way::escape, Way::tabSpaceAccept, Way::altF4};
    for (Way way : rulesWays) {
        SCOPED_TRACE(std::string("the rules sheet, ") + nameOf(way));
        CleanupView* suggestions = cleanupSheet();
        ASSERT_TRUE(suggestions);
        tabTo(suggestions->rulesButton());
        keys({QStringLiteral("space")});
        QDialog* rules = opened<QDialog>([&] { return suggestions->rulesSheet(); });
        ASSERT_TRUE(rules);
        const qsizetype mark = answerDialog(rules, way, buttonNamed(rules, QStringLiteral("Done")), nullptr);
        expectBack(
            suggestions, [&] { return suggestions->rulesButton(); }, mark);
        keys({QStringLiteral("Escape")});
        ASSERT_TRUE(waitFor([&] { return !results()->cleanupSheet() && hasKeyboard(&window()); }));
    }
}

// The tour, as Help › Tarvenik Tour opens it: locked against Escape and the window manager's
// close (it keeps the keyboard), answered by Return through its pages or by "Skip Tour", back to
// the home screen. (At the first start it opens by itself; the test's own activation of the
// main window would race it.)
TEST_F(DialogAnswers, TheTour) {
    start();
    RootSheets& sheets = window().contentView()->sheets();
    const auto home = [&]() -> QWidget* { return screenAs<HomeView>(); };
    const auto tour = [&]() -> QWidget* { return sheets.onboardingSheet(); };
    const auto openTour = [&] {
        model().setShowOnboarding(true); // as Help › Tarvenik Tour
        return opened<QWidget>(tour);
    };
    QWidget* shown = openTour();
    ASSERT_TRUE(shown);
    for (Way way : {Way::escape, Way::altF4}) {
        SCOPED_TRACE(std::string("the tour, ") + nameOf(way));
        answer(shown, way);
        settle(300);
        EXPECT_TRUE(hasKeyboard(tour())) << "the tour closed or lost the keyboard";
    }
    {
        SCOPED_TRACE("the tour, Return on every page");
        qsizetype mark = bus.mark();
        for (int page = 0; page < 10 && tour(); ++page) {
            mark = bus.mark();
            answer(shown, Way::plainReturn);
            waitFor([&] { return !tour() || shown->findChild<OnboardingView*>()->page() > page; }, 3000);
        }
        expectBack(&window(), home, mark);
    }
    {
        SCOPED_TRACE("the tour, Tab to Skip Tour, Space");
        shown = openTour();
        ASSERT_TRUE(shown);
        auto* view = shown->findChild<OnboardingView*>();
        const qsizetype mark = answerDialog(shown, Way::tabSpaceAccept, view->skipButton(), nullptr);
        expectBack(&window(), home, mark);
    }
}

// The settings' alert before allowing system folders to be deleted, over the settings window:
// back to its switch.
TEST_F(DialogAnswers, TheSettingsDangerAlert) {
    start();
    keys({QStringLiteral("ctrl+comma")});
    SettingsWindow* settings = opened<SettingsWindow>([&] { return app->settingsWindow(); });
    ASSERT_TRUE(settings);
    GeneralSettingsView& general = *settings->view()->general();
    QCheckBox* allow = general.systemDeletionSwitch();
    tabTo(allow);
    const auto switchOff = [&] {
        if (allow->isChecked()) {
            keys({QStringLiteral("space")}); // off without a question
            ASSERT_TRUE(waitFor([&] { return !allow->isChecked(); }));
        }
    };
    switchOff();
    const Way ways[] = {Way::plainReturn, Way::escape, Way::tabSpaceAccept, Way::tabSpaceCancel, Way::altF4};
    for (Way way : ways) {
        SCOPED_TRACE(std::string("the alert before allowing system folders, ") + nameOf(way));
        keys({QStringLiteral("space")});
        QMessageBox* alert = opened<QMessageBox>([&] { return general.confirmation(); });
        ASSERT_TRUE(alert);
        const qsizetype mark = answerDialog(alert, way, buttonNamed(alert, QStringLiteral("Allow")),
                                            buttonNamed(alert, QStringLiteral("Cancel")));
        expectBack(
            settings, [&] { return allow; }, mark);
        EXPECT_EQ(allow->isChecked(), accepts(way));
        switchOff();
    }
}

} // namespace
} // namespace tarvenik::testing
