// The program started again while the user works in another program (a terminal, which records
// each key as its user time, as window managers that prevent focus stealing expect): from the
// terminal itself, from a launcher with a startup id, and from the tray. The windows the user
// left come forward, the one on top with the keyboard where it was and heard once on the
// accessibility bus; or, where the window manager refuses, the other program keeps the keyboard
// and nothing of the program says it has it. Also the menu bar left for another program, which
// gives the keyboard back to the control it took it from. Run under openbox
// (DialogAnswersUnderXvfb.sh), metacity and xfwm4 (ActivationUnderXvfb.sh).

#include "SecondStartFixture.h"

#include "Tarvenik/Platform/DesktopWindows.h"
#include "Tarvenik/Shell/TrayHost.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"

#include <QMenu>
#include <QMenuBar>
#include <QProcess>

#include <xcb/xcb.h>

#include <vector>

namespace tarvenik::testing {
namespace {

class Activation : public SecondStart {
protected:
    ~Activation() override {
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished();
        }
    }

    // The program started and following other starts, its Settings opened by the keyboard.
    void startWithSettings(SettingsWindow*& settings) {
        start();
        followInstance();
        ASSERT_TRUE(waitFor([&] { return hasKeyboard(&window()); }));
        keys({QStringLiteral("ctrl+comma")});
        settings = opened<SettingsWindow>([&] { return app->settingsWindow(); });
        ASSERT_TRUE(settings);
    }

