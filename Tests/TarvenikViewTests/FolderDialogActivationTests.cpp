// The real folder dialog over the real main window, answered from the keyboard: when it closes,
// whatever it answered, the main window is active again with the keyboard on the screen's
// landing and its focus shown. Also run in a virtual X display under a window manager
// (DialogAnswersUnderXvfb.sh), where the window manager, not the test, decides what is active.

#include "JourneyFixture.h"

#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/FolderDialog.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLineEdit>

namespace tarvenik::testing {
namespace {

class FolderDialogActivation : public JourneyTest {
protected:
    FolderDialog* openDialog() {
        press(Qt::Key_O, Qt::ControlModifier);
        return shownFolderDialog();
    }
    bool mainWindowActive() {
        return waitFor([&] {
            return QApplication::activeWindow() == &window() &&
                   QGuiApplication::focusWindow() == window().windowHandle();
        });
    }
    static std::string describe(const QWidget* w) { return w ? w->metaObject()->className() : "nothing"; }
};

TEST_F(FolderDialogActivation, TheMainWindowIsActiveWithItsFocusShownWhenTheDialogCloses) {
    const std::string folder = platform.folders.home + "/Photos";
    write(folder + "/beach.jpg", pattern(30'000, 'p'));
    write(folder + "/dunes.jpg", pattern(20'000, 'd'));
    {
        JsonSettingsStore stored(settingsFile);
        stored.setValue(SettingsKey::onboardingDone, true);
        stored.setValue(SettingsKey::coachMarksDone, true);
    }
    auto picker = std::make_shared<DialogFolderPicker>();
    picker->setParentProvider([]() -> QWidget* { return MainWindow::current(); });
    folderPicker = picker;
    start();

    // Cancelled with Escape: back to the home screen, which holds the keyboard itself.
    ASSERT_TRUE(openDialog());
    press(Qt::Key_Escape);
    EXPECT_TRUE(mainWindowActive()) << "the main window is not active after Escape";
    EXPECT_EQ(describe(QApplication::focusWidget()), describe(screenAs<HomeView>()));

    // Accepted with Return after typing the folder: the results, the keyboard on the list.
    FolderDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    auto* path = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(path && path->hasFocus());
    path->setText(QString::fromStdString(folder));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForResults());
    ASSERT_EQ(std::string(*model().root()->rootPath()), folder);
    EXPECT_TRUE(mainWindowActive()) << "the main window is not active after Return";
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "nothing has the keyboard";
    EXPECT_TRUE(qobject_cast<QAbstractItemView*>(focus)) << describe(focus);
    EXPECT_EQ(focus, sidebar()->content());
    EXPECT_TRUE(focus->hasFocus());
    EXPECT_TRUE(FocusRing::wanted(*focus)) << "the focus is not shown";
    // The keyboard works there: Down moves the selection.
    FileNode* before = model().selected();
    press(Qt::Key_Down);
    EXPECT_NE(model().selected(), before);
}

} // namespace
} // namespace tarvenik::testing
