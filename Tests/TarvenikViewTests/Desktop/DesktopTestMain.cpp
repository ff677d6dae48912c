// The desktop tests run in a real X display under a window manager, with the session bus kept:
// the accessibility bridge finds the accessibility bus through it. Otherwise as the screen
// tests: their own temporary HOME and XDG folders, animations off.
#include "Support/Fixtures.h"
#include "ViewTestApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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
    int result = tarvenik::fixtures::runViewTests(argc, argv, [] {
        // The accessibility bridge holds a copy of each key until the bus answers it: the
        // answers to the last keys come in before the application goes.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    });
    tarvenik::fixtures::removeTree(tarvenik::fixtures::testRoot());
    return result;
}