    // The other program's window, shown; the user goes to it and types a key there.
    void goToTheOtherProgram() {
        beforeTheOtherProgram = DesktopWindows::serverTime();
        if (other.state() == QProcess::NotRunning) {
            other.start(QStringLiteral(TARVENIK_OTHER_PROGRAM), {});
            ASSERT_TRUE(other.waitForStarted());
            ASSERT_TRUE(waitFor([&] {
                otherSaid += other.readAll();
                return otherSaid.contains("up\n");
            })) << "the other program's window did not come up";
            // A search may fail while other windows come and go: asked again until it finds it.
            waitFor(
                [&] {
                    QProcess search;
                    search.start(
                        QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Elsewhere$")});
                    search.waitForFinished(5000);
                    otherId =
                        QString::fromLatin1(search.readAllStandardOutput()).trimmed().section(u'\n', 0, 0);
                    return !otherId.isEmpty();
                },
                15000);
            ASSERT_FALSE(otherId.isEmpty());
        }
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), otherId});
        // An open menu of the program holds the keys until it closes on losing the keyboard.
        waitFor([] { return !QApplication::activePopupWidget(); }, 3000);
        otherSaid.clear();
        keys({QStringLiteral("x")});
        EXPECT_TRUE(waitFor([&] { return (otherSaid += other.readAll()).contains("key "); }))
            << "the key did not reach the other program";
        EXPECT_TRUE(waitFor([&] { return !QApplication::activeWindow(); }))
            << "the program kept the activation: " << describe(QApplication::activeWindow());
    }

    // The late launcher's id carries a time older than the user's last key elsewhere (the user
    // clicked the launcher, then typed in the terminal while the start loaded).
    enum class Route { terminal, launcher, tray, lateLauncher };
    static const char* nameOf(Route route) {
        return route == Route::terminal   ? "a start from a terminal"
               : route == Route::launcher ? "a start from a launcher with a startup id"
               : route == Route::tray     ? "the tray's Open Tarvenik"
                                          : "a launcher's start older than the user's last key";
    }

    // Starts the program again by `route`, as a user does: the program itself from the terminal
    // (no launcher's id) or from a launcher (an id with the time of the user's click), or the
    // tray's panel opened and answered with Return. Returns where the bus events after the
    // asking (the panel's own focus aside) start.
    qsizetype startBy(Route route) {
        qsizetype mark = bus.mark();
        if (route == Route::tray) {
            app->tray().showPanel();
            EXPECT_TRUE(waitFor([&] {
                return app->tray().panel() && QApplication::activePopupWidget() == app->tray().panel();
            })) << "the panel did not open";
            settle(300);
            mark = bus.mark();
            keys({QStringLiteral("Return")});
            EXPECT_TRUE(waitFor([&] { return !app->tray().panel(); })) << "the panel stayed open";
            return mark;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(platform.folders.home));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(platform.folders.data));
        environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        if (route == Route::launcher || route == Route::lateLauncher)
            environment.insert(
                QStringLiteral("DESKTOP_STARTUP_ID"),
                QStringLiteral("launcher-%1_TIME%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(route == Route::launcher ? DesktopWindows::serverTime() : beforeTheOtherProgram));
        QProcess start;
        start.setProcessEnvironment(environment);
        start.setProcessChannelMode(QProcess::MergedChannels);
        start.start(QStringLiteral(TARVENIK_EXECUTABLE), {});
        EXPECT_TRUE(start.waitForStarted());
        EXPECT_TRUE(waitFor([&] { return start.state() == QProcess::NotRunning; }, 15000));
        EXPECT_EQ(start.exitCode(), 0) << start.readAll().toStdString();
        return mark;
    }

    // The program's client windows as the window manager stacks them, bottom to top.
    static std::vector<xcb_window_t> stacking() {
        xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        static const char name[] = "_NET_CLIENT_LIST_STACKING";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        std::vector<xcb_window_t> windows;
        if (!atom)
            return windows;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1024), nullptr)) {
            const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            windows.assign(ids, ids + xcb_get_property_value_length(reply) / 4);
            std::free(reply);
        }
        std::free(atom);
        return windows;
    }
    // Whether each of `chain` is stacked above the other program's window, in the chain's order.
    bool stackedOverTheOther(const QList<QWidget*>& chain) const {
        const std::vector<xcb_window_t> order = stacking();
        const auto at = [&](xcb_window_t id) {
            return std::find(order.begin(), order.end(), id) - order.begin();
        };
        auto below = at(otherId.toUInt());
        for (QWidget* window : chain) {
            const auto place = at(static_cast<xcb_window_t>(window->winId()));
            if (place >= static_cast<long>(order.size()) || place < below)
                return false;
            below = place;
        }
        return true;
    }

    // After a start since `mark`, the windows `chain` (bottom to top) left as they were: either
    // all of them came forward over the other program, the top one with the keyboard on `had`,
    // its ring shown, heard once (its activation and only its controls' focus); or the other
    // program kept the keyboard and the program said nothing of having it. A start that carries
    // the user's time must come forward.
    void expectForwardOrSilent(const QList<QWidget*>& chain, QWidget* had, qsizetype mark,
                               bool mustComeForward = true) {
        QWidget* top = chain.last();
        const bool forward = waitFor(
            [&] {
                return hasKeyboard(top) && QApplication::focusWidget() == had && stackedOverTheOther(chain);
            },
            8000);
        settle(500);
        bus.read();
        std::ostringstream heard;
        int activations = 0;
        for (const BusEvent& e : bus.since(mark)) {
            heard << "  " << e.type.toStdString() << " " << e.name.toStdString() << " (" << e.detail << ")\n";
            const bool focus = e.type == QStringLiteral("focus:") ||
                               (e.type == QStringLiteral("object:state-changed:focused") && e.detail == 1);
            if (e.type == QStringLiteral("window:activate")) {
                ++activations;
                EXPECT_TRUE(forward && e.object == busId(top)) << "a window activation heard:\n"
                                                               << heard.str();
            } else if (focus) {
                EXPECT_TRUE(forward && isPartOf(e.object, top))
                    << "a control's focus heard that is not in the window with the keyboard:\n"
                    << heard.str();
            }
        }
        if (mustComeForward) {
            EXPECT_TRUE(forward) << "the windows did not come forward: the active window is "
                                 << describe(QApplication::activeWindow()) << ", the keyboard on "
                                 << describe(QApplication::focusWidget()) << "; heard:\n"
                                 << heard.str();
        }
        if (!forward) {
            // Refused: the other program keeps the keyboard, and the program is not active.
            EXPECT_FALSE(QApplication::activeWindow()) << describe(QApplication::activeWindow());
            otherSaid.clear();
            keys({QStringLiteral("y")});
            EXPECT_TRUE(waitFor([&] { return (otherSaid += other.readAll()).contains("key "); }))
                << "the other program lost the keyboard";
            return;
        }
        EXPECT_EQ(activations, 1) << "heard:\n" << heard.str();
        expectBack(
            top, [had] { return had; }, mark);
    }

    // The name the window manager gives itself.
    static QString windowManagerName() {
        const auto ask = [](const QStringList& arguments) {
            QProcess tool;
            tool.start(QStringLiteral("xprop"), arguments);
            tool.waitForFinished(5000);
            return QString::fromUtf8(tool.readAllStandardOutput());
        };
        const QString check = ask({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        const QString id = check.section(u' ', -1).trimmed();
        return ask({QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")}).section(u'"', 1, 1);
    }
    // Whether a reader finds `window` showing.
    static bool showing(QWidget* window) {
        const QAccessible::State state = QAccessible::queryAccessibleInterface(window)->state();
        return !state.invisible && !state.offscreen;
    }

    QProcess other;
    unsigned beforeTheOtherProgram = 0;
    QByteArray otherSaid;
    QString otherId;
};

// Add Folder with a name half typed; Settings with its alert; Settings alone; Add Folder
// minimised with its completion list open (which says it is no longer active); the window
// minimised: each left for the terminal, and the program started again by each route.
TEST_F(Activation, AStartBringsTheWindowsForwardOrSaysNothing) {
    useTheFolderDialog();
    start();
    followInstance();
    for (Route route : {Route::terminal, Route::launcher, Route::tray}) {
        SCOPED_TRACE(nameOf(route));
        {
            SCOPED_TRACE("Add Folder with a name half typed");
            keys({QStringLiteral("ctrl+o")});
            FolderDialog* dialog = shownFolderDialog();
            ASSERT_TRUE(dialog);
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(field);
            typeText(QStringLiteral("Alp"));
            keys({QStringLiteral("Escape")}); // the completion list
            ASSERT_TRUE(waitFor([&] { return hasKeyboard(dialog) && field->hasFocus(); }));
            ASSERT_NO_FATAL_FAILURE(goToTheOtherProgram());
            const qsizetype mark = startBy(route);
            expectForwardOrSilent({&window(), dialog}, field, mark);
            typeText(QStringLiteral("h"));
            EXPECT_TRUE(waitFor([&] { return field->text() == QStringLiteral("Alph"); }))
                << "the next key did not reach the field: " << field->text().toStdString();
            keys({QStringLiteral("Escape")});
            if (!waitFor([&] { return !dialog->isVisible(); }, 2000))
                keys({QStringLiteral("Escape")});
            ASSERT_TRUE(waitFor([&] { return hasKeyboard(&window()); })) << "Escape did not close the dialog";
        }
        keys({QStringLiteral("ctrl+comma")});
        SettingsWindow* settings = opened<SettingsWindow>([&] { return app->settingsWindow(); });
        ASSERT_TRUE(settings);
        {
            SCOPED_TRACE("Settings and its alert");
            QCheckBox* allow = settings->view()->general()->systemDeletionSwitch();
            tabTo(allow);
            if (allow->isChecked()) {
                keys({QStringLiteral("space")});
                ASSERT_TRUE(waitFor([&] { return !allow->isChecked(); }));
            }
            keys({QStringLiteral("space")});
            QMessageBox* alert =
                opened<QMessageBox>([&] { return settings->view()->general()->confirmation(); });
            ASSERT_TRUE(alert);
            QWidget* had = QApplication::focusWidget();
            ASSERT_NO_FATAL_FAILURE(goToTheOtherProgram());
            const qsizetype mark = startBy(route);
            expectForwardOrSilent({&window(), settings, alert}, had, mark);
            keys({QStringLiteral("Escape")});
            ASSERT_TRUE(waitFor([&] {
                return !settings->view()->general()->confirmation() && hasKeyboard(settings);
            })) << "Escape did not answer the alert";
        }
        {
            SCOPED_TRACE("Settings alone");
            QWidget* had = QApplication::focusWidget();
            ASSERT_NO_FATAL_FAILURE(goToTheOtherProgram());
            const qsizetype mark = startBy(route);
            expectForwardOrSilent({&window(), settings}, had, mark);
            keys({QStringLiteral("Escape")});
            ASSERT_TRUE(waitFor([&] { return !app->settingsWindow(); })) << "Escape did not close Settings";
            // The window manager may give the keyboard back to the other program, used last.
            window().activateWindow();
            ASSERT_TRUE(waitFor([&] { return hasKeyboard(&window()); }));
        }
        if (route == Route::terminal) {
            SCOPED_TRACE("Add Folder minimised with its completion list open");
            keys({QStringLiteral("ctrl+o")});
            QPointer<FolderDialog> dialog = shownFolderDialog();
            ASSERT_TRUE(dialog);
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(field);
            typeText(QStringLiteral("Bra"));
            ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget(); })) << "no completion list";
            const qsizetype away = bus.mark();
            xdotool({QStringLiteral("windowminimize"), QString::number(window().winId())});
            EXPECT_TRUE(waitFor([&] {
                bus.read();
                for (const BusEvent& e : bus.since(away))
                    if (e.type == QStringLiteral("window:deactivate") && e.object == busId(dialog))
                        return !QApplication::activeWindow();
                return false;
            })) << "the dialog still says it is active: "
                << describe(QApplication::activeWindow());
            EXPECT_FALSE(showing(dialog)) << "the dialog still says it is showing";
            ASSERT_NO_FATAL_FAILURE(goToTheOtherProgram());
            const qsizetype mark = startBy(route);
            expectForwardOrSilent({&window(), dialog}, field, mark);
            keys({QStringLiteral("Escape")});
            if (!waitFor([&] { return !dialog || !dialog->isVisible(); }, 2000))
                keys({QStringLiteral("Escape")});
            ASSERT_TRUE(waitFor([&] { return hasKeyboard(&window()); })) << "Escape did not close the dialog";
        }
        {
            SCOPED_TRACE("the window minimised");
            goAway(Away::minimised);
            ASSERT_NO_FATAL_FAILURE(goToTheOtherProgram());
            const qsizetype mark = startBy(route);
            expectForwardOrSilent({&window()}, screenAs<HomeView>(), mark);
        }
    }
}

