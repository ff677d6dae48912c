// Every dialog and sheet of the program answered as users answer them, against every way to
// answer it: key presses through the X server (xdotool), so a folder field's completion list
// opens as they type, in a display with a window manager and an accessibility client listening
// for focus and window events (DialogAnswersUnderXvfb.sh runs it). After each answer the window
// the dialog belonged to is active again, in the program and on the accessibility bus, and its
// landing has the keyboard with the focus ring shown: no key acts on a focus that is not shown.

#include "JourneyFixture.h"

#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Kit/FocusRing.h"
#include "Tarvenik/Views/MenuBar/GeneralSettingsView.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace tarvenik::testing {
namespace {

// One event the accessibility client heard.
struct BusEvent {
    QString type;
    QAccessible::Id object = 0;
    int detail = 0;
    QString name;
};

// The events the client writes (AccessibilityEvents.py), read as they come.
class BusEvents {
public:
    bool open() {
        file_.setFileName(qEnvironmentVariable("TARVENIK_BUS_EVENTS"));
        return !file_.fileName().isEmpty() && file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    void read() {
        pending_ += file_.readAll();
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QStringList fields = QString::fromUtf8(pending_.left(end)).split(u'\t');
            pending_.remove(0, end + 1);
            if (fields.size() == 4)
                events_ << BusEvent{fields[0], fields[1].section(u'/', -1).toUInt(), fields[2].toInt(),
                                    fields[3]};
        }
    }
    // Where the events from now on start.
    qsizetype mark() {
        read();
        return events_.size();
    }
    QList<BusEvent> since(qsizetype mark) const { return events_.mid(mark); }

private:
    QFile file_;
    QByteArray pending_;
    QList<BusEvent> events_;
};

QAccessible::Id busId(QWidget* widget) {
    return QAccessible::uniqueId(QAccessible::queryAccessibleInterface(widget));
}

// Whether the bus object `id` is `widget` or one of its parts (a list's row).
bool isPartOf(QAccessible::Id id, QWidget* widget) {
    QAccessibleInterface* target = QAccessible::queryAccessibleInterface(widget);
    for (QAccessibleInterface* each = QAccessible::accessibleInterface(id); each; each = each->parent())
        if (each == target)
            return true;
    return false;
}

std::string describe(const QWidget* widget) {
    if (!widget)
        return "nothing";
    std::string text = widget->metaObject()->className();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        text += " \"" + button->text().toStdString() + "\"";
    return text;
}

// The ways to answer a dialog. The folder dialog's field ways type a folder's name first (its
// completion list opens).
enum class Way {
    returnInList,    // the name typed, Return while the completion list is open
    typedReturn,     // the name typed, the list closed with Escape, then Return
    plainReturn,     // Return on the control the dialog starts on (a dialog without a field)
    escape,          // Escape
    tabSpaceAccept,  // Tab to the accepting button (from the list, in the folder dialog), Space
    tabSpaceCancel,  // Tab to the cancelling button, Space
    altF4,           // the window manager's close key
    closedByManager, // the window manager's close (a task bar's, its title bar's) while the
                     // folder dialog's completion list is open
};

const char* nameOf(Way way) {
    switch (way) {
    case Way::returnInList:
        return "typed, Return with the completion list open";
    case Way::typedReturn:
        return "typed, the list closed, Return";
    case Way::plainReturn:
        return "Return";
    case Way::escape:
        return "Escape";
    case Way::tabSpaceAccept:
        return "Tab to the accepting button, Space";
    case Way::tabSpaceCancel:
        return "Tab to the cancelling button, Space";
    case Way::altF4:
        return "Alt+F4";
    case Way::closedByManager:
        return "closed by the window manager with the completion list open";
    }
    return "";
}

class DialogAnswers : public JourneyTest {
protected:
    DialogAnswers() {
        // The folder dialogs open in the home: the test's own.
        qputenv("HOME", QByteArray::fromStdString(platform.folders.home));
        for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"})
            write(platform.folders.home + "/" + name + "/data.bin", pattern(20'000, name[0]));
    }
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "run by DialogAnswersUnderXvfb.sh";
        ASSERT_TRUE(bus.open()) << "no accessibility client's events (TARVENIK_BUS_EVENTS): run by "
                                   "DialogAnswersUnderXvfb.sh";
        JsonSettingsStore stored(settingsFile);
        stored.setValue(SettingsKey::onboardingDone, true);
        stored.setValue(SettingsKey::coachMarksDone, true);
    }
    void useTheFolderDialog() {
        auto picker = std::make_shared<DialogFolderPicker>();
        picker->setParentProvider([]() -> QWidget* { return MainWindow::current(); });
        folderPicker = picker;
    }

    // Runs xdotool with `arguments`, the event loop going on meanwhile.
    static void xdotool(const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(tool.waitForStarted()) << "xdotool did not start";
        ASSERT_TRUE(waitFor([&] { return tool.state() == QProcess::NotRunning; }, 30'000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    // Key presses as the keyboard gives them, to the window the X server has focused (xdotool's
    // names: "ctrl+o", "Return", "alt+F4").
    static void keys(const QStringList& names) { xdotool(QStringList{QStringLiteral("key")} + names); }
    static void typeText(const QString& text) {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text});
    }
    // Presses Tab until `target` has the keyboard; at least once when `pressed`.
    static void tabTo(QWidget* target, bool pressed = false) {
        ASSERT_TRUE(target);
        for (int i = 0; i < 30 && (QApplication::focusWidget() != target || (pressed && i == 0)); ++i) {
            QWidget* before = QApplication::focusWidget();
            keys({QStringLiteral("Tab")});
            waitFor(
                [&] {
                    return QApplication::focusWidget() == target || QApplication::focusWidget() != before;
                },
                1500);
        }
        ASSERT_EQ(QApplication::focusWidget(), target)
            << "Tab never reached " << describe(target) << " but " << describe(QApplication::focusWidget());
    }
    // What a window manager's close button does, also while a popup of the program holds the
    // keyboard: asks the window manager to close the window, which asks the program.
    static void closeByWindowManager(QWidget* window) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_TRUE(x11);
        xcb_connection_t* connection = x11->connection();
        static const char name[] = "_NET_CLOSE_WINDOW";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        ASSERT_TRUE(atom);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window->winId());
        message.type = atom->atom;
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = 2; // asked by the user through a task bar or a pager
        std::free(atom);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
    }

