// The main menu's commands: enabled rules over the model's states, keys, menus.
#include "ModelTreeFixture.h"
#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/ContentView.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/ShortcutsView.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <set>

namespace tarvenik::testing {
namespace {

// The commands whose enabled state depends on the model, in the table's column order.
constexpr Command ruled[] = {Command::rescan, Command::enclosingFolder, Command::find, Command::quickLook,
                             Command::putBack};

// Adds two helpers to the tree fixture: a small tree with known nodes, and a reading of the
// model-dependent commands as one string. The tests move the model through its states and compare
// that string, or trigger actions and look at the model.
class ShellCommandsTest : public TreeModelTest {
protected:
    // The root holds folder a, with files of 9000 and 10 bytes, and top.bin with 500. Tests name
    // the nodes by their path below the root, as in node("a/big.bin").
    std::shared_ptr<FileTree> smallTree() {
        fixtures::TreeBuilder builder("/data/Scan", "Scan"); // a place no protection covers
        FileNode* a = builder.folder(builder.root(), "a");
        builder.file(a, "big.bin", 9000);
        builder.file(a, "small.bin", 10);
        builder.file(builder.root(), "top.bin", 500);
        return builder.finish();
    }

    // Enabled states of `ruled` as 0/1 digits, checked against both the rule and the actions.
    std::string states(AppCommands& commands) {
        std::string digits;
        for (Command command : ruled) {
            // The rule is worked out afresh from the model, while the action holds a state that
            // has to be kept up to date. Comparing the two catches an action that missed a change.
            const bool rule = AppCommands::isEnabled(command, *model);
            EXPECT_EQ(commands.action(command)->isEnabled(), rule) << "action follows the model";
            // The digits stand in the order of the array: 11100 means rescan, enclosing folder and
            // find are on, quick look and put back are off.
            digits += rule ? '1' : '0';
        }
        return digits;
    }
};

// Walks one model from home through a scan, a folder, a hover, a preview and a trashing back to
// home. The order matters, since later strings build on what earlier steps left.
TEST_F(ShellCommandsTest, EnabledRulesOverTheModelsStates) {
    makeTrashModel();
    AppCommands commands(*model, {});
    // Called at both ends of the walk, because these commands must not depend on the model's
    // state.
    const auto always = [&] {
        for (Command command : {Command::home, Command::addFolder, Command::closeWindow, Command::quit,
                                Command::settings, Command::asList, Command::asTree, Command::tour,
                                Command::showTips, Command::shortcuts, Command::checkForUpdates})
            EXPECT_TRUE(commands.action(command)->isEnabled()) << static_cast<int>(command);
    };
    //                          rescan, up, find, quick look, put back
    EXPECT_EQ(states(commands), "00000") << "home before any scan";
    always();

    const std::string folder = makeTree("Disk");
    model->startScan(folderTarget(folder));
    // The phase changes within startScan itself, so the scanning state can be checked before the
    // event loop delivers any result.
    ASSERT_EQ(model->phase(), AppModel::Phase::scanning);
    EXPECT_EQ(states(commands), "00000") << "scanning";
    ASSERT_TRUE(waitFor([&] { return model->phase() == AppModel::Phase::results; }));
    model->waitForBackgroundWork();

    // Replaces the scanned folder with the small tree, whose nodes the steps below know by name.
    openTree(smallTree());
    ASSERT_EQ(model->current(), model->root());
    EXPECT_EQ(states(commands), "10100") << "results at the root";
    // One level below the root there is an enclosing folder, so the second digit turns to 1.
    model->focus(node("a"), false);
    EXPECT_EQ(states(commands), "11100") << "results deeper";
    model->setSelected(node("a/big.bin"));
    EXPECT_EQ(states(commands), "11100") << "a selection alone is no Quick Look";
    model->setHovered(node("a/big.bin"));
    EXPECT_EQ(states(commands), "11110") << "hovered";
    // The hover is taken away first, so that the open preview alone accounts for the fourth digit.
    model->setHovered(nullptr);
    model->setQuickLookURL(QUrl::fromLocalFile(QStringLiteral("/x")));
    EXPECT_EQ(states(commands), "11110") << "preview open";
    model->setQuickLookURL(std::nullopt);

    model->addToCollector(node("top.bin"), false);
    ASSERT_EQ(model->collector().size(), 1u)
        << model->collectBlockReason(node("top.bin")).value_or("").toStdString();
    model->trashCollected();
    ASSERT_TRUE(model->lastTrash()) << model->alertMessage().value_or("").toStdString();
    // Looks at the last digit, put back, and leaves the others out, as trashing is not meant to be
    // judged by them.
    EXPECT_EQ(states(commands).back(), '1') << "with lastTrash";
    model->setShowTrashNotice(false);
    EXPECT_EQ(states(commands).back(), '1') << "stays after the notice closed";
    model->goHome();
    // Rescan stays on at home once there has been a scan, unlike the 00000 at the start. Find goes
    // off because no results are shown.
    EXPECT_EQ(states(commands), "10001") << "home after a scan, lastTrash kept";
    always();
    commands.action(Command::putBack)->trigger();
    // Putting back uses up lastTrash, so the command turns itself off and a second trigger has
    // nothing to act on.
    EXPECT_FALSE(model->lastTrash());
    EXPECT_EQ(states(commands), "10000");
}

TEST_F(ShellCommandsTest, CommandsActOnTheModel) {
    makeModel();
    int settingsOpened = 0, quits = 0, updates = 0;
    // The callbacks are told apart by position: updates first, settings second, quit fourth. The
    // third and the web address are left empty, as this test does not use them.
    AppCommands commands(*model, {[&] { ++updates; }, [&] { ++settingsOpened; }, {}, [&] { ++quits; }, {}});
    openTree(smallTree());
    model->focus(node("a"), false);
    model->setSelected(node("a/big.bin"));

    commands.action(Command::enclosingFolder)->trigger();
    EXPECT_EQ(model->current(), model->root());
    // The selected file lies inside the folder just left; going up changes the current folder and
    // leaves the selection alone.
    EXPECT_EQ(model->selected(), node("a/big.bin")) << "going up selects nothing";

    commands.action(Command::asTree)->trigger();
    EXPECT_EQ(model->sidebarMode(), AppModel::SidebarMode::tree);
    EXPECT_TRUE(commands.action(Command::asTree)->isChecked());
    EXPECT_FALSE(commands.action(Command::asList)->isChecked());
    // The other direction: the model is changed behind the commands' back, and the checked pair
    // has to follow.
    model->setSidebarMode(AppModel::SidebarMode::list);
    EXPECT_TRUE(commands.action(Command::asList)->isChecked()) << "the pair follows the model";

    commands.action(Command::shortcuts)->trigger();
    EXPECT_TRUE(model->showShortcuts());
    // Cleared first, so that true afterwards is the command's doing.
    model->setShowOnboarding(false);
    commands.action(Command::tour)->trigger();
    EXPECT_TRUE(model->showOnboarding());
    commands.action(Command::settings)->trigger();
    commands.action(Command::quit)->trigger();
    commands.action(Command::checkForUpdates)->trigger();
    // Counts and not flags, so a callback that ran twice would show.
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(updates, 1);

    commands.action(Command::home)->trigger();
    EXPECT_EQ(model->phase(), AppModel::Phase::home);
}

TEST_F(ShellCommandsTest, NoTwoActionsShareAKeyAndTheResultsScreensKeysAreFree) {
    makeModel();
    // The address is given so that the website command exists too and its keys, if it has any, are
    // compared with the rest.
    AppCommands commands(*model, {{}, {}, {}, {}, QUrl(QStringLiteral("https://example.org"))});
    // From a key's text to the action that took it first.
    std::map<QString, QString> owners;
    for (QAction* action : commands.actions()) {
        for (const QKeySequence& keys : action->shortcuts()) {
            const QString text = keys.toString(QKeySequence::PortableText);
            // emplace refuses a key that is already in the map, and the message then names both
            // the new action and the first owner.
            EXPECT_TRUE(owners.emplace(text, action->text()).second)
                << text.toStdString() << " on " << action->text().toStdString() << " and "
                << owners[text].toStdString();
        }
    }
    // Counts keys, not actions, since an action may have several. An added or lost shortcut shows
    // up here.
    EXPECT_EQ(owners.size(), 12u);
    // The results screen handles these itself; an action would take them first.
    for (const QKeySequence& screenKey :
         {QKeySequence(Qt::Key_Up), QKeySequence(Qt::Key_Down), QKeySequence(Qt::Key_Left),
          QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_PageDown),
          QKeySequence(Qt::Key_Home), QKeySequence(Qt::Key_End), QKeySequence(Qt::Key_Return),
          QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Escape),
          QKeySequence(Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_Backspace),
          QKeySequence(Qt::Key_Backspace)})
        EXPECT_FALSE(owners.count(screenKey.toString(QKeySequence::PortableText)))
            << screenKey.toString().toStdString();
}