// A launcher's time older than the user's last key in the terminal, Add Folder open: where the
// window manager refuses it the terminal keeps the keyboard and nothing of the program is heard
// (the dialog's field is not said focused); where it lets it, the dialog comes back whole.
TEST_F(Activation, AStartTheWindowManagerMayRefuseIsHonest) {
    useTheFolderDialog();
    start();
    followInstance();
    keys({QStringLiteral("ctrl+o")});
    QPointer<FolderDialog> dialog = shownFolderDialog(); // goes once answered
    ASSERT_TRUE(dialog);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field);
    ASSERT_TRUE(waitFor([&] { return hasKeyboard(dialog) && field->hasFocus(); }));
    ASSERT_NO_FATAL_FAILURE(goToTheOtherProgram());
    const qsizetype mark = startBy(Route::lateLauncher);
    expectForwardOrSilent({&window(), dialog}, field, mark, false);
    // Back by the user's own hand (as a task bar does), the dialog as it was.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog->winId())});
    EXPECT_TRUE(waitFor([&] { return hasKeyboard(dialog) && field->hasFocus(); }));
    keys({QStringLiteral("Escape")});
    EXPECT_TRUE(waitFor([&] { return !dialog || !dialog->isVisible(); }));
}

// Leaving for the other program and coming back: the window says once that it is no longer
// active and once that it is again, and never, on the way, the opposite of what happened.
TEST_F(Activation, LeavingAndComingBackAreHeardOnceEach) {
    start();
    followInstance();
    ASSERT_TRUE(waitFor([&] { return hasKeyboard(&window()); }));
    settle(300);
    // The window's activations and deactivations heard since `from`, and all that was heard.
    struct Heard {
        int activations = 0;
        int deactivations = 0;
        std::string all;
    };
    const auto heardSince = [&](qsizetype from) {
        settle(500);
        bus.read();
        Heard heard;
        for (const BusEvent& e : bus.since(from)) {
            heard.all += "  " + e.type.toStdString() + " " + e.name.toStdString() + "\n";
            if (e.object != busId(&window()))
                continue;
            heard.activations += e.type == QStringLiteral("window:activate");
            heard.deactivations += e.type == QStringLiteral("window:deactivate");
        }
        return heard;
    };
    {
        SCOPED_TRACE("leaving");
        const qsizetype mark = bus.mark();
        ASSERT_NO_FATAL_FAILURE(goToTheOtherProgram());
        const Heard heard = heardSince(mark);
        EXPECT_EQ(heard.activations, 0) << heard.all;
        EXPECT_EQ(heard.deactivations, 1) << heard.all;
    }
    {
        SCOPED_TRACE("coming back");
        const qsizetype mark = startBy(Route::launcher);
        ASSERT_TRUE(waitFor([&] { return hasKeyboard(&window()); }, 8000))
            << "the window did not come forward";
        const Heard heard = heardSince(mark);
        EXPECT_EQ(heard.activations, 1) << heard.all;
        EXPECT_EQ(heard.deactivations, 0) << heard.all;
    }
}

