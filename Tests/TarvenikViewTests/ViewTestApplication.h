#pragma once

// The application both screen test programs run their tests in: a fixed locale, DejaVu Sans,
// the program's translations and symbol font, animations off.
#include "Tarvenik/Texts.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace tarvenik::fixtures {

// Runs the tests; `beforeExit` runs after them while the application still exists.
inline int runViewTests(int& argc, char** argv, const std::function<void()>& beforeExit = {}) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // The cases measure text in DejaVu Sans, whichever font the machine prefers for sans-serif
    // (the platform's application font is that generic name): set before the symbol fonts join it.
    const QString family = QStringLiteral("DejaVu Sans");
    if (!QFontDatabase::hasFamily(family)) {
        std::fprintf(stderr, "The screen tests need the font DejaVu Sans (package fonts-dejavu-core).\n");
        return 1;
    }
    QFont font = QGuiApplication::font();
    font.setFamilies({family});
    QGuiApplication::setFont(font);
    installTranslations(app);
    Symbols::fontFamily();
    Anim::setEnabled(false);
    int result = RUN_ALL_TESTS();
    if (beforeExit)
        beforeExit();
    return result;
}

} // namespace tarvenik::fixtures
