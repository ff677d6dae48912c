// The real main window on the results screen, as a screen reader's object navigation finds it:
// every control Tab reaches (the toolbar's, the screen's, the Delete List's) is a child of a
// child of the window, each naming its parent back, and a file name with markup characters
// reads literally wherever it is named.

#include "AccessibleWalk.h"
#include "JourneyFixture.h"

namespace tarvenik::testing {
namespace {

class AccessibilityMainWindowTest : public JourneyTest {};

TEST_F(AccessibilityMainWindowTest, ResultsScreenFromTheWindowDown) {
    const std::string folder = dir / "Walked";
    fixtures::makeDirs(folder + "/sub");
    write(folder + "/" + walk::hostileName, std::string(3000, 'x'));
    write(folder + "/sub/plain", std::string(1000, 'x'));
    ASSERT_NO_FATAL_FAILURE(startOn(folder));
    FileNode* named = node(walk::hostileName);
    ASSERT_TRUE(named);
    model().addToCollector(named, true);
    model().setSelected(named);
    settle(50);

    const std::vector<QWidget*> windows{&window()};
    const std::vector<walk::Reached> reached = walk::walkWindows(windows);
    walk::expectControlsReached(windows, reached);
    walk::expectPlainTexts(reached, true);
}

} // namespace
} // namespace tarvenik::testing
