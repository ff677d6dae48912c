// Application tests run headless with a QGuiApplication on the offscreen platform, inside
// their own temporary HOME and XDG folders.
#include "Support/Fixtures.h"

#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
    const std::string& root = tarvenik::fixtures::testRoot();
    chmod(root.c_str(), 0755);
    setenv("TARVENIK_TEST_ROOT", root.c_str(), 1);
    for (const char* sub : {"home", "data", "config", "datadirs", "cache"})
        tarvenik::fixtures::makeDirs(root + "/" + sub);
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root + "/datadirs").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::setlocale(LC_ALL, "C.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    int result = RUN_ALL_TESTS();
    tarvenik::fixtures::removeTree(root);
    return result;
}
