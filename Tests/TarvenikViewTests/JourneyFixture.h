#pragma once

// What the user journeys share: the whole application (its model, main window, settings file
// and data folder) on the real scanner, the real settings store and the real freedesktop Trash
// of a temporary home; only the desktop's services are fakes. The fixture folders live in that
// home; where it lies in a system area (below /tmp) the settings allow deleting system folders.

#include "AppModelTests.h"

#include "Tarvenik/Platform/SettingsStore.h"
#include "Tarvenik/Shell/ContentView.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/TarvenikApp.h"
#include "Tarvenik/Views/Explorer/ChildrenList.h"
#include "Tarvenik/Views/Explorer/ExplorerView.h"
#include "Tarvenik/Views/Explorer/RowLayout.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"
#include "Tarvenik/Views/Home/AddFolderCard.h"
#include "Tarvenik/Views/Home/HomeView.h"
#include "Tarvenik/Views/Kit/FolderDialog.h"
#include "Tarvenik/Views/Sunburst/SunburstAngles.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"
#include "TarvenikCore/Platform/Trash.h"
#include "TarvenikCore/ScanCache.h"
#include "TarvenikCore/SystemFolders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>

namespace tarvenik::testing {

class JourneyTest : public ModelTest {
protected:
    JourneyTest() {
        // The undo notice stays as long as for a user: the test's own pace must not race it.
        platform.timings.trashNotice = Timings::standard().trashNotice;
        trashFolder = platform.folders.data + "/Trash";
        platform.trash = std::make_shared<FakeTrash>(std::make_shared<FreedesktopTrash>(trashFolder));
        settingsFile = dir / "config/settings.json";
        fixtures::makeDirs(dir / "config");
    }
    ~JourneyTest() override { quit(); }

    // One key press to the window that has the keyboard (a dialog's while it is open), as the
    // window system delivers it.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* target = QGuiApplication::focusWindow();
        ASSERT_TRUE(target) << "no window has the keyboard";
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
    }

    // The folder dialog once it is shown with the keyboard in it.
    FolderDialog* shownFolderDialog() {
        FolderDialog* shown = nullptr;
        EXPECT_TRUE(waitFor([&] {
            shown = window().findChild<FolderDialog*>();
            return shown && shown->isVisible() && QGuiApplication::focusWindow() == shown->windowHandle();
        })) << "the folder dialog did not open with the keyboard";
        return shown;
    }

    // Starts the program as the user does: the model on the stored settings, then the window.
    void start() {
        settings = std::make_shared<JsonSettingsStore>(settingsFile);
        // Below /tmp, a system area, nothing could go to the Trash: let the test's folders go.
        if (SystemFolders::isProtected(platform.folders.home + "/x", platform.folders.home))
            settings->setValue(SettingsKey::allowSystemFolderDeletion, true);
        PlatformServices services = platform.services();
        services.settings = settings;
        if (folderPicker)
            services.folderPicker = folderPicker;
        app = std::make_unique<TarvenikApp>(services, ShellOptions{[] { return false; }, {}});
        app->launch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        if (startSize)
            window().resize(*startSize);
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        settle(20);
    }
    // A start after the tour and the tips, straight to the results of `folder` chosen in the
    // folder dialog from the home screen.
    void startOn(const std::string& folder) {
        {
            JsonSettingsStore stored(settingsFile);
            stored.setValue(SettingsKey::onboardingDone, true);
            stored.setValue(SettingsKey::coachMarksDone, true);
        }
        start();
        auto* home = screenAs<HomeView>();
        ASSERT_TRUE(home);
        platform.folderPicker->answers.push_back({QUrl::fromLocalFile(QString::fromStdString(folder))});
        click(home->addFolderCard());
        ASSERT_TRUE(waitForResults());
        ASSERT_EQ(std::string(*model().root()->rootPath()), folder);
    }
    // Ends the program after its background work (the cache and history saves) is done.
    void quit() {
        if (!app)
            return;
        app->model().waitForBackgroundWork();
        app.reset();
        settings.reset();
    }