// Settings open over a main window that is minimised, or closed: started again, the program
// brings both, the main window under Settings without having the keyboard on the way (a window
// manager that hands it to a window mapped with a fresh time would have it heard).
TEST_F(Activation, AWindowComingBackUnderTheTopOneNeverHasTheKeyboard) {
    SettingsWindow* settings = nullptr;
    ASSERT_NO_FATAL_FAILURE(startWithSettings(settings));
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "the main window closed" : "the main window minimised");
        if (closed) {
            QPointer<MainWindow> main = &window();
            main->close();
            ASSERT_TRUE(waitFor([&] { return !main; })) << "the main window did not close";
        } else {
            xdotool({QStringLiteral("windowminimize"), QString::number(window().winId())});
            ASSERT_TRUE(waitFor([&] { return window().isMinimized(); }))
                << "the main window was not minimised";
        }
        xdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(settings->winId())});
        ASSERT_TRUE(waitFor([&] { return hasKeyboard(settings); }));
        QWidget* had = QApplication::focusWidget();
        ASSERT_NO_FATAL_FAILURE(goToTheOtherProgram());
        const qsizetype mark = startBy(Route::terminal);
        expectForwardOrSilent({&window(), settings}, had, mark);
    }
}

// A window the user sends off the screen (minimised, or to another desktop) while Qt still
// counts it as shown: a reader hears that it no longer shows and finds it neither showing nor
// active; brought back by the user, it shows again, and its activation is heard once.
TEST_F(Activation, AWindowOffTheScreenSaysSoAndItsReturnIsHeard) {
    SettingsWindow* settings = nullptr;
    ASSERT_NO_FATAL_FAILURE(startWithSettings(settings));
    // The `type` events of `w` heard since `mark`, with their details.
    const auto heard = [&](QWidget* w, const char* type, qsizetype mark) {
        bus.read();
        QList<int> details;
        for (const BusEvent& e : bus.since(mark))
            if (e.object == busId(w) && e.type == QLatin1String(type))
                details << e.detail;
        return details;
    };
    struct Case {
        const char* what;
        QWidget* window;
        bool otherDesktop;
    };
    for (const Case& c :
         {Case{"Settings minimised", settings, false}, Case{"the main window minimised", &window(), false},
          Case{"the main window on another desktop", &window(), true}}) {
        SCOPED_TRACE(c.what);
        const QString id = QString::number(c.window->winId());
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
        ASSERT_TRUE(waitFor([&] { return hasKeyboard(c.window) && showing(c.window); }));
        settle(300);
        qsizetype mark = bus.mark();
        if (c.otherDesktop) {
            xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")});
            xdotool({QStringLiteral("set_desktop_for_window"), id, QStringLiteral("1")});
        } else {
            xdotool({QStringLiteral("windowminimize"), id});
        }
        EXPECT_TRUE(waitFor([&] {
            return heard(c.window, "object:state-changed:showing", mark) == QList<int>{0};
        })) << "not heard leaving the screen";
        EXPECT_FALSE(showing(c.window));
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(c.window)->state().active);
        if (c.window == settings) {
            EXPECT_TRUE(showing(&window())) << "the main window went too";
        }
        settle(300);
        mark = bus.mark();
        if (c.otherDesktop) {
            xdotool({QStringLiteral("set_desktop_for_window"), id, QStringLiteral("0")});
            // The window manager moves it before xdotool activates it: xdotool goes to the desktop
            // a window is on, and would follow it to the one it leaves.
            ASSERT_TRUE(waitFor([&] { return desktopOf(c.window) == QStringLiteral("0"); }))
                << "the window did not come to the first desktop";
        }
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
        EXPECT_TRUE(waitFor([&] { return hasKeyboard(c.window) && showing(c.window); }))
            << "the window did not come back";
        settle(500);
        EXPECT_EQ(heard(c.window, "object:state-changed:showing", mark), QList<int>{1});
        EXPECT_EQ(heard(c.window, "window:activate", mark), QList<int>{0});
    }
}

