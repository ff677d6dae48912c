#pragma once

// The application both screen test programs run their tests in: a fixed locale, the program's
// translations and symbol font, animations off.
#include "Tarvenik/Texts.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

namespace tarvenik::fixtures {

// Runs the tests; `beforeExit` runs after them while the application still exists.
inline int runViewTests(int& argc, char** argv, const std::function<void()>& beforeExit = {}) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    installTranslations(app);
    Symbols::fontFamily();
    Anim::setEnabled(false);
    int result = RUN_ALL_TESTS();
    if (beforeExit)
        beforeExit();
    return result;
}

} // namespace tarvenik::fixtures
