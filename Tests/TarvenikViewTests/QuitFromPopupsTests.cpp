// Ctrl+Q while a menu or another popup has the keys: it asks to quit as it does from the window
// itself, from a card's menu, the menus of the menu bar (the one that lists Quit and another)
// and the results' node menu, each opened from the keyboard where a key opens it.

#include "JourneyFixture.h"

#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/FolderCard.h"

#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

namespace tarvenik::testing {
namespace {

using QuitFromPopups = JourneyTest;

TEST_F(QuitFromPopups, CtrlQAsksToQuitWhileAMenuIsOpen) {
    const std::string folder = platform.folders.home + "/Projects";
    write(folder + "/readme.txt", pattern(1'000, 'r'));
    startOn(folder);
    QSignalSpy quits(app.get(), &TarvenikApp::quitRequested);

    struct Case {
        const char* name;
        std::function<void()> open; // leaves the menu open
    };
    const std::vector<Case> cases{
        {"the results' node menu, Menu key",
         [&] {
             ASSERT_TRUE(results());
             sidebar()->content()->setFocus(Qt::TabFocusReason);
             key(Qt::Key_Down); // a row selected: the menu is the row's
             key(Qt::Key_Menu);
         }},
        {"the File menu, F10", [&] { key(Qt::Key_F10); }},
        {"the Help menu, Alt+H", [&] { key(Qt::Key_H, Qt::AltModifier); }},
        {"a folder card's More menu",
         [&] {
             model().goHome();
             ASSERT_TRUE(waitFor([&] { return screenAs<HomeView>() != nullptr; }));
             const QList<FolderCard*>& cards = screenAs<HomeView>()->folderCards();
             ASSERT_FALSE(cards.isEmpty());
             cards.front()->moreButton()->setFocus(Qt::TabFocusReason);
             key(Qt::Key_Space);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        c.open();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu && menu->isVisible()) << "no menu opened";
        ASSERT_TRUE(menu->windowHandle());
        const qsizetype before = quits.count();
        // As the window system gives the key: to the menu's window, which has the keyboard.
        QTest::keyClick(menu->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(quits.count(), before + 1) << "Ctrl+Q with the menu open";
        menu->close();
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace tarvenik::testing
