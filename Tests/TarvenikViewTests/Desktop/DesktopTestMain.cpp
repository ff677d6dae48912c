// The desktop tests run in a real X display under a window manager, with the session bus kept:
// the accessibility bridge finds the accessibility bus through it. Otherwise as the screen
// tests: their own temporary HOME and XDG folders, animations off.
#include "Support/Fixtures.h"
#include "Tarvenik/Texts.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Symbols.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string sessionBus = bus ? bus : "";
    tarvenik::fixtures::prepareTestEnvironment();
    if (!sessionBus.empty())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus.c_str(), 1);
    const std::string runtime = tarvenik::fixtures::testRoot() + "/runtime";
    tarvenik::fixtures::makeDirs(runtime);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    tarvenik::installTranslations(app);
    tarvenik::Symbols::fontFamily();
    tarvenik::Anim::setEnabled(false);
    int result = RUN_ALL_TESTS();
    // The accessibility bridge holds a copy of each key until the bus answers it: the answers to
    // the last keys come in before the application goes.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    tarvenik::fixtures::removeTree(tarvenik::fixtures::testRoot());
    return result;
}