    // The window's size once it opened; none: as it opened.
    std::optional<QSize> startSize = QSize(1280, 860);

    AppModel& model() const { return app->model(); }
    MainWindow& window() const { return app->mainWindow(); }
    QWidget* screen() const { return window().contentView()->screen(); }
    template <typename T> T* screenAs() const { return qobject_cast<T*>(screen()); }
    ExplorerView* results() const { return screenAs<ExplorerView>(); }
    SunburstView* chart() const { return results() ? results()->findChild<SunburstView*>() : nullptr; }
    SidebarView* sidebar() const { return results() ? results()->findChild<SidebarView*>() : nullptr; }
    ChildrenList* list() const {
        return sidebar() ? qobject_cast<ChildrenList*>(sidebar()->content()) : nullptr;
    }

    // Waits until the results of a scan or a stored scan are on screen, every derived result in.
    bool waitForResults() {
        const bool shown = waitFor([&] {
            return model().phase() == AppModel::Phase::results && !model().isLoadingCache() && results();
        });
        model().waitForBackgroundWork();
        QCoreApplication::processEvents();
        settle(20);
        return shown;
    }

    // The node of the open scan at a path below its root.
    FileNode* node(std::string_view relative) const {
        FileNode* root = model().root();
        return root ? root->descendant(std::string(*root->rootPath()) + "/" + std::string(relative))
                    : nullptr;
    }
    // The chart's segment of a node, none when it has no segment of its own.
    std::optional<SunburstSegment> segmentOf(const FileNode* node) const {
        for (const SunburstSegment& s : model().segments())
            if (s.node == node)
                return s;
        return std::nullopt;
    }
    // The middle of a segment's ring at its mid angle, in the chart.
    QPoint pointOf(const SunburstSegment& s) const {
        const SunburstGeometry g = chart()->geometry();
        const SunburstGeometry::Radii r = g.radii(s.depth);
        return SunburstAngles::point(g, s.midAngle(), (r.inner + r.outer) / 2).toPoint();
    }

    // A row of the list in the middle of one of its parts.
    QPoint rowPoint(const FileNode* n, bool button) const {
        const RowGeometry g = list()->geometryAt(list()->rowOf(n));
        return button ? g.button.center().toPoint()
                      : QPoint(static_cast<int>(g.name.left() + 4), static_cast<int>(g.row.center().y()));
    }
    bool listShows(const FileNode* n) const { return list()->rowOf(n) >= 0; }

    static void click(QWidget* widget, QPoint at = QPoint(-1, -1)) {
        ASSERT_TRUE(widget);
        ASSERT_TRUE(widget->isVisible()) << widget->metaObject()->className();
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.x() < 0 ? widget->rect().center() : at);
        QCoreApplication::processEvents();
    }
    // The tool button that shows `action`.
    QToolButton* buttonOf(QAction* action) const {
        for (QToolButton* b : window().findChildren<QToolButton*>())
            if (b->defaultAction() == action && b->isVisible())
                return b;
        return nullptr;
    }
    // A key press of the main window, delivered as the window system does.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window().windowHandle(), static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::processEvents();
    }

    static bool exists(const std::string& path) {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0;
    }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Writes `bytes` as the file's contents, making its folders.
    static void write(const std::string& path, const std::string& bytes) {
        fixtures::makeDirs(path.substr(0, path.rfind('/')));
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Distinct contents of `size` bytes for the byte-for-byte comparisons.
    static std::string pattern(std::size_t size, char seed) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(seed + static_cast<char>(i % 53));
        return bytes;
    }

    // The folder picker the program gets, when not the fake one (the real dialog).
    std::shared_ptr<FolderPicker> folderPicker;
    std::string trashFolder;
    std::string settingsFile;
    std::shared_ptr<JsonSettingsStore> settings;
    std::unique_ptr<TarvenikApp> app;
};

} // namespace tarvenik::testing
