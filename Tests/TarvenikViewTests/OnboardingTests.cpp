// The onboarding tour's pages and buttons.
#include "AppModelTests.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"
#include "Tarvenik/Views/Onboarding/PageDots.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tarvenik::testing {
namespace {

// The tour is run on a test model by clicks or direct steps, and its labels, buttons and dots are
// read back page by page. Leaving it, by the last button or by skipping, must show in two places:
// the model's flag and the stored setting. makeModel() has to come first, because the view is
// built on the model.
class OnboardingTest : public ModelTest {
protected:
    // Finds labels at any depth below the page, hidden ones too, and leaves out the empty ones.
    QStringList texts(const QWidget* page) {
        QStringList all;
        for (const QLabel* label : page->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                all << label->text();
        return all;
    }
};

TEST_F(OnboardingTest, ButtonsAndDotsFollowThePage) {
    makeModel();
    model->setShowOnboarding(true);
    OnboardingView tour(*model);
    tour.show();
    EXPECT_EQ(tour.sizeHint(), QSize(640, 480)); // the sheet's size where the screen has room
    // Each pass checks a page and then clicks on to the next, except on the last, so the loop ends
    // with the tour still open there.
    for (int page = 0; page < OnboardingView::pageCount; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(tour.page(), page);
        EXPECT_EQ(tour.dots()->current(), page);
        EXPECT_EQ(tour.backButton()->isVisible(), page >= 1);
        const bool last = page == OnboardingView::pageCount - 1;
        EXPECT_EQ(tour.skipButton()->isVisible(), !last);
        EXPECT_EQ(tour.primaryButton()->text(),
                  last ? QStringLiteral("Get Started") : QStringLiteral("Continue"));
        EXPECT_TRUE(tour.primaryButton()->isDefault());
        // In a dialog, a focused auto-default button takes over the Return key; with both off,
        // Return stays with the primary button.
        EXPECT_FALSE(tour.backButton()->autoDefault());
        EXPECT_FALSE(tour.skipButton()->autoDefault());
        if (!last)
            QTest::mouseClick(tour.primaryButton(), Qt::LeftButton);
    }
    // The hidden "Skip Tour" keeps its place in the row.
    EXPECT_TRUE(tour.skipButton()->sizePolicy().retainSizeWhenHidden());
    // Back from the last page, 4, gives 3. Of the two primary clicks below, the first returns to 4
    // and the second ends the tour.
    QTest::mouseClick(tour.backButton(), Qt::LeftButton);
    EXPECT_EQ(tour.page(), 3);
    EXPECT_TRUE(texts(tour.pageWidget()).contains(QStringLiteral("Collect, then clean up")));
    QTest::mouseClick(tour.primaryButton(), Qt::LeftButton);
    QTest::mouseClick(tour.primaryButton(), Qt::LeftButton); // "Get Started"
    EXPECT_FALSE(model->showOnboarding());
    EXPECT_TRUE(platform.settings->boolValue(SettingsKey::onboardingDone));
}

TEST_F(OnboardingTest, SkipTourEndsTheTourFromAnyPage) {
    makeModel();
    model->setShowOnboarding(true);
    OnboardingView tour(*model);
    tour.show();
    // One step on, so that the skip is tried from a page other than the first.
    QTest::mouseClick(tour.primaryButton(), Qt::LeftButton);
    QTest::mouseClick(tour.skipButton(), Qt::LeftButton);
    EXPECT_FALSE(model->showOnboarding());
    EXPECT_TRUE(platform.settings->boolValue(SettingsKey::onboardingDone));
}

TEST_F(OnboardingTest, TheExplorePageNamesTheFindKeyOfThisDesktop) {
    makeModel();
    OnboardingView tour(*model);
    // Two steps from page 0 reach page 2; goOn() moves on without the window being shown.
    tour.goOn();
    tour.goOn();
    const QString all = texts(tour.pageWidget()).join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("and Ctrl+F to search."))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("⌘")));
}

TEST_F(OnboardingTest, TheReadyPageUsesThisPlatformsWording) {
    makeModel();
    // The wording checked below is for an account with full access, so that is made certain first.
    ASSERT_TRUE(model->hasFullDiskAccess());
    OnboardingView tour(*model);
    // Four steps from page 0 reach page 4, the last.
    for (int i = 0; i < 4; ++i)
        tour.goOn();
    const QStringList shown = texts(tour.pageWidget());
    EXPECT_TRUE(shown.contains(QStringLiteral("You're all set")));
    EXPECT_TRUE(
        shown.contains(QStringLiteral("Tarvenik can read every folder your account has access to. Start with "
                                      "your startup disk to get the full picture.")));
    EXPECT_TRUE(shown.contains(QStringLiteral("You can see this tour again from Help ▸ Tarvenik Tour.")));
    EXPECT_TRUE(tour.pageWidget()->findChildren<QPushButton*>().isEmpty());
}

} // namespace
} // namespace tarvenik::testing
