// The suggestions sheet from the keyboard and through a screen reader: Tab reaches every
// control in reading order, Space presses what has the focus, and every control has a name.

#include "CleanupScreenFixture.h"
#include "KeyboardChain.h"

#include "Tarvenik/Views/Cleanup/CardHeader.h"
#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/Cleanup/ItemRow.h"
#include "Tarvenik/Views/CleanupRules/CheckBox.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <set>

namespace tarvenik::testing {
namespace {

const std::string nodeModules = "builtin.nodeModules";

// The stops Tab visits from `first` until it comes back to it.
std::vector<QWidget*> tabChain(QWidget* first) {
    const QList<QWidget*> chain = tabWalk(first);
    return {chain.begin(), chain.end()};
}

// What the mouse can use: enabled, shown, taking the focus from Tab.
std::set<QWidget*> controls(const QWidget& root) {
    std::set<QWidget*> found;
    for (QWidget* w : root.findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->width() > 0)
            found.insert(w);
    return found;
}

class CleanupKeyboardTest : public CleanupScreenTest {
protected:
    void SetUp() override {
        makeModel();
        openTree(cleanupTree());
        records = addRule(makeRule("Records", "*.rec"));
    }
    // The rules list in a window of its own, "Films" and "Logs" added after "Records".
    void showWithThreeRules(CleanupRulesView& view) {
        view.resize(560, 400);
        showActive(view);
        addRule(makeRule("Films", "*.mov"));
        addRule(makeRule("Logs", "*.log"));
    }
    CleanupRule records = makeRule("", "x");
};

TEST_F(CleanupKeyboardTest, TabVisitsEveryControlInReadingOrderAndSpacePressesIt) {
    model->setIsShowingCleanup(true);
    CleanupView sheet(*model);
    showActive(sheet);
    CategoryCard* card = sheet.card(nodeModules);
    ASSERT_TRUE(card);

    // A card opens from the keyboard: its rows' check boxes join the chain.
    card->header()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card->header(), Qt::Key_Space);
    ASSERT_TRUE(card->isExpanded());
    QTest::keyClick(card->header(), Qt::Key_Return);
    EXPECT_FALSE(card->isExpanded());
    EXPECT_TRUE(sheet.isVisible()); // Return on the header is the header's, not the sheet's
    QTest::keyClick(card->header(), Qt::Key_Right);
    ASSERT_TRUE(card->isExpanded());
    ASSERT_EQ(card->rows().size(), 2u);
    // A row picked from the keyboard: "Add to Delete List" is enabled and so a stop too.
    card->rows()[0]->checkBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card->rows()[0]->checkBox(), Qt::Key_Space);
    ASSERT_EQ(sheet.selectedNodes().size(), 1u);
    ASSERT_TRUE(sheet.addButton()->isEnabled());

