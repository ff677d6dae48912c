// Screen tests run headless with a QApplication on the offscreen platform, animations off,
// inside their own temporary HOME and XDG folders.
#include "Support/Fixtures.h"
#include "ViewTestApplication.h"

#include <QFile>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    tarvenik::fixtures::prepareTestEnvironment();
    // A private runtime folder of its own (0700), for what Qt keeps there.
    const std::string runtime = tarvenik::fixtures::testRoot() + "/runtime";
    tarvenik::fixtures::makeDirs(runtime);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The offscreen platform's own screen (800 × 600) is smaller than any desktop the windows
    // are made for, and they fit the screen they open on: a desktop's screen instead, unless
    // the caller set one up.
    if (const char* platform = std::getenv("QT_QPA_PLATFORM");
        platform && std::strcmp(platform, "offscreen") == 0) {
        const std::string config = tarvenik::fixtures::testRoot() + "/offscreen.json";
        QFile file(QString::fromStdString(config));
        if (file.open(QIODevice::WriteOnly) &&
            file.write(
                R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1200}]})") > 0) {
            file.close();
            ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
        }
    }
    int result = tarvenik::fixtures::runViewTests(argc, argv);
    tarvenik::fixtures::removeTree(tarvenik::fixtures::testRoot());
    return result;
}
