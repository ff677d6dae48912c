// The startup-disk monitor, the low-space rule and its notification (behind the notifier's
// interface; the D-Bus notifier itself has its own tests).

#include "AppModelTests.h"

#include "Tarvenik/LowSpaceNotifier.h"

namespace tarvenik::testing {
namespace {

// A round total keeps the figures easy to follow: 9 percent is 90,000 bytes.
constexpr std::int64_t total = 1'000'000;

// The helpers go through the fixture's model and fake platform, so makeModel() has to run before
// reading(), and reading() must not be called after model.reset().
class LowSpaceTest : public ModelTest {
protected:
    // One reading of the startup disk with `percent` of it available.
    void reading(double percent) {
        // The cast drops any fraction. 10.0 gives exactly 100,000, the limit itself, while 9.99
        // gives about 99,900 and falls below it.
        const auto available = static_cast<std::int64_t>(percent * total / 100.0);
        platform.volumes->capacities["/"] = VolumeCapacity{total, available, available};
        model->refreshStartupSpace();
    }
    std::size_t posts() const { return platform.notifier->posted.size(); }
    // Has three states: true, false, and an invalid QVariant when the key was never written.
    QVariant latch() const { return platform.settings->value(SettingsKey::lowSpaceNotified); }
};

TEST_F(LowSpaceTest, OneNotificationPerEpisode) {
    makeModel();
    // 9 posts and sets the latch, 11 is not enough to clear it, so the next 9 stays silent. 13
    // lies above twelve hundredths and clears it, and the last 9 posts again: two in all.
    for (double percent : {9.0, 11.0, 9.0, 13.0, 9.0})
        reading(percent);
    ASSERT_EQ(posts(), 2u);
    EXPECT_EQ(platform.notifier->authorizationRequests, 2);
    const FakeNotifier::Posted& posted = platform.notifier->posted[0];
    EXPECT_EQ(posted.identifier, QStringLiteral("low-space"));
    EXPECT_EQ(posted.content.title, QStringLiteral("Your startup disk is almost full"));
    EXPECT_EQ(posted.content.body,
              QStringLiteral("Only 90 KB is left. Open Tarvenik to see what is taking up space."));
    EXPECT_TRUE(posted.content.playSound);
    EXPECT_EQ(latch(), QVariant(true));
}

TEST_F(LowSpaceTest, TheThresholdsAreStrict) {
    struct Case {
        // An empty optional means that the key is absent, which is not the same as a stored false.
        std::optional<bool> latchBefore;
        double percent;
        std::optional<bool> latchAfter;
        std::size_t posts;
    };
    const std::vector<Case> cases{
        {std::nullopt, 10.0, std::nullopt, 0}, // exactly a tenth: nothing
        {false, 10.0, false, 0},
        {true, 10.0, true, 0},
        {true, 12.0, true, 0}, // exactly twelve hundredths: latch unchanged
        {false, 12.0, false, 0},
        {true, 12.5, false, 0}, // above: re-armed
        {std::nullopt, 12.5, false, 0},
        {std::nullopt, 9.99, true, 1},
        {true, 9.0, true, 0},
        {false, 0.0, true, 1},
    };
    for (const Case& c : cases) {
        // The settings and the notifier outlive each model, so both are put back before the next
        // case. The latch is written before makeModel(), as if left by an earlier run.
        platform.settings->remove(SettingsKey::lowSpaceNotified);
        if (c.latchBefore)
            platform.settings->setValue(SettingsKey::lowSpaceNotified, *c.latchBefore);
        platform.notifier->posted.clear();
        makeModel();
        reading(c.percent);
        // An empty optional becomes an invalid QVariant, which is what latch() returns for an
        // absent key.
        const QVariant expected = c.latchAfter ? QVariant(*c.latchAfter) : QVariant();
        EXPECT_EQ(latch(), expected) << c.percent;
        EXPECT_EQ(posts(), c.posts) << c.percent;
        model.reset();
    }
}

TEST_F(LowSpaceTest, WarningsOffSetNoLatch) {
    platform.settings->setValue(SettingsKey::lowSpaceWarning, false);
    makeModel();
    reading(9.0);
    EXPECT_FALSE(latch().isValid());
    EXPECT_EQ(posts(), 0u);
    platform.settings->setValue(SettingsKey::lowSpaceWarning, true);
    // The same low reading posts now, without first rising above twelve hundredths, because no
    // latch was set while warnings were off.
    reading(9.0);
    EXPECT_EQ(posts(), 1u);
}

TEST_F(LowSpaceTest, WithoutANotificationServiceTheLatchIsStillSet) {
    platform.notifier->available = false;
    makeModel();
    reading(5.0);
    EXPECT_EQ(latch(), QVariant(true));
    EXPECT_EQ(platform.notifier->authorizationRequests, 0);
    platform.notifier->available = true;
    reading(5.0); // latched: no second attempt in this episode
    EXPECT_EQ(posts(), 0u);
}

TEST_F(LowSpaceTest, RefusedPermissionPostsNothingAndKeepsTheLatch) {
    platform.notifier->granted = false;
    makeModel();
    reading(5.0);
    EXPECT_EQ(platform.notifier->authorizationRequests, 1);
    EXPECT_EQ(posts(), 0u);
    // The latch is set whatever the answer to the permission request is.
    EXPECT_EQ(latch(), QVariant(true));
}

TEST_F(LowSpaceTest, TheAnswerNeedsNoModel) {
    platform.notifier->deferAnswers = true;
    makeModel();
    reading(5.0);
    // The model is destroyed while the permission request is still open, so the code that handles
    // the answer must not reach back into it.
    model.reset();
    platform.notifier->answerPending();
    ASSERT_EQ(posts(), 1u);
    EXPECT_EQ(platform.notifier->posted[0].content.body,
              QStringLiteral("Only 50 KB is left. Open Tarvenik to see what is taking up space."));
}

TEST_F(LowSpaceTest, UnreadableCapacitiesChangeNothing) {
    AppModel& m = makeModel();
    // A total of zero counts as unreadable, so before the first good reading both values stay
    // unset.
    platform.volumes->capacities["/"] = VolumeCapacity{0, 0, 0};
    m.refreshStartupSpace();
    EXPECT_FALSE(m.startupAvailable());
    EXPECT_FALSE(m.startupTotal());
    reading(50.0);
    EXPECT_EQ(m.startupAvailable(), 500'000);
    EXPECT_EQ(m.startupTotal(), total);
    // Neither a missing capacity nor a zero total with 5 bytes available may overwrite the good
    // reading of 50 percent.
    platform.volumes->capacities["/"] = std::nullopt;
    m.refreshStartupSpace();
    platform.volumes->capacities["/"] = VolumeCapacity{0, 5, 5};
    m.refreshStartupSpace();
    EXPECT_EQ(m.startupAvailable(), 500'000);
    EXPECT_EQ(m.startupTotal(), total);
    EXPECT_EQ(latch(), QVariant(false)); // from the good reading only
}

TEST_F(LowSpaceTest, TheMonitorReadsAgainAfterEachInterval) {
    // Set directly because reading() needs a model, and the capacity should be in place before the
    // monitor starts.
    platform.volumes->capacities["/"] = VolumeCapacity{total, 50'000, 50'000};
    makeModel();
    // The test never calls refreshStartupSpace itself, so repeated calls must come from the model.
    // Each reads 5 percent, yet the latch allows one post only.
    ASSERT_TRUE(waitFor([&] { return platform.volumes->capacityCalls >= 3; }));
    EXPECT_EQ(posts(), 1u);
    EXPECT_EQ(model->startupAvailable(), 50'000);
}

TEST(LowSpaceNotifierTest, BodyCarriesTheFileStyleCount) {
    const Notifier::Content content = LowSpaceNotifier::content(5'000'000'000);
    EXPECT_EQ(content.body,
              QStringLiteral("Only 5 GB is left. Open Tarvenik to see what is taking up space."));
    auto notifier = std::make_shared<FakeNotifier>();
    // Called without a model or settings, so no latch is involved. Units are decimal and rounded
    // to two places: 1,234,567,890 becomes 1.23 GB, while 5,000,000,000 above is written as plain
    // 5 GB.
    LowSpaceNotifier::post(notifier, 1'234'567'890);
    ASSERT_EQ(notifier->posted.size(), 1u);
    EXPECT_EQ(notifier->posted[0].content.body,
              QStringLiteral("Only 1.23 GB is left. Open Tarvenik to see what is taking up space."));
}

} // namespace
} // namespace tarvenik::testing
