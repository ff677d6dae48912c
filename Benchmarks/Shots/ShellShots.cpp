// The main window as a whole.
#include "Shots/Shots.h"

#include "Tarvenik/Shell/MainWindow.h"

TARVENIK_SHOT(window_home) {
    tarvenik::MainWindow window(env.model());
    env.save(window, QStringLiteral("window-home"), QSize(1200, 800));
}

TARVENIK_SHOT(window_results) {
    env.scanShowcase();
    tarvenik::MainWindow window(env.model());
    env.save(window, QStringLiteral("window-results"), QSize(1200, 800));
}
