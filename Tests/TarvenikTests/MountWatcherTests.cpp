// The mount watcher: a mount and an unmount in this process's namespace each reach the
// listeners once, after the changes settle.

#include "PrivateBus.h"
#include "Support/Fixtures.h"
#include "Tarvenik/Platform/Fakes.h"
#include "Tarvenik/Platform/MountWatcher.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace tarvenik {
namespace {

using testing::waitUntil;

// Leaves no mount behind when a check fails half-way.
struct Unmounted {
    std::string place;
    ~Unmounted() { ::umount2(place.c_str(), MNT_DETACH); }
};

TEST(MountWatcher, ReportsAMountAndAnUnmountOnceEach) {
    ProcMountWatcher watcher(std::chrono::milliseconds(30));
    ASSERT_TRUE(watcher.isWatching());
    int changes = 0;
    QObject::connect(&watcher, &MountWatcher::mountsChanged, [&] { ++changes; });

    waitUntil([] { return false; }, 50);
    EXPECT_EQ(changes, 0) << "nothing changed yet";

    fixtures::TempDir dir;
    const std::string place = dir / "mnt";
    fixtures::makeDirs(place);
    if (::mount("tarvenik-test", place.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "this environment cannot mount: " << std::strerror(errno);
    Unmounted outerGuard{place};
    // A second mount right after the first settles into the same signal.
    const std::string inner = place + "/inner";
    fixtures::makeDirs(inner);
    ASSERT_EQ(::mount("tarvenik-test", inner.c_str(), "tmpfs", 0, "size=64k"), 0);
    Unmounted innerGuard{inner};
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(changes, 1);

    ASSERT_EQ(::umount2(inner.c_str(), MNT_DETACH), 0);
    ASSERT_EQ(::umount2(place.c_str(), MNT_DETACH), 0);
    EXPECT_TRUE(waitUntil([&] { return changes == 2; }));
}

TEST(MountWatcher, WithoutTheMountTableNothingIsWatched) {
    ProcMountWatcher watcher(std::chrono::milliseconds(10), nullptr, "/no/such/mountinfo");
    EXPECT_FALSE(watcher.isWatching());
}

TEST(MountWatcher, FakeSignalsOnDemand) {
    FakeMountWatcher fake;
    int changes = 0;
    QObject::connect(&fake, &MountWatcher::mountsChanged, [&] { ++changes; });
    fake.simulateChange();
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace tarvenik
