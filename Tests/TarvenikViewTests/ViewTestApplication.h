#pragma once

// The application both screen test programs run their tests in: a fixed locale, the program's
// translations and symbol font, DejaVu Sans, animations off.
#include "Tarvenik/Texts.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Symbols.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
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
    // The widths the tests expect are DejaVu Sans's, whichever family fontconfig prefers for
    // "sans-serif" on this machine (Noto Sans, where it is installed). Other families are tried
    // by the screenshot tool's clipping check.
    if (QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) {
        QFont font = QApplication::font();
        font.setFamilies({QStringLiteral("DejaVu Sans")});
        QApplication::setFont(font);
    }
    Symbols::fontFamily();
    Anim::setEnabled(false);
    int result = RUN_ALL_TESTS();
    if (beforeExit)
        beforeExit();
    return result;
}

} // namespace tarvenik::fixtures
