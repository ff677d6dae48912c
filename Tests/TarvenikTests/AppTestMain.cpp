// Application tests run headless with a QGuiApplication on the offscreen platform, inside
// their own temporary HOME and XDG folders.
#include "Support/Fixtures.h"
#include "Tarvenik/Texts.h"

#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    tarvenik::fixtures::prepareTestEnvironment();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    tarvenik::installTranslations(app);
    int result = RUN_ALL_TESTS();
    tarvenik::fixtures::removeTree(tarvenik::fixtures::testRoot());
    return result;
}