TEST_F(ShellCommandsTest, MenusAndTheWebSiteItem) {
    makeModel();
    // Flattens a menu bar into one line: a title in brackets, then its items, with a dash for a
    // separator. One comparison so covers names, order and grouping.
    const auto titles = [](QMenuBar& bar) {
        QStringList all;
        for (QAction* menu : bar.actions()) {
            all << QStringLiteral("[%1]").arg(AppCommands::withoutAccessKeys(menu->text()));
            for (QAction* item : menu->menu()->actions())
                all << (item->isSeparator() ? QStringLiteral("-")
                                            : AppCommands::withoutAccessKeys(item->text()));
        }
        return all.join(QLatin1Char('|'));
    };
    AppCommands withSite(*model, {{}, {}, {}, {}, QUrl(QStringLiteral("https://example.org"))});
    QMenuBar bar;
    withSite.fillMenuBar(bar);
    EXPECT_EQ(titles(bar), QStringLiteral("[File]|Home|Add Folder…|-|Close Window|Quit|"
                                          "[Edit]|Undo|Redo|-|Put Back Trashed Items|-|Find…|-|Settings…|"
                                          "[Navigate]|Rescan|Enclosing Folder|-|As List|As Tree|-|Quick Look|"
                                          "[Help]|Tarvenik Tour|Show Tips Again|Keyboard Shortcuts|-|"
                                          "Tarvenik Website|-|Check for Updates…"));
    withSite.action(Command::website)->trigger();
    ASSERT_EQ(platform.workspace->openedUrls.size(), 1u);
    EXPECT_EQ(platform.workspace->openedUrls[0], QUrl(QStringLiteral("https://example.org")));

    // Without an address the action is not made at all, so action() returns null and callers must
    // expect that for this command.
    AppCommands withoutSite(*model, {});
    EXPECT_EQ(withoutSite.action(Command::website), nullptr);
    QMenuBar plain;
    withoutSite.fillMenuBar(plain);
    // The separator that belongs to the website item must go with it, or two would stand in a row.
    EXPECT_TRUE(titles(plain).endsWith(QStringLiteral("Keyboard Shortcuts|-|Check for Updates…")));
}

