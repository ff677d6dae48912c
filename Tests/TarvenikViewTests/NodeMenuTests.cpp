// The node menu: items, order and enabled state by the node's case, and what the items do.
#include "SidebarFixture.h"

#include "Tarvenik/Platform/Workspace.h"
#include "Tarvenik/Views/Explorer/NodeMenu.h"
#include "Tarvenik/Views/Kit/NodeDrag.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>

namespace tarvenik::testing {
namespace {

// Node menus are built for a test model, flattened to strings for comparison, and their actions
// triggered to see what reaches the model, the recording workspace and the clipboard. A test opens
// a tree first, then calls items(), which builds the menu that action() searches. Each items()
// call replaces the menu before it, so actions taken from an earlier one must not be kept.
class NodeMenuTest : public SidebarTest {
protected:
    // The items as "text" with "(off)" for a disabled one and "—" for a divider.
    std::vector<std::string> items(FileNode* n) {
        // A null menu, as for the hidden-space node, comes back as an empty list, which a built
        // menu with entries cannot be confused with.
        menu.reset(NodeMenu::build(*model, n, &host));
        std::vector<std::string> texts;
        if (!menu)
            return texts;
        for (QAction* action : menu->actions())
            texts.push_back(action->isSeparator()
                                ? std::string("—")
                                : action->text().toStdString() + (action->isEnabled() ? "" : " (off)"));
        return texts;
    }
    // Matches the entry's own text, without the " (off)" that items() appends. A missing entry
    // records a failure naming the text and gives null.
    QAction* action(const QString& text) const {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    // A tooltip's text as it shows.
    static QString shownToolTip(QAction* action) { return shownRichText(action->toolTip()); }

    // Declared before `menu` so that it is destroyed after it: a QWidget deletes its children, and
    // a menu parented here must be gone by then or it would be deleted twice.
    QWidget host;
    std::unique_ptr<QMenu> menu;
};

// The entries files and folders have in common, up to the divider. Folders that can be explored
// get "Explore" in front, and the Delete List entry, which varies by case, follows.
const std::vector<std::string> fileItems{"Quick Look", "Show in File Manager", "Open", "Copy Path", "—"};

// `head` is taken by value, so the shared lists passed in stay unchanged.
std::vector<std::string> with(std::vector<std::string> head, std::initializer_list<std::string> tail) {
    head.insert(head.end(), tail);
    return head;
}

TEST_F(NodeMenuTest, ItemsByCase) {
    AppModel& m = open();
    // Listing "alpha" first lets one tree give three cases: listed itself, inside a listed folder
    // ("alpha/a1"), and free ("chain").
    m.addToCollector(node("alpha"), false);
    std::vector<std::string> folder{"Explore"};
    folder.insert(folder.end(), fileItems.begin(), fileItems.end());

    EXPECT_EQ(items(node("bravo.txt")), with(fileItems, {"Add to Delete List"}));
    EXPECT_EQ(items(node("chain")), with(folder, {"Add to Delete List"}));
    EXPECT_EQ(items(node("alpha")), with(folder, {"Remove from Delete List"}));
    // Inside a listed folder: offered, off, with the model's reason.
    EXPECT_EQ(items(node("alpha/a1")), with(fileItems, {"Add to Delete List (off)"}));
    EXPECT_EQ(shownToolTip(action(QStringLiteral("Add to Delete List"))),
              QStringLiteral("Already on the way out: “alpha”, which contains it, is in the Delete List."));
    // The scan's root: off, with its reason.
    EXPECT_EQ(items(m.root()), with(folder, {"Add to Delete List (off)"}));
    EXPECT_EQ(shownToolTip(action(QStringLiteral("Add to Delete List"))),
              QStringLiteral("This is the scanned folder itself. Add the items inside it instead."));
    // An empty folder cannot be explored; the hidden-space node has no menu.
    EXPECT_EQ(items(node("empty")), with(fileItems, {"Add to Delete List"}));
    EXPECT_TRUE(items(node("Hidden Space")).empty());
    EXPECT_EQ(NodeMenu::build(m, nullptr, &host), nullptr);
}

TEST_F(NodeMenuTest, ProtectedFolderIsOfferedOff) {
    TreeBuilder b("/usr", "usr");
    b.file(b.folder(b.root(), "lib"), "libc.so", 100);
    AppModel& m = open(b.finish());
    // A precondition for the rest: were "lib" not protected, the menu would rightly have another
    // last entry.
    ASSERT_TRUE(m.isProtected(node("lib")));
    EXPECT_EQ(items(node("lib")),
              with(std::vector<std::string>{"Explore", "Quick Look", "Show in File Manager", "Open",
                                            "Copy Path", "—"},
                   {"Add to Delete List — System folder, protected (off)"}));
    // Compared with the model's own reason, so the menu cannot drift from what the model says.
    EXPECT_EQ(shownToolTip(action(QStringLiteral("Add to Delete List — System folder, protected"))),
              *m.collectBlockReason(node("lib")));
}

TEST_F(NodeMenuTest, ItemsAct) {
    AppModel& m = open();
    // Called only to build the menu; the returned texts are not needed.
    items(node("chain"));
    action(QStringLiteral("Explore"))->trigger();
    EXPECT_EQ(name(m.current()), "end"); // through the chain of single folders

    items(node("bravo.txt"));
    action(QStringLiteral("Quick Look"))->trigger();
    EXPECT_EQ(m.quickLookURL(), localFileUrl("/n/bravo.txt", false));
    action(QStringLiteral("Show in File Manager"))->trigger();
    action(QStringLiteral("Open"))->trigger();
    // Comparing the whole list also shows that one trigger acts exactly once.
    EXPECT_EQ(platform.workspace->revealed, std::vector<std::string>{"/n/bravo.txt"});
    EXPECT_EQ(platform.workspace->opened, std::vector<std::string>{"/n/bravo.txt"});
    action(QStringLiteral("Copy Path"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("/n/bravo.txt"));
    action(QStringLiteral("Add to Delete List"))->trigger();
    EXPECT_TRUE(m.isCollected(node("bravo.txt")));
    // The Delete List entry is chosen when the menu is built, so a new menu is needed to find
    // "Remove" after the add.
    items(node("bravo.txt"));
    action(QStringLiteral("Remove from Delete List"))->trigger();
    EXPECT_FALSE(m.isCollected(node("bravo.txt")));
}

// A name that is not UTF-8 is acted on by its bytes, never by a display string.
TEST_F(NodeMenuTest, NamesThatAreNotUtf8ActByTheirBytes) {
    open();
    // The dot ends the hex escape, since it is no hex digit; the byte 0xFF is followed by ".txt".
    const std::string bytes = "/n/bad\xff.txt";
    items(node("bad\xff.txt"));
    action(QStringLiteral("Show in File Manager"))->trigger();
    action(QStringLiteral("Copy Path"))->trigger();
    EXPECT_EQ(platform.workspace->revealed, std::vector<std::string>{bytes});
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // Read with data() rather than text(), which would decode the bytes and lose the 0xFF. Both
    // formats must hold the same raw path.
    EXPECT_EQ(data->data(QStringLiteral("text/plain")).toStdString(), bytes);
    EXPECT_EQ(data->data(QString::fromLatin1(nodePathMimeType)).toStdString(), bytes);
}

// A menu that outlives its tree acts on nothing.
TEST_F(NodeMenuTest, AMenuOfAGoneTreeDoesNothing) {
    AppModel& m = open();
    // The menu belongs to the first tree; opening another replaces that tree while the menu is
    // still held, so its entries now refer to a node that is gone.
    items(node("chain"));
    openTree(wideTree(3));
    action(QStringLiteral("Explore"))->trigger();
    action(QStringLiteral("Add to Delete List"))->trigger();
    // Still at the new tree's root, so "Explore" moved nowhere.
    EXPECT_EQ(m.current(), m.root());
    EXPECT_TRUE(m.collector().empty());
}

} // namespace
} // namespace tarvenik::testing
