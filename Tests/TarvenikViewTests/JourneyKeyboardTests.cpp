// The main job with the keyboard alone: every key goes to whatever has the focus, as the
// desktop delivers it; no clicks and no calls into the model on the way.

#include "JourneyFixture.h"

#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/FolderCard.h"

#include <QGuiApplication>
#include <QPushButton>

namespace tarvenik::testing {
namespace {

class KeyboardJourney : public JourneyTest {
protected:
    // One key press to the window that has the focus now (a dialog's while it is open).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* target = QGuiApplication::focusWindow();
        ASSERT_TRUE(target) << "no window has the keyboard";
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
    }
    void type(const QString& text) {
        for (QChar c : text) {
            QWindow* target = QGuiApplication::focusWindow();
            ASSERT_TRUE(target);
            QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
        }
        QCoreApplication::processEvents();
    }
    // Tab (or Shift+Tab) until `wanted` has the focus; false when the chain comes round first.
    bool tabTo(const std::function<bool(QWidget*)>& wanted, bool backwards = false) {
        QWidget* first = nullptr;
        for (int i = 0; i < 80; ++i) {
            if (QWidget* focus = QApplication::focusWidget(); focus && wanted(focus))
                return true;
            if (QWidget* focus = QApplication::focusWidget()) {
                if (focus == first)
                    return false;
                if (!first)
                    first = focus;
            }
            press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        }
        return false;
    }
};

TEST_F(KeyboardJourney, ScanFindListTrashAndPutBackWithKeysAlone) {
    const std::string folder = platform.folders.home + "/Reports";
    const std::string target = folder + "/quarterly-figures.ods";
    const std::string bytes = pattern(64'000, 'q');
    write(target, bytes);
    write(folder + "/annual-summary.txt", pattern(20'000, 'a'));
    write(folder + "/drafts/old-figures.txt", pattern(8'000, 'd'));
    {
        JsonSettingsStore stored(settingsFile);
        stored.setValue(SettingsKey::onboardingDone, true);
        stored.setValue(SettingsKey::coachMarksDone, true);
        stored.setValue(SettingsKey::savedFolders, QStringList{QString::fromStdString(folder)});
    }
    start();

    // Home: Tab to the saved folder's Scan and press it.
    auto* home = screenAs<HomeView>();
    ASSERT_TRUE(home);
    ASSERT_EQ(home->folderCards().size(), 1);
    CardButton* scan = home->folderCards().front()->scanButton();
    ASSERT_TRUE(scan->isVisible());
    ASSERT_TRUE(tabTo([&](QWidget* w) { return w == scan; })) << "Tab never reaches the folder's Scan";
    press(Qt::Key_Space);
    ASSERT_TRUE(waitForResults());
    ASSERT_EQ(std::string(*model().root()->rootPath()), folder);

    // Ctrl+F, the file's name, Down to the result, Ctrl+Backspace lists it.
    press(Qt::Key_F, Qt::ControlModifier);
    type(QStringLiteral("quarterly"));
    ASSERT_TRUE(waitFor([&] { return !model().isSearching() && model().searchQuery().text == "quarterly"; }));
    press(Qt::Key_Down);
    FileNode* file = node("quarterly-figures.ods");
    ASSERT_TRUE(file);
    EXPECT_EQ(model().selected(), file);
    press(Qt::Key_Backspace, Qt::ControlModifier);
    ASSERT_EQ(model().collector(), std::vector<FileNode*>{file});

    // Tab to "Move to Trash" and press Space: the question, not a preview.
    QPushButton* trash = results()->deleteListBar()->trashButton();
    ASSERT_TRUE(tabTo([&](QWidget* w) { return w == trash; })) << "Tab never reaches Move to Trash";
    press(Qt::Key_Space);
    EXPECT_FALSE(model().quickLookURL());
    TrashConfirmation* question = results()->trashConfirmation();
    ASSERT_TRUE(question && question->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(question));

    // The question's own keys: its focus starts on Cancel; Tab to Move to Trash, Space.
    ASSERT_TRUE(tabTo([&](QWidget* w) { return w == question->moveButton(); }));
    press(Qt::Key_Space);
    model().waitForBackgroundWork();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model().isConfirmingTrash());
    EXPECT_FALSE(exists(target));
    EXPECT_TRUE(contents(trashFolder + "/files/quarterly-figures.ods") == bytes);
    EXPECT_TRUE(exists(trashFolder + "/info/quarterly-figures.ods.trashinfo"));

    // Ctrl+Shift+Z, to the main window that has the keyboard again: back byte for byte. (The
    // offscreen platform leaves the closed question the active window; a desktop gives the
    // activation back to the main window.)
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    model().waitForBackgroundWork();
    QCoreApplication::processEvents();
    EXPECT_TRUE(contents(target) == bytes);
    EXPECT_FALSE(exists(trashFolder + "/files/quarterly-figures.ods"));
    EXPECT_FALSE(exists(trashFolder + "/info/quarterly-figures.ods.trashinfo"));
    EXPECT_TRUE(node("quarterly-figures.ods"));
}

} // namespace
} // namespace tarvenik::testing