// The access key of a menu text: the letter after a single "&".
QChar accessKey(const QString& text) {
    // The bound keeps i + 1 inside the text, so a lone & at the very end marks nothing.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toLower();
        // Two in a row stand for a real ampersand, so both are passed over. In "Salt && P&epper"
        // the pair at 5 and 6 is skipped and the one at 9 gives e.
        ++i;
    }
    // A null character says that the text has no access key, which the test below checks for.
    return {};
}

TEST_F(ShellCommandsTest, MenusHaveAccessKeysThatAltAndF10Reach) {
    EXPECT_EQ(AppCommands::withoutAccessKeys(QStringLiteral("&Home")), QStringLiteral("Home"));
    EXPECT_EQ(AppCommands::withoutAccessKeys(QStringLiteral("Salt && P&epper")),
              QStringLiteral("Salt & Pepper"));
    platform.settings->setValue(SettingsKey::onboardingDone, true); // no tour sheet over the window
    makeModel();
    AppCommands commands(*model, {{}, {}, {}, {}, QUrl(QStringLiteral("https://example.org"))});
    MainWindow window(*model, &commands);
    QString titleKeys;
    for (QAction* menu : window.menuBar()->actions()) {
        titleKeys += accessKey(menu->text());
        // A new set for each menu: a letter may come back in another menu, as just one is open at
        // a time.
        std::set<QChar> keys;
        for (QAction* item : menu->menu()->actions()) {
            if (item->isSeparator())
                continue;
            const QChar key = accessKey(item->text());
            EXPECT_FALSE(key.isNull()) << item->text().toStdString();
            EXPECT_TRUE(keys.insert(key).second)
                << "clash in " << menu->text().toStdString() << ": " << item->text().toStdString();
            // Shown anywhere else, the name has no marker.
            EXPECT_FALSE(item->toolTip().contains(u'&')) << item->toolTip().toStdString();
            EXPECT_FALSE(item->iconText().contains(u'&')) << item->iconText().toStdString();
        }
    }
    // One letter for each title in the order File, Edit, Navigate, Help, which also shows that the
    // four differ.
    EXPECT_EQ(titleKeys, QStringLiteral("fenh"));
    EXPECT_EQ(commands.title(Command::putBack), QStringLiteral("Put Back Trashed Items"));
    for (const ShortcutsView::Row& row : ShortcutsView::rows())
        EXPECT_FALSE(row.description.contains(u'&')) << row.description.toStdString();

    window.show();
    window.activateWindow();
    // Keys go to the active window, so nothing below would work before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QList<QAction*> menus = window.menuBar()->actions();
    // Alt and a title's letter open that menu; F10 opens the first.
    const std::pair<Qt::Key, int> cases[] = {{Qt::Key_F, 0}, {Qt::Key_E, 1}, {Qt::Key_N, 2}, {Qt::Key_H, 3}};
    for (const auto& [key, index] : cases) {
        // Sent to the native window and not to a widget, so that the key passes through the
        // shortcut handling as a real one does.
        QTest::keyClick(window.windowHandle(), key, Qt::AltModifier);
        QCoreApplication::processEvents();
        QMenu* open = menus[index]->menu();
        EXPECT_TRUE(open->isVisible()) << menus[index]->text().toStdString();
        open->close();
        // Closing the menu can leave its title active in the bar, and the next Alt key would then
        // start from there.
        window.menuBar()->setActiveAction(nullptr);
        QCoreApplication::processEvents();
    }
    QTest::keyClick(window.windowHandle(), Qt::Key_F10);
    QCoreApplication::processEvents();
    EXPECT_TRUE(menus[0]->menu()->isVisible()) << "F10 opens the first menu";
    menus[0]->menu()->close();
}

