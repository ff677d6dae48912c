// The program started again, or opened from the tray's panel, while the user is elsewhere (another
// window active, the program's window minimised, or on another virtual desktop) and a dialog of
// the program is open: the dialog comes back over its owner, active, with the keyboard where it
// was and its ring shown, heard on the accessibility bus, and the next key acts in it. Run in a
// real X display under a window manager with an accessibility client (openbox:
// DialogAnswersUnderXvfb.sh; metacity, xfwm4: ActivationUnderXvfb.sh).

#include "SecondStartFixture.h"

#include "Tarvenik/Shell/TrayHost.h"

#include <QSignalSpy>

namespace tarvenik::testing {
namespace {

// From the home screen: the tour, Add Folder with a name half typed, and the settings window's
// alert over it, each brought back by a second start; the next key acts in the dialog.
TEST_F(SecondStart, BringsBackTheTourAddFolderAndTheSettingsAlert) {
    useTheFolderDialog();
    start();
    followInstance();
    RootSheets& sheets = window().contentView()->sheets();

    {
        SCOPED_TRACE("the tour, another window active");
        model().setShowOnboarding(true); // as Help › Tarvenik Tour
        QWidget* tour = opened<QWidget>([&] { return sheets.onboardingSheet(); });
        ASSERT_TRUE(tour);
        auto* view = tour->findChild<OnboardingView*>();
        // The key takes its time to arrive: the keyboard is read once it has moved.
        QWidget* landing = QApplication::focusWidget();
        keys({QStringLiteral("Tab")});
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() != landing; })) << "Tab did nothing";
        QWidget* had = QApplication::focusWidget();
        ASSERT_NO_FATAL_FAILURE(expectResumedAfterSecondStart(tour, had, Away::otherWindow));
        tabTo(view->skipButton());
        keys({QStringLiteral("space")});
        EXPECT_TRUE(waitFor([&] { return !sheets.onboardingSheet() && hasKeyboard(&window()); }))
            << "Skip Tour did not act";
    }
    for (Away away : {Away::minimised, Away::otherWindow}) {
        SCOPED_TRACE(away == Away::minimised ? "Add Folder, the window minimised"
                                             : "Add Folder, another window active");
        keys({QStringLiteral("ctrl+o")});
        FolderDialog* dialog = shownFolderDialog();
        ASSERT_TRUE(dialog);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(field);
        typeText(QStringLiteral("Alp"));
        keys({QStringLiteral("Escape")}); // the completion list
        ASSERT_TRUE(waitFor([&] { return hasKeyboard(dialog) && field->hasFocus(); }));
        ASSERT_NO_FATAL_FAILURE(expectResumedAfterSecondStart(dialog, field, away));
        EXPECT_EQ(field->text(), QStringLiteral("Alp")) << "the half-typed name was lost";
        typeText(QStringLiteral("h"));
        EXPECT_TRUE(waitFor([&] { return field->text() == QStringLiteral("Alph"); }))
            << "the next key did not reach the field: " << field->text().toStdString();
        keys({QStringLiteral("Escape")});
        waitFor([&] { return !(field->completer()->popup() && field->completer()->popup()->isVisible()); },
                2000);
        if (window().findChild<FolderDialog*>() && window().findChild<FolderDialog*>()->isVisible())
            keys({QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([&] { return hasKeyboard(&window()); })) << "Escape did not close the dialog";
    }
    {
        SCOPED_TRACE("the settings' alert, another window active");
        keys({QStringLiteral("ctrl+comma")});
        SettingsWindow* settings = opened<SettingsWindow>([&] { return app->settingsWindow(); });
        ASSERT_TRUE(settings);
        QCheckBox* allow = settings->view()->general()->systemDeletionSwitch();
        tabTo(allow);
        if (allow->isChecked()) {
            keys({QStringLiteral("space")});
            ASSERT_TRUE(waitFor([&] { return !allow->isChecked(); }));
        }
        keys({QStringLiteral("space")});
        QMessageBox* alert = opened<QMessageBox>([&] { return settings->view()->general()->confirmation(); });
        ASSERT_TRUE(alert);
        QWidget* had = QApplication::focusWidget();
        ASSERT_NO_FATAL_FAILURE(expectResumedAfterSecondStart(alert, had, Away::otherWindow));
        // Stacked as the user left them: the alert over Settings over the main window.
        keys({QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([&] {
            return !settings->view()->general()->confirmation() && hasKeyboard(settings);
        })) << "Escape did not answer the alert";
        EXPECT_FALSE(allow->isChecked());
    }
}

// Over the results: the question before the Trash and the cleanup suggestions.
TEST_F(SecondStart, BringsBackTheTrashQuestionAndTheCleanupSheet) {
    const std::string projects = platform.folders.home + "/Projects";
    write(projects + "/a.txt", pattern(5'000, 'a'));
    write(projects + "/webapp/node_modules/lib.js", pattern(3'000'000, 'n'));
    startOn(projects);
    followInstance();
    {
        SCOPED_TRACE("the question before the Trash, the window minimised");
        model().addToCollector(node("a.txt"), true);
        model().setIsConfirmingTrash(true);
        auto* question = opened<QWidget>([&] { return results()->trashConfirmation(); });
        ASSERT_TRUE(question);
        QWidget* had = QApplication::focusWidget();
        ASSERT_NO_FATAL_FAILURE(expectResumedAfterSecondStart(question, had, Away::minimised));
        keys({QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([&] { return !model().isConfirmingTrash() && hasKeyboard(&window()); }))
            << "Escape did not answer the question";
        model().clearCollector();
    }
    {
        SCOPED_TRACE("the cleanup suggestions, another window active");
        model().setIsShowingCleanup(true);
        CleanupView* sheet = opened<CleanupView>([&] { return results()->cleanupSheet(); });
        ASSERT_TRUE(sheet);
        QWidget* had = QApplication::focusWidget();
        ASSERT_NO_FATAL_FAILURE(expectResumedAfterSecondStart(sheet, had, Away::otherWindow));
        keys({QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([&] { return !results()->cleanupSheet() && hasKeyboard(&window()); }))
            << "Escape did not close the suggestions";
    }
}

// The deepest stack of the program's windows: the rule editor's folder chooser (a name half
// typed) over the editor, over the rules sheet, over the cleanup suggestions, the window
// minimised; then a notice. Each comes back with the keyboard where it was, and Escape walks
// down the stack as the user left it.
TEST_F(SecondStart, BringsBackTheRuleEditorsChooserOverItsSheetsAndANotice) {
    const std::string projects = platform.folders.home + "/Projects";
    write(projects + "/webapp/node_modules/lib.js", pattern(3'000'000, 'n'));
    startOn(projects);
    followInstance();
    {
        SCOPED_TRACE("the folder chooser over the rule editor, the window minimised");
        model().setIsShowingCleanup(true);
        CleanupView* cleanup = opened<CleanupView>([&] { return results()->cleanupSheet(); });
        ASSERT_TRUE(cleanup);
        cleanup->rulesButton()->click();
        QDialog* rules = opened<QDialog>([&] { return cleanup->rulesSheet(); });
        ASSERT_TRUE(rules);
        auto* list = rules->findChild<CleanupRulesView*>();
        ASSERT_TRUE(list);
        list->addButton()->click();
        RuleEditor* editor = opened<RuleEditor>([&] { return list->editor(); });
        ASSERT_TRUE(editor);
        QPushButton* choose = buttonNamed(editor, QStringLiteral("Choose…"));
        ASSERT_TRUE(choose);
        tabTo(choose);
        keys({QStringLiteral("space")});
        QPointer<FolderDialog> chooser = shownFolderDialog(); // goes once answered
        ASSERT_TRUE(chooser);
        auto* field = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(field);
        typeText(QStringLiteral("Bra"));
        keys({QStringLiteral("Escape")}); // the completion list
        ASSERT_TRUE(waitFor([&] { return hasKeyboard(chooser) && field->hasFocus(); }));
        ASSERT_NO_FATAL_FAILURE(expectResumedAfterSecondStart(chooser, field, Away::minimised));
        EXPECT_EQ(field->text(), QStringLiteral("Bra")) << "the half-typed name was lost";
        const qsizetype closing = bus.mark();
        keys({QStringLiteral("Escape")});
        if (!waitFor([&] { return !chooser || !chooser->isVisible(); }, 2000))
            keys({QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([&] { return hasKeyboard(editor); })) << "Escape did not go back to the editor";
        // A window manager that hands the keyboard to the first owner of the closing chooser's
        // chain (xfwm4) is not heard: the window passes it on to the editor.
        settle(500);
        bus.read();
        std::string activated;
        for (const BusEvent& e : bus.since(closing))
            if (e.type == QStringLiteral("window:activate"))
                activated +=
                    (e.object == busId(editor) ? std::string("the editor") : e.name.toStdString()) + "\n";
        EXPECT_EQ(activated, "the editor\n");
        keys({QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([&] { return !list->editor() && hasKeyboard(rules); }))
            << "Escape did not go back to the rules sheet";
        keys({QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([&] { return !cleanup->rulesSheet() && hasKeyboard(cleanup); }))
            << "Escape did not go back to the suggestions";
        keys({QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([&] { return !results()->cleanupSheet() && hasKeyboard(&window()); }))
            << "Escape did not close the suggestions";
    }
    {
        SCOPED_TRACE("a notice, another window active");
        RootSheets& sheets = window().contentView()->sheets();
        model().setAlertMessage(QStringLiteral("Couldn’t move “webapp” to the Trash."));
        QMessageBox* notice = opened<QMessageBox>([&] { return sheets.notice(); });
        ASSERT_TRUE(notice);
        QWidget* had = QApplication::focusWidget();
        ASSERT_NO_FATAL_FAILURE(expectResumedAfterSecondStart(notice, had, Away::otherWindow));
        keys({QStringLiteral("Return")});
        EXPECT_TRUE(waitFor([&] { return !sheets.notice() && hasKeyboard(&window()); }))
            << "Return did not answer the notice";
    }
}

// The tray panel's "Open Tarvenik" (Return, as the panel starts on it): the panel closes first;
// with Add Folder open the dialog comes back with the keyboard and Escape closes it; with the
// window minimised the home screen gets the keyboard, and Tab and Space never reach the panel's
// "Quit Tarvenik".
TEST_F(SecondStart, TheTraysOpenClosesThePanelAndGivesTheKeyboardBack) {
    useTheFolderDialog();
    start();
    QSignalSpy quits(app.get(), &TarvenikApp::quitRequested);
    const auto openFromThePanel = [&] {
        app->tray().showPanel();
        ASSERT_TRUE(waitFor([&] {
            return app->tray().panel() && app->tray().panel()->isVisible() &&
                   QApplication::activePopupWidget() == app->tray().panel();
        })) << "the panel did not open";
        keys({QStringLiteral("Return")});
        EXPECT_TRUE(waitFor([&] { return !app->tray().panel(); })) << "the panel stayed open";
    };
    {
        SCOPED_TRACE("Add Folder open, the window minimised");
        keys({QStringLiteral("ctrl+o")});
        QPointer<FolderDialog> dialog = shownFolderDialog(); // goes once answered
        ASSERT_TRUE(dialog);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        goAway(Away::minimised);
        const qsizetype mark = bus.mark();
        openFromThePanel();
        expectResumed(dialog, field, mark);
        keys({QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([&] { return (!dialog || !dialog->isVisible()) && hasKeyboard(&window()); }))
            << "Escape did not close the dialog";
    }
    {
        SCOPED_TRACE("the window minimised");
        goAway(Away::minimised);
        const qsizetype mark = bus.mark();
        openFromThePanel();
        expectBack(
            &window(), [&]() -> QWidget* { return screenAs<HomeView>(); }, mark);
        keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")});
        settle(300);
        EXPECT_TRUE(hasKeyboard(&window()) && QApplication::focusWidget() &&
                    QApplication::focusWidget()->window() == &window())
            << "Tab went to " << describe(QApplication::focusWidget());
        keys({QStringLiteral("space")}); // acts in the window (a card may open its dialog)
        settle(500);
        EXPECT_EQ(quits.count(), 0) << "a key meant for the window reached the panel's Quit";
        for (QWidget* each : QApplication::topLevelWidgets())
            if (each != &window() && each->isVisible() && each->isModal())
                each->close();
    }
}

// The window on another virtual desktop, the user on the first: a second start brings the
// window to the user's desktop, active. The launcher's startup id reaches the instance.
TEST_F(SecondStart, BringsTheWindowFromAnotherDesktop) {
    start();
    followInstance();
    QSignalSpy asked(instance.get(), &SingleInstance::activationRequested);
    const QString id = QString::number(window().winId());
    xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")});
    xdotool({QStringLiteral("set_desktop_for_window"), id, QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] {
        return desktopOf(&window()) == QStringLiteral("1") && !QApplication::activeWindow();
    })) << "the window did not go to the second desktop";
    const qsizetype mark = bus.mark();
    ASSERT_TRUE(startAgain({QByteArrayLiteral("tarvenik-test-1_TIME0"), {}}));
    EXPECT_TRUE(waitFor([&] { return desktopOf(&window()) == QStringLiteral("0"); }))
        << "the window stayed away";
    expectBack(
        &window(), [&]() -> QWidget* { return screenAs<HomeView>(); }, mark);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.front().front().value<StartupIds>().startupId,
              QByteArrayLiteral("tarvenik-test-1_TIME0"));
}

} // namespace
} // namespace tarvenik::testing
