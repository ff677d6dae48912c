// Screen tests run headless with a QApplication on the offscreen platform, animations off,
// inside their own temporary HOME and XDG folders.
#include "Support/Fixtures.h"
#include "Tarvenik/Texts.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Symbols.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

int main(int argc, char** argv) {
    tarvenik::fixtures::prepareTestEnvironment();
    // A private runtime folder of its own (0700), for what Qt keeps there.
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
    tarvenik::fixtures::removeTree(tarvenik::fixtures::testRoot());
    return result;
}