    const std::vector<QWidget*> chain = tabChain(sheet.focusChain().front());
    EXPECT_EQ(chain, sheet.focusChain());
    // Every control shown is a stop, and nothing else is.
    const std::set<QWidget*> expected = controls(sheet);
    EXPECT_EQ(std::set<QWidget*>(chain.begin(), chain.end()), expected);
    for (QWidget* stop : chain) {
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(stop)) << describe(stop);
        EXPECT_TRUE(stop->isVisible() && stop->width() > 0 && stop->height() > 0) << describe(stop);
    }
    // Reading order: top to bottom, and leading to trailing within a line. Cards are compared
    // in the scrolled content's coordinates, the bottom bar after them.
    const auto position = [&](QWidget* w) {
        QWidget* content = sheet.scrollArea()->widget();
        const bool inCards = content->isAncestorOf(w);
        const QPoint centre = w->mapTo(inCards ? content : static_cast<QWidget*>(&sheet), w->rect().center());
        return std::tuple(inCards ? 0 : 1, centre);
    };
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const auto [groupA, a] = position(chain[i - 1]);
        const auto [groupB, b] = position(chain[i]);
        const bool sameLine = groupA == groupB && std::abs(a.y() - b.y()) < 8;
        EXPECT_TRUE(groupB > groupA || (sameLine ? b.x() > a.x() : b.y() > a.y()))
            << describe(chain[i - 1]) << " → " << describe(chain[i]);
    }

    // Space presses the focused button: the category check box, "My Rules…", then "Add to
    // Delete List" (which hands over and closes).
    card->checkBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card->checkBox(), Qt::Key_Space);
    EXPECT_EQ(card->checkBox()->state(), CheckBox::State::on);
    sheet.rulesButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sheet.rulesButton(), Qt::Key_Space);
    ASSERT_TRUE(sheet.rulesSheet());
    sheet.rulesSheet()->reject();
    QSignalSpy added(sheet.addButton(), &QPushButton::clicked);
    sheet.addButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sheet.addButton(), Qt::Key_Space);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(model->collector().size(), 2u);
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(CleanupKeyboardTest, ScrolledCardsFollowTheFocus) {
    // Enough rule categories to scroll, one record each.
    model->deleteCleanupRule(records.id);
    for (int i = 0; i < 8; ++i)
        addRule(makeRule("Rule " + std::to_string(i), "r00" + std::to_string(i) + ".rec"));
    CleanupView sheet(*model);
    showActive(sheet);
    QScrollArea* area = sheet.scrollArea();
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    QWidget* last = sheet.cards().back()->header();
    last->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QRect inViewport(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(area->viewport()->rect().contains(inViewport)) << inViewport.y();
}

// New suggestions remake the cards: a keyboard on a card that went is on the first card's check
// box again, never on nothing (Return would then press a button of the window).
TEST_F(CleanupKeyboardTest, TheKeyboardStaysOnTheCardsWhenTheyAreRemade) {
    CleanupView sheet(*model);
    showActive(sheet);
    ASSERT_FALSE(sheet.cards().empty());
    sheet.cards().back()->checkBox()->setFocus(Qt::TabFocusReason);
    addRule(makeRule("Films", "*.mov"));
    QCoreApplication::processEvents();
    ASSERT_FALSE(sheet.cards().empty());
    EXPECT_EQ(QApplication::focusWidget(), sheet.cards().front()->checkBox());
}

TEST_F(CleanupKeyboardTest, ScreenReadersGetANameForEveryControl) {
    CleanupView sheet(*model);
    showActive(sheet);
    CategoryCard* card = sheet.card(nodeModules);
    ASSERT_TRUE(card);
    emit card->header()->clicked();
    ASSERT_EQ(card->rows().size(), 2u);
    EXPECT_EQ(unnamedControls(sheet), QStringList());

    // The card reads as a button that opens, named by its title, with a check box of that name.
    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(card->header());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->role(), QAccessible::Button);
    EXPECT_EQ(header->text(QAccessible::Name), card->titleLabel()->text());
    EXPECT_TRUE(header->state().expandable);
    EXPECT_TRUE(header->state().expanded);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(card->checkBox());
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_EQ(box->text(QAccessible::Name), card->titleLabel()->text());
    EXPECT_FALSE(box->state().checked);
    // The actions do what a click does.
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(card->checkBox()->state(), CheckBox::State::on);
    EXPECT_TRUE(box->state().checked);
    header->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(card->isExpanded());
    EXPECT_TRUE(header->state().collapsed);
    // A row's check box carries the item's name.
    QAccessibleInterface* rowBox = QAccessible::queryAccessibleInterface(card->rows()[0]->checkBox());
    EXPECT_EQ(rowBox->text(QAccessible::Name), QStringLiteral("node_modules"));

    // The rules sheet and the rule editor too.
    sheet.showRules();
    ASSERT_TRUE(sheet.rulesSheet());
    EXPECT_EQ(unnamedControls(*sheet.rulesSheet()), QStringList());
    RuleEditor editor(*model, makeRule("", "*.mov"), true);
    showActive(editor);
    EXPECT_EQ(unnamedControls(editor), QStringList());
}

