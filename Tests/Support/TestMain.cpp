// Every test process gets its own temporary root holding HOME and the XDG folders, so no
// test touches the real home, data or settings folders.
#include "Support/Fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const std::string& root = tarvenik::fixtures::testRoot();
    chmod(root.c_str(), 0755); // children that drop privileges must reach their fixtures
    setenv("TARVENIK_TEST_ROOT", root.c_str(), 1);
    for (const char* sub : {"home", "data", "config", "datadirs", "cache"})
        tarvenik::fixtures::makeDirs(root + "/" + sub);
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root + "/datadirs").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::setlocale(LC_ALL, "C.UTF-8");

    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    tarvenik::fixtures::removeTree(root);
    return result;
}
