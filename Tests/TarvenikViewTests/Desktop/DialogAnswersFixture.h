#pragma once

// The dialog-answering fixture: a dialog answered through the X server the way users answer it,
// and the checks that the window it belonged to is back with the keyboard and the focus ring.

#include "BusEvents.h"
#include "JourneyFixture.h"

#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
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

inline const char* nameOf(Way way) {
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
    // The desktop the window manager has `window` on, as xdotool reads it ("" when unknown).
    static QString desktopOf(const QWidget* window) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"),
                   {QStringLiteral("get_desktop_for_window"), QString::number(window->winId())});
        tool.waitForFinished();
        return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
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
        case Way::tabSpaceCancel:
            typeWithTheListOpen();
            tabTo(button(way == Way::tabSpaceAccept ? QDialogButtonBox::AcceptRole
                                                    : QDialogButtonBox::RejectRole),
                  true);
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

inline constexpr Way folderWays[] = {Way::returnInList,   Way::typedReturn,    Way::escape,
                                     Way::tabSpaceAccept, Way::tabSpaceCancel, Way::altF4,
                                     Way::closedByManager};
inline bool accepts(Way way) {
    return way == Way::returnInList || way == Way::typedReturn || way == Way::tabSpaceAccept;
}

} // namespace tarvenik::testing
