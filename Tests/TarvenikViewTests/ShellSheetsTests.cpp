// What the root view presents: the onboarding sheet, the shortcuts sheet, the Notice alert.
#include "AppModelTests.h"
#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/ContentView.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tarvenik::testing {
namespace {

// Drives a real MainWindow through its model and checks both directions: a flag or message set on
// the model opens a sheet, and a button or key on the sheet is written back to the model.
// openWindow() has to run before sheets(), which reaches through the window it makes. Sheets are
// held in QPointers, which turn null on deletion, so a test can tell a sheet that is hidden from
// one that is gone.
class ShellSheetsTest : public ModelTest {
protected:
    // A main window on a model; the first start's tour is due unless `onboardingDone`.
    MainWindow& openWindow(bool onboardingDone) {
        // Stored before the model and the window are made, so that both start with the tour
        // already due or done.
        platform.settings->setValue(SettingsKey::onboardingDone, onboardingDone);
        makeModel();
        window = std::make_unique<MainWindow>(*model);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Runs what showing the window has queued: the tour test looks for its sheet as soon as
        // this returns.
        QCoreApplication::processEvents();
        return *window;
    }
    RootSheets& sheets() { return window->contentView()->sheets(); }

    // The window refers to the base fixture's model, so it has to go first; this destructor runs
    // before the base's members are destroyed.
    ~ShellSheetsTest() override { window.reset(); }
    std::unique_ptr<MainWindow> window;
};

TEST_F(ShellSheetsTest, TheTourSheetStaysUntilTheModelEndsIt) {
    openWindow(false);
    QPointer<LockedSheet> sheet = sheets().onboardingSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->size(), QSize(640, 480));
    OnboardingView* tour = sheet->findChild<OnboardingView*>();
    ASSERT_TRUE(tour);

    QTest::keyClick(sheet, Qt::Key_Escape);
    QCloseEvent userClose; // as the window manager's close button sends it
    QApplication::sendEvent(sheet->windowHandle(), &userClose);
    QCoreApplication::processEvents();
    // Checked before visibility, as a sheet that closed and deleted itself would leave this
    // pointer null.
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible()) << "the user cannot dismiss it";
    EXPECT_TRUE(model->showOnboarding());

    // "Skip Tour" ends it through the model.
    QPushButton* skip = tour->findChild<QPushButton*>();
    // The lookup gives no name, so it relies on the skip button being the first push button found
    // under the tour.
    ASSERT_TRUE(skip);
    skip->click();
    EXPECT_FALSE(model->showOnboarding());
    QCoreApplication::processEvents();
    // processEvents() called outside an event loop can leave deleteLater() pending; sending those
    // events by hand makes the null check below dependable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet) << "closed and gone";

    // The tour again starts over with a new view.
    model->setShowOnboarding(true);
    ASSERT_TRUE(sheets().onboardingSheet());
    EXPECT_NE(sheets().onboardingSheet()->findChild<OnboardingView*>(), nullptr);
    EXPECT_TRUE(sheets().onboardingSheet()->isVisible());
}

TEST_F(ShellSheetsTest, ShortcutsSheetListsNativeKeysAndReturnClosesIt) {
    const std::vector<ShortcutsView::Row> rows = ShortcutsView::rows();
    // Ends the test on another count, because the loop below indexes `keys`, which has 15 entries,
    // by rows.size(). Rows are matched by position, so their order counts too.
    ASSERT_EQ(rows.size(), 15u);
    const char* keys[] = {"Ctrl+N",
                          "Ctrl+O",
                          "Ctrl+R",
                          "Ctrl+Up",
                          "↑ ↓ · Page Up/Down",
                          "A–Z",
                          "→ / Return",
                          "←",
                          "Ctrl+Backspace",
                          "Ctrl+F",
                          "↓ / Return",
                          "Esc",
                          "Space / Ctrl+Y",
                          "Ctrl+Shift+Z",
                          "Ctrl+,"};
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].keys, QString::fromUtf8(keys[i])) << i;
    EXPECT_EQ(rows[0].description, QStringLiteral("Home"));
    EXPECT_EQ(rows[5].description, QStringLiteral("Jump to the item whose name starts with what you type"));
    EXPECT_EQ(rows[14].description, QStringLiteral("Settings"));

    openWindow(true);
    model->setShowShortcuts(true);
    QPointer<ShortcutsView> sheet = sheets().shortcutsSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->width(), 420);
    auto* done = sheet->findChild<QPushButton*>(QStringLiteral("done"));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->isDefault());
    // Sent to the sheet, not to the button, so this tests how the sheet itself handles Return.
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_FALSE(model->showShortcuts()) << "Return is Done";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet);

    model->setShowShortcuts(true);
    ASSERT_TRUE(sheets().shortcutsSheet());
    model->setShowShortcuts(false); // the model closes it too
    // Either outcome will do: the sheet is already gone, or it is hidden and still waiting for its
    // deletion.
    EXPECT_FALSE(sheets().shortcutsSheet() && sheets().shortcutsSheet()->isVisible());
}

TEST_F(ShellSheetsTest, NoticeShowsTheMessageAsPlainTextAndOkClearsIt) {
    openWindow(true);
    const QString message = QStringLiteral("Couldn’t open “<b>bold</b> & <i>co</i>”.");
    model->setAlertMessage(message);
    QPointer<QMessageBox> notice = sheets().notice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("Notice"));
    EXPECT_EQ(notice->textFormat(), Qt::PlainText);
    // The object name Qt gives the text label inside a QMessageBox; finding it lets the test read
    // what is really shown, tags included.
    auto* label = notice->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), message);
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << "a name is never markup";

    // A later message while it shows waits for it: "OK" closes this alert and opens the next.
    model->setAlertMessage(QStringLiteral("Second"));
    // The model already holds "Second" here, while the open alert keeps the text it was opened
    // with.
    EXPECT_EQ(label->text(), message);
    ASSERT_EQ(notice->buttons().size(), 1);
    EXPECT_EQ(notice->buttons()[0]->text(), QStringLiteral("OK"));
    notice->buttons()[0]->click();
    // Closing the first alert must not clear the model's message, which by now is the waiting one;
    // clearing it would lose "Second".
    EXPECT_EQ(model->alertMessage(), QStringLiteral("Second"));
    QPointer<QMessageBox> second = sheets().notice();
    ASSERT_TRUE(second);
    // A new box, not the old one with new text, so the first can be deleted below while the second
    // stays open.
    EXPECT_NE(second, notice);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->text(), QStringLiteral("Second"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(notice);
    ASSERT_TRUE(second);
    second->buttons()[0]->click();
    EXPECT_EQ(model->alertMessage(), std::nullopt);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);

    model->setAlertMessage(QStringLiteral("Third"));
    ASSERT_TRUE(sheets().notice());
    EXPECT_TRUE(sheets().notice()->isVisible()) << "the next message shows the alert again";
    EXPECT_EQ(sheets().notice()->text(), QStringLiteral("Third"));
    // With a single button, QMessageBox treats Escape as that button.
    QTest::keyClick(sheets().notice(), Qt::Key_Escape);
    EXPECT_EQ(model->alertMessage(), std::nullopt) << "any dismissal clears the message";
}

} // namespace
} // namespace tarvenik::testing
