// Every window and sheet of the program placed by its frame inside the available area, under a
// window manager (WindowPlacementUnderXvfb.sh runs it at a 144 dpi desktop font at 1024 × 768 and
// 1280 × 720 with a panel across the top and at 1600 × 1000 without, and on laptop and desktop
// screens at the scales desktops set: 1366 × 768 and 1280 × 800 with a panel at 125 %, 1920 ×
// 1080 at 150 % and 200 %, 2560 × 1440 at 200 %): each frame, as the X server has it, lies inside
// the screen with its title bar below the panel, so it can be reached and moved, every button of
// it in view and its content laid out in the room it has. The rule editor is opened again and
// again: its first openings after the start were the ones placed wrong. The main window opens
// inside the room on the home and the results screen, the Delete List's buttons in view, still
// fills the screen when maximised or full screen, and is back inside the room after either.

#include "JourneyFixture.h"

#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/PreviewWindow.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Kit/FolderDialog.h"
#include "Tarvenik/Views/MenuBar/GeneralSettingsView.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>

namespace tarvenik::testing {
namespace {

class WindowPlacement : public JourneyTest {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "run by WindowPlacementUnderXvfb.sh";
        const char* panel = std::getenv("TARVENIK_TEST_PANEL");
        ASSERT_TRUE(panel) << "no panel height (TARVENIK_TEST_PANEL): run by WindowPlacementUnderXvfb.sh";
        panel_ = std::atoi(panel);
        startSize.reset(); // the main window as it opens
        connection_ = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        screenSize_ = QSize(screen->width_in_pixels, screen->height_in_pixels);
        extents_ = atom("_NET_FRAME_EXTENTS");
    }

    xcb_atom_t atom(const char* name) const {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return value;
    }

    // The frame of the shown `window` as the X server has it: its client's place on the root,
    // widened by the frame extents the window manager set; none before it framed the window.
    std::optional<QRect> frameOnScreen(QWidget* window) const {
        const auto id = static_cast<xcb_window_t>(window->winId());
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, id, extents_, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        std::optional<QRect> frame;
        if (property && xcb_get_property_value_length(property) == 16) {
            const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(property));
            xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
                connection_, xcb_translate_coordinates(connection_, id, root_, 0, 0), nullptr);
            xcb_get_geometry_reply_t* size =
                xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr);
            if (at && size)
                frame = QRect(at->dst_x - static_cast<int>(e[0]), at->dst_y - static_cast<int>(e[2]),
                              size->width + static_cast<int>(e[0] + e[1]),
                              size->height + static_cast<int>(e[2] + e[3]));
            std::free(at);
            std::free(size);
        }
        std::free(property);
        return frame;
    }

    // What the window manager and the toolkit say of `window`, for a failure to tell why: the
    // states on the window, its frame and its client's size on the X server, and the toolkit's
    // state and limits.
    std::string described(QWidget* window) const {
        std::ostringstream out;
        const auto id = static_cast<xcb_window_t>(window->winId());
        out << "_NET_WM_STATE {";
        xcb_get_property_reply_t* states = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32),
            nullptr);
        if (states && states->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(states));
            for (int i = 0; i < xcb_get_property_value_length(states) / 4; ++i) {
                xcb_get_atom_name_reply_t* name =
                    xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atoms[i]), nullptr);
                if (name)
                    out << " "
                        << std::string(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
                std::free(name);
            }
        }
        std::free(states);
        out << " }";
        if (const std::optional<QRect> frame = frameOnScreen(window))
            out << ", frame " << frame->x() << "," << frame->y() << " " << frame->width() << "×"
                << frame->height();
        if (xcb_get_geometry_reply_t* size =
                xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr)) {
            out << ", client " << size->width << "×" << size->height;
            std::free(size);
        }
        out << "; the toolkit: state " << static_cast<int>(window->windowState()) << ", " << window->width()
            << "×" << window->height() << " points, least " << window->minimumWidth() << "×"
            << window->minimumHeight();
        return out.str();
    }

    // `window` shown and framed, its frame inside the screen below the panel.
    void expectPlaced(const std::string& name, QWidget* window) {
        ASSERT_TRUE(window) << name << " did not open";
        std::optional<QRect> frame;
        ASSERT_TRUE(waitFor([&] {
            return window->isVisible() && (frame = frameOnScreen(window)).has_value();
        })) << name
            << " was never framed";
        settle(600); // the window manager and the program done with it
        frame = frameOnScreen(window);
        ASSERT_TRUE(frame);
        std::ostringstream at;
        at << frame->x() << "," << frame->y() << " " << frame->width() << "×" << frame->height();
        EXPECT_GE(frame->top(), panel_) << name << ": frame at " << at.str() << ", its title bar under the "
                                        << panel_ << " px panel or above the screen";
        EXPECT_GE(frame->left(), 0) << name << ": frame at " << at.str();
        EXPECT_LE(frame->right(), screenSize_.width() - 1) << name << ": frame at " << at.str();
        EXPECT_LE(frame->bottom(), screenSize_.height() - 1) << name << ": frame at " << at.str();
        expectLaidOut(name, window);
    }

    // `window` holds its content in its own size, and every shown button of it lies whole inside
    // the window and each widget around it, but where it scrolls (a scroll away).
    static void expectLaidOut(const std::string& name, QWidget* window) {
        if (QLayout* layout = window->layout()) {
            const QSize least = layout->minimumSize();
            EXPECT_TRUE(least.width() <= window->width() && least.height() <= window->height())
                << name << ": " << window->width() << "×" << window->height()
                << " points for content of at least " << least.width() << "×" << least.height();
        }
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->window() != window)
                continue;
            const QRect shown(button->mapTo(window, QPoint(0, 0)), button->size());
            const std::string what = name + ": the button \"" + button->text().toStdString() + "\" (" +
                                     button->metaObject()->className() + ")";
            bool scrolls = false;
            for (QWidget* around = button->parentWidget(); around && around != window && !scrolls;
                 around = around->parentWidget()) {
                const auto* area = qobject_cast<QAbstractScrollArea*>(around->parentWidget());
                scrolls = area && area->viewport() == around;
                if (!scrolls) {
                    EXPECT_TRUE(QRect(around->mapTo(window, QPoint(0, 0)), around->size()).contains(shown))
                        << what << " is cut by the " << around->metaObject()->className() << " around it";
                }
            }
            if (!scrolls) {
                EXPECT_TRUE(window->rect().contains(shown)) << what << " lies outside its window";
            }
        }
    }

    template <typename T> T* shown(const std::function<T*()>& find) {
        T* found = nullptr;
        waitFor([&] {
            found = find();
            return found && found->isVisible();
        });
        return found;
    }

    int panel_ = 0;
    QSize screenSize_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t extents_ = XCB_NONE;
};