// The rule editor's fields and buttons in the order they are read.
TEST_F(CleanupKeyboardTest, RuleEditorTabsThroughItsFieldsInOrder) {
    RuleEditor editor(*model, makeRule("Films", "*.mov"), false);
    showActive(editor);
    const std::vector<QWidget*> chain = tabChain(editor.nameField());
    std::vector<QWidget*> expected{editor.nameField(), editor.patternField(), editor.targetField(),
                                   editor.folderField()};
    for (QPushButton* button : editor.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Choose…"))
            expected.push_back(button);
    expected.insert(expected.end(), {editor.sizeField(), editor.daysField()});
    for (QPushButton* button : editor.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Cancel"))
            expected.push_back(button);
    expected.push_back(editor.confirmButton());
    EXPECT_EQ(chain, expected);
    EXPECT_EQ(std::set<QWidget*>(chain.begin(), chain.end()), controls(editor));
}

// The rules list: each row's switch, "Edit…" and trash button, then "Add Rule…", also after the
// rows were made again.
TEST_F(CleanupKeyboardTest, RulesListTabsThroughTheRowsThenAdd) {
    QWidget host;
    auto* view = new CleanupRulesView(*model, &host);
    auto* done = new QPushButton(QStringLiteral("Done"), &host);
    host.resize(560, 400);
    view->resize(560, 360);
    done->move(480, 370);
    showActive(host);
    addRule(makeRule("Films", "*.mov"));
    const std::vector<QWidget*> rows = view->focusChain();
    ASSERT_EQ(rows.size(), 7u); // two rules of three stops, and "Add Rule…"
    std::vector<QWidget*> expected = rows;
    expected.push_back(done);
    EXPECT_EQ(tabChain(rows.front()), expected);
}

// Switching or deleting a rule from the keyboard rebuilds the rows; the keyboard stays at the
// same place instead of falling out of the list.
TEST_F(CleanupKeyboardTest, RulesListKeepsTheKeyboardWhereItWasAcrossRebuilds) {
    CleanupRulesView view(*model);
    showWithThreeRules(view);
    ASSERT_EQ(view.focusChain().size(), 10u);

    QWidget* firstSwitch = view.focusChain()[0];
    firstSwitch->setFocus(Qt::TabFocusReason);
    QTest::keyClick(firstSwitch, Qt::Key_Space);
    EXPECT_FALSE(model->cleanupRules()[0].isEnabled);
    EXPECT_EQ(QApplication::focusWidget(), view.focusChain()[0]);
    EXPECT_NE(QApplication::focusWidget(), firstSwitch); // a new row's

    // The second row's trash button: the third rule moves up, its trash button has the keyboard.
    QWidget* trash = view.focusChain()[5];
    trash->setFocus(Qt::TabFocusReason);
    QTest::keyClick(trash, Qt::Key_Space);
    ASSERT_EQ(model->cleanupRules().size(), 2u);
    EXPECT_EQ(model->cleanupRules()[1].name, "Logs");
    EXPECT_EQ(QApplication::focusWidget(), view.focusChain()[5]);
    // The last one of all: "Add Rule…" takes the keyboard.
    for (int i = 0; i < 2; ++i) {
        QWidget* first = view.focusChain()[2];
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, Qt::Key_Space);
    }
    EXPECT_TRUE(model->cleanupRules().empty());
    EXPECT_EQ(QApplication::focusWidget(), view.addButton());
}

// Alt+Up and Alt+Down move a rule as a drag would, and the keyboard goes with it.
TEST_F(CleanupKeyboardTest, RulesMoveWithAltAndTheArrows) {
    CleanupRulesView view(*model);
    showWithThreeRules(view);
    const auto names = [&] {
        std::vector<std::string> list;
        for (const CleanupRule& r : model->cleanupRules())
            list.push_back(r.name);
        return list;
    };
    QWidget* edit = view.focusChain()[1]; // "Records"' Edit…
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(names(), (std::vector<std::string>{"Films", "Records", "Logs"}));
    EXPECT_EQ(QApplication::focusWidget(), view.focusChain()[4]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(names(), (std::vector<std::string>{"Films", "Logs", "Records"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier); // already last
    EXPECT_EQ(names(), (std::vector<std::string>{"Films", "Logs", "Records"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(names(), (std::vector<std::string>{"Films", "Records", "Logs"}));
    EXPECT_EQ(QApplication::focusWidget(), view.focusChain()[4]);
}

} // namespace
} // namespace tarvenik::testing