TEST_F(ShellCommandsTest, FindTwiceAsksForTheSearchFieldTwiceFromTheKeyboard) {
    platform.settings->setValue(SettingsKey::onboardingDone, true); // no tour sheet over the window
    makeTrashModel();
    AppCommands commands(*model, {});
    MainWindow window(*model, &commands);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    openTree(smallTree());
    QSignalSpy focus(model.get(), &AppModel::searchFocusRequestChanged);
    // The request is a number that goes up. A flag already set by the first Ctrl+F would not
    // change on the second, and the search field would not be asked again.
    const qint64 before = model->searchFocusRequest();
    // On the window itself, focus outside any text field.
    QTest::keyClick(window.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(window.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(focus.count(), 2);
    EXPECT_EQ(model->searchFocusRequest(), before + 2);
    // There is no folder above the root, so the key must leave the current one as it is.
    QTest::keyClick(window.windowHandle(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(model->current(), model->root());
    QTest::keyClick(window.windowHandle(), Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_TRUE(model->showShortcuts());
    // Closed again so that the shortcuts view does not stand between the window and the keys that
    // follow.
    model->setShowShortcuts(false);

    // In a text field its own redo keys win; outside one Ctrl+Shift+Z puts back.
    model->addToCollector(node("top.bin"), false);
    model->trashCollected();
    // Something must be waiting to be put back, or the two Ctrl+Shift+Z checks below would prove
    // nothing.
    ASSERT_TRUE(model->lastTrash());
    auto* field = new QLineEdit(window.contentView());
    field->show();
    field->setFocus();
    // Gives the field something to undo. QLineEdit joins the two typed letters into one step, so a
    // single Ctrl+Z empties it.
    QTest::keyClicks(field, QStringLiteral("ab"));
    // The field has nothing to redo at this moment, yet the key must still be its own and not
    // reach the menu's action.
    QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(model->lastTrash()) << "the field's redo, not Put Back";
    QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(field->text().isEmpty()) << "the field's undo";
    // With the field out of the way the same keys are free for the action, which the last check
    // relies on.
    field->clearFocus();
    delete field;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(model->lastTrash()) << "Put Back Trashed Items";
}

} // namespace
} // namespace tarvenik::testing
