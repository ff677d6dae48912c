// The main window and its root view.
#include "AppModelTests.h"
#include "Tarvenik/Shell/ContentView.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Views/Explorer/ExplorerView.h"
#include "Tarvenik/Views/Home/HomeView.h"
#include "Tarvenik/Views/Scanning/ScanningView.h"

namespace tarvenik::testing {
namespace {

// Takes one window from home through a scan to the results and back, telling the current screen by
// casting it to the view class that the model's phase calls for.
class ShellTest : public ModelTest {};

TEST_F(ShellTest, TheRootViewShowsTheScreenOfThePhase) {
    makeModel();
    MainWindow window(*model);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tarvenik"));
    EXPECT_EQ(window.minimumSize(), QSize(960, 640));
    EXPECT_TRUE(qobject_cast<HomeView*>(window.contentView()->screen()));

    const std::string folder = makeTree("Tree");
    model->startScan(folderTarget(folder));
    // The test does not control how fast the scan runs: a small tree may already be done here, so
    // the results screen is accepted as well as the scanning one.
    EXPECT_TRUE(qobject_cast<ScanningView*>(window.contentView()->screen()) ||
                qobject_cast<ExplorerView*>(window.contentView()->screen()));
    ASSERT_TRUE(waitFor([&] { return model->phase() == AppModel::Phase::results; }));
    model->waitForBackgroundWork();
    EXPECT_TRUE(qobject_cast<ExplorerView*>(window.contentView()->screen()));

    model->goHome();
    EXPECT_TRUE(qobject_cast<HomeView*>(window.contentView()->screen()));
}

} // namespace
} // namespace tarvenik::testing