    // `dialog` shown, with the keyboard.
    static bool hasKeyboard(QWidget* dialog) {
        return dialog && dialog->isVisible() && QApplication::activeWindow() == dialog &&
               QGuiApplication::focusWindow() == dialog->windowHandle();
    }
    // Waits until the dialog `shown()` gives is open with the keyboard; returns it.
    template <typename T> static T* opened(const std::function<T*()>& shown) {
        T* dialog = nullptr;
        EXPECT_TRUE(waitFor([&] {
            dialog = shown();
            return hasKeyboard(dialog);
        })) << "the dialog did not open with the keyboard: "
            << (dialog ? "shown" : "not shown") << ", the active window is "
            << describe(QApplication::activeWindow()) << ", the keyboard on "
            << describe(QApplication::focusWidget());
        return dialog;
    }
    static QPushButton* buttonNamed(QWidget* dialog, const QString& text) {
        for (QPushButton* each : dialog->findChildren<QPushButton*>())
            if (each->text() == text && each->isVisible())
                return each;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    // Answers a dialog without a folder field: Tab to `accept` or `cancel` first when the way
    // says; returns where the bus events after the answering key start.
    qsizetype answerDialog(QWidget* dialog, Way way, QWidget* accept, QWidget* cancel) {
        if (way == Way::tabSpaceAccept)
            tabTo(accept, true);
        else if (way == Way::tabSpaceCancel)
            tabTo(cancel, true);
        const qsizetype mark = bus.mark();
        answer(dialog, way);
        return mark;
    }

    // Answers the folder dialog shown `way`, typing `folder` when the way types; returns where
    // the bus events after the answering key start.
    qsizetype answerFolderDialog(Way way, const QString& folder) {
        FolderDialog* dialog = nullptr;
        EXPECT_TRUE(waitFor([&] {
            dialog = nullptr;
            for (QWidget* each : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<FolderDialog*>(each); shown && shown->isVisible())
                    dialog = shown;
            return dialog && hasKeyboard(dialog);
        })) << "the folder dialog did not open with the keyboard";
        if (!dialog)
            return bus.mark();
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        EXPECT_TRUE(field && field->completer() && buttons);
        if (!field || !field->completer() || !buttons)
            return bus.mark();
        const auto listOpen = [&] {
            return field->completer()->popup() &&
                   QApplication::activePopupWidget() == field->completer()->popup();
        };
        const auto typeWithTheListOpen = [&] {
            typeText(folder);
            EXPECT_TRUE(waitFor(listOpen, 5000)) << "the completion list did not open";
        };
        const auto button = [&](QDialogButtonBox::ButtonRole role) -> QWidget* {
            for (QAbstractButton* each : buttons->buttons())
                if (buttons->buttonRole(each) == role)
                    return each;
            return nullptr;
        };
        switch (way) {
        case Way::returnInList:
            typeWithTheListOpen();
            break;
        case Way::typedReturn:
            typeWithTheListOpen();
            keys({QStringLiteral("Escape")});
            EXPECT_TRUE(waitFor([&] { return !listOpen(); }));
            break;
        case Way::tabSpaceAccept:
            typeWithTheListOpen();
            tabTo(button(QDialogButtonBox::AcceptRole), true);
            break;
        case Way::tabSpaceCancel:
            typeWithTheListOpen();
            tabTo(button(QDialogButtonBox::RejectRole), true);
            break;
        case Way::closedByManager:
            typeWithTheListOpen();
            break;
        default:
            break;
        }
        const qsizetype mark = bus.mark();
        answer(dialog, way);
        return mark;
    }
    // The answering key of `way` (or the window manager's close).
    static void answer(QWidget* dialog, Way way) {
        switch (way) {
        case Way::returnInList:
        case Way::typedReturn:
        case Way::plainReturn:
            keys({QStringLiteral("Return")});
            break;
        case Way::escape:
            keys({QStringLiteral("Escape")});
            break;
        case Way::tabSpaceAccept:
        case Way::tabSpaceCancel:
            keys({QStringLiteral("space")});
            break;
        case Way::altF4:
            keys({QStringLiteral("alt+F4")});
            break;
        case Way::closedByManager:
            closeByWindowManager(dialog);
            break;
        }
    }

    // After an answer given since `mark`: `owner` active again, in the program and on the bus,
    // and `landing()` with the keyboard, its ring shown, and focused on the bus.
    void expectBack(QWidget* owner, const std::function<QWidget*()>& landing, qsizetype mark) {
        ASSERT_TRUE(owner);
        const auto activeHere = [&] {
            return QApplication::activeWindow() == owner &&
                   QGuiApplication::focusWindow() == owner->windowHandle();
        };
        const auto focusedHere = [&] {
            QWidget* target = landing();
            return target && QApplication::focusWidget() == target;
        };
        const auto ringShown = [&] {
            QWidget* target = landing();
            return target && FocusRing::wanted(*target);
        };
        const auto activeOnBus = [&] {
            bool active = false;
            for (const BusEvent& e : bus.since(mark))
                if (e.object == busId(owner) && e.type.startsWith(QStringLiteral("window:")))
                    active = e.type == QStringLiteral("window:activate");
            return active;
        };
        const auto focusedOnBus = [&] {
            QWidget* target = landing();
            std::optional<QAccessible::Id> focused;
            for (const BusEvent& e : bus.since(mark))
                if (e.type == QStringLiteral("focus:") ||
                    (e.type == QStringLiteral("object:state-changed:focused") && e.detail == 1))
                    focused = e.object;
            return target && focused && isPartOf(*focused, target);
        };
        waitFor(
            [&] {
                bus.read();
                return activeHere() && focusedHere() && ringShown() && activeOnBus() && focusedOnBus();
            },
            8000);
        bus.read();
        const bool checks[] = {activeHere(), focusedHere(), ringShown(), activeOnBus(), focusedOnBus()};
        EXPECT_TRUE(checks[0]) << "not active again: the active window is "
                               << describe(QApplication::activeWindow());
        EXPECT_TRUE(checks[1]) << "the keyboard is on " << describe(QApplication::focusWidget()) << ", not "
                               << describe(landing());
        EXPECT_TRUE(checks[2]) << "no focus ring on " << describe(landing());
        EXPECT_TRUE(checks[3]) << "the bus never heard the window activated";
        EXPECT_TRUE(checks[4]) << "the bus did not hear the landing focused";
        if (std::find(std::begin(checks), std::end(checks), false) != std::end(checks)) {
            std::ostringstream heard;
            for (const BusEvent& e : bus.since(mark))
                heard << "  " << e.type.toStdString() << " " << e.name.toStdString() << " (" << e.detail
                      << ")\n";
            ADD_FAILURE() << "heard since the answer:\n" << heard.str();
        }
    }

    ChildrenList* listShowing(const std::string& folder) const {
        return results() && model().root() && std::string(*model().root()->rootPath()) == folder &&
                       !model().isLoadingCache()
                   ? list()
                   : nullptr;
    }

    BusEvents bus;
};

const Way folderWays[] = {Way::returnInList,   Way::typedReturn, Way::escape,         Way::tabSpaceAccept,
                          Way::tabSpaceCancel, Way::altF4,       Way::closedByManager};
bool accepts(Way way) {
    return way == Way::returnInList || way == Way::typedReturn || way == Way::tabSpaceAccept;
}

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
        // Return too where the control the sheet starts on answers it (the suggestions start
        // on a card's check box, where Return does nothing).
        bool byReturn = true;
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
             if (sheet && accepts(way)) { // a pick, with Space on the first card's check box
                 keys({QStringLiteral("space")});
                 EXPECT_TRUE(waitFor([&] { return sheet->addButton()->isEnabled(); }));
             }
             return sheet;
         },
         [](QWidget* w) -> QWidget* { return static_cast<CleanupView*>(w)->addButton(); },
         [](QWidget* w) -> QWidget* { return static_cast<CleanupView*>(w)->cancelButton(); }, false},
    };
    const Way ways[] = {Way::plainReturn, Way::escape, Way::tabSpaceAccept, Way::tabSpaceCancel, Way::altF4};
    for (const Sheet& sheet : sheetsShown)
        for (Way way : ways) {
            if (way == Way::plainReturn && !sheet.byReturn)
                continue;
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