// Return in the tray's panel while the user is in the other program: the keyboard goes from the
// panel straight to the program's window, never back to the other program on the way.
TEST_F(Activation, TheTrayPanelGivesTheKeyboardStraightToTheWindow) {
    start();
    followInstance();
    ASSERT_TRUE(waitFor([&] { return hasKeyboard(&window()); }));
    ASSERT_NO_FATAL_FAILURE(goToTheOtherProgram());
    app->tray().showPanel();
    ASSERT_TRUE(waitFor([&] {
        return app->tray().panel() && QApplication::activePopupWidget() == app->tray().panel();
    })) << "the panel did not open";
    settle(300);
    otherSaid += other.readAll();
    otherSaid.clear();
    keys({QStringLiteral("Return")});
    EXPECT_TRUE(waitFor([&] { return hasKeyboard(&window()); }, 8000)) << "the window did not come forward";
    settle(500);
    otherSaid += other.readAll();
    EXPECT_FALSE(otherSaid.contains("focus in"))
        << "the other program had the keyboard again: " << otherSaid.toStdString();
}

// The list has the keyboard, the File menu is opened from the keys, and the user goes to the
// other program; started again, the window comes back with the keyboard on the list, its ring
// shown and heard, and Down moves in it (not the menu bar, deaf to the keys).
TEST_F(Activation, TheMenuBarLeftForAnotherProgramGivesTheKeyboardBack) {
    const std::string projects = platform.folders.home + "/Projects";
    write(projects + "/a.txt", pattern(5'000, 'a'));
    write(projects + "/b.txt", pattern(9'000, 'b'));
    startOn(projects);
    followInstance();
    ChildrenList* rows = list();
    ASSERT_TRUE(rows);
    FocusRule::give(rows, Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return hasKeyboard(&window()) && rows->hasFocus(); }));
    // A popup whose grab the window manager still holds closes at once: tried again.
    const auto menuOpen = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; };
    for (int i = 0; i < 3 && !menuOpen(); ++i) {
        keys({QStringLiteral("alt+f")});
        waitFor(menuOpen, 3000);
    }
    ASSERT_TRUE(menuOpen()) << "the File menu did not open";
    ASSERT_TRUE(qobject_cast<QMenuBar*>(QApplication::focusWidget()))
        << "the menu bar did not take the keyboard";
    ASSERT_NO_FATAL_FAILURE(goToTheOtherProgram());
    EXPECT_TRUE(waitFor([&] { return !QApplication::activePopupWidget(); })) << "the menu stayed open";
    const qsizetype mark = startBy(Route::terminal);
    expectForwardOrSilent({&window()}, rows, mark);
    FileNode* before = model().selected();
    keys({QStringLiteral("Down")});
    EXPECT_TRUE(waitFor([&] { return model().selected() != before; })) << "Down did nothing";
}

} // namespace
} // namespace tarvenik::testing