TEST_F(WindowPlacement, EveryWindowAndSheetBelowThePanel) {
    const std::string folder = platform.folders.home + "/Projects";
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        write(folder + "/" + name, pattern(5'000, name[0]));
    write(folder + "/webapp/node_modules/lib.js", pattern(3'000'000, 'n')); // a suggestion
    startOn(folder);
    expectPlaced("the main window", &window());
    RootSheets& sheets = window().contentView()->sheets();

    // The cleanup suggestions, their rules sheet and the rule editor over it, opened anew each
    // time as after a start.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        model().setIsShowingCleanup(true);
        auto* cleanup = shown<CleanupView>([&] { return results() ? results()->cleanupSheet() : nullptr; });
        expectPlaced("the cleanup suggestions", cleanup);
        ASSERT_TRUE(cleanup);
        cleanup->rulesButton()->click();
        auto* rules = shown<QDialog>([&] { return cleanup->rulesSheet(); });
        expectPlaced("the rules sheet", rules);
        ASSERT_TRUE(rules);
        auto* list = rules->findChild<CleanupRulesView*>();
        ASSERT_TRUE(list);
        for (int opening = 0; opening < 2; ++opening) {
            list->addButton()->click();
            expectPlaced("the rule editor over the rules sheet",
                         shown<RuleEditor>([&] { return list->editor(); }));
            if (list->editor())
                list->editor()->reject();
            ASSERT_TRUE(waitFor([&] { return !list->editor(); })); // gone, so a new one opens
        }
        rules->reject();
        cleanup->reject();
        ASSERT_TRUE(waitFor([&] { return !results()->cleanupSheet(); }));
    }

    model().addToCollector(node("a.txt"), true);
    model().setIsConfirmingTrash(true);
    TrashConfirmation* confirmation =
        shown<TrashConfirmation>([&] { return results()->trashConfirmation(); });
    expectPlaced("the question before the Trash", confirmation);
    if (confirmation)
        confirmation->cancelButton()->click();
    model().clearCollector();

    model().setQuickLookURL(QUrl::fromLocalFile(QString::fromStdString(folder + "/a.txt")));
    expectPlaced("the preview", shown<QWidget>([&]() -> QWidget* { return results()->preview(); }));
    model().setQuickLookURL(std::nullopt);

    FolderDialog* folders =
        FolderDialog::open(&window(), FolderDialog::savedFolderOptions(), [](const QList<QUrl>&) {});
    expectPlaced("the folder dialog", folders);
    if (folders)
        folders->reject();

    model().setAlertMessage(QStringLiteral("Something happened."));
    QMessageBox* notice = shown<QMessageBox>([&] { return sheets.notice(); });
    expectPlaced("the notice", notice);
    if (notice)
        notice->done(QMessageBox::Ok);

    model().setShowShortcuts(true);
    expectPlaced("the keyboard shortcuts", shown<QWidget>([&] { return sheets.shortcutsSheet(); }));
    model().setShowShortcuts(false);

    model().setShowOnboarding(true);
    expectPlaced("the tour", shown<QWidget>([&] { return sheets.onboardingSheet(); }));
    model().setShowOnboarding(false);
    ASSERT_TRUE(waitFor([&] { return !sheets.onboardingSheet(); }));

    // The settings window, the rule editor over it and its alert.
    app->openSettings();
    SettingsWindow* settings = shown<SettingsWindow>([&] { return app->settingsWindow(); });
    expectPlaced("the settings window", settings);
    ASSERT_TRUE(settings);
    GeneralSettingsView& general = *settings->view()->general();
    general.systemDeletionSwitch()->setChecked(false);
    general.systemDeletionSwitch()->click();
    QMessageBox* alert = shown<QMessageBox>([&] { return general.confirmation(); });
    expectPlaced("the alert before allowing system folders", alert);
    if (alert)
        alert->reject();
    settings->view()->tabs()->setCurrentIndex(1);
    auto* rulesTab = settings->view()->tabs()->currentWidget()->findChild<CleanupRulesView*>();
    ASSERT_TRUE(rulesTab);
    rulesTab->addButton()->click();
    expectPlaced("the rule editor over the settings", shown<RuleEditor>([&] { return rulesTab->editor(); }));
    if (rulesTab->editor())
        rulesTab->editor()->reject();
    settings->close();
}

TEST_F(WindowPlacement, TheMainWindowFitsTheRoomMaximisedAndFullScreen) {
    const std::string folder = platform.folders.home + "/Projects";
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        write(folder + "/" + name, pattern(5'000, name[0]));
    {
        JsonSettingsStore stored(settingsFile);
        stored.setValue(SettingsKey::onboardingDone, true);
        stored.setValue(SettingsKey::coachMarksDone, true);
    }
    start();
    auto* home = screenAs<HomeView>();
    ASSERT_TRUE(home);
    expectPlaced("the home screen", &window());

    platform.folderPicker->answers.push_back({QUrl::fromLocalFile(QString::fromStdString(folder))});
    click(home->addFolderCard());
    ASSERT_TRUE(waitForResults());
    model().addToCollector(node("a.txt"), true);
    auto* bar = results()->findChild<DeleteListBar*>();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(waitFor([&] { return bar->trashButton()->isVisible() && bar->clearButton()->isVisible(); }))
        << "the Delete List's buttons do not show";
    settle(300);
    expectPlaced("the results with the Delete List", &window());

    // Maximised: the whole available area, frame included; full screen: the whole screen.
    const QRect available(0, panel_, screenSize_.width(), screenSize_.height() - panel_);
    window().showMaximized();
    std::optional<QRect> frame;
    EXPECT_TRUE(waitFor([&] {
        frame = frameOnScreen(&window());
        return frame && std::abs(frame->height() - available.height()) <= 2;
    })) << "maximised, the frame is "
        << (frame ? frame->height() : 0) << " px tall in " << available.height() << "; "
        << described(&window());
    expectPlaced("the maximised window", &window());
    if ((frame = frameOnScreen(&window()))) {
        EXPECT_LE(std::abs(frame->width() - available.width()), 2)
            << "maximised, the frame is " << frame->width() << " px wide";
    }
    window().showFullScreen();
    QSize full;
    EXPECT_TRUE(waitFor([&] {
        full = window().windowHandle()->handle() ? window().size() * window().devicePixelRatio() : QSize();
        return std::abs(full.width() - screenSize_.width()) <= 2 &&
               std::abs(full.height() - screenSize_.height()) <= 2;
    })) << "full screen, the window is "
        << full.width() << "×" << full.height() << " px; " << described(&window());
    // Back in its normal state the window has the room it had, whichever state it left: its
    // frame inside the screen.
    window().showNormal();
    settle(300);
    expectPlaced("the window again after full screen", &window());
    window().showMaximized();
    EXPECT_TRUE(waitFor([&] {
        frame = frameOnScreen(&window());
        return frame && std::abs(frame->height() - available.height()) <= 2;
    })) << "maximised again: "
        << described(&window());
    window().showNormal();
    settle(300);
    expectPlaced("the window again after maximised", &window());
}

} // namespace
} // namespace tarvenik::testing
