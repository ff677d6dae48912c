// The tarvenik program: one instance per data folder; the system's services, the one model, the
// windows around it.
#include "Tarvenik/Platform/PlatformServices.h"
#include "Tarvenik/Program/CommandLine.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/SingleInstance.h"
#include "Tarvenik/Shell/TarvenikApp.h"
#include "Tarvenik/Texts.h"
#include "Tarvenik/Views/Home/SunburstGlyph.h"
#include "Tarvenik/Views/Kit/FolderDialog.h"
#include "Tarvenik/Views/Kit/Symbols.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    tarvenik::guardOutputs();
    // --help and --version are answered, and a missing display said, before Qt looks for one.
    if (const std::optional<int> answered = tarvenik::answerCommandLine(argc, argv))
        return *answered;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvenik"));
    QApplication::setOrganizationName(QStringLiteral("Tarvenik"));
    QApplication::setDesktopFileName(QStringLiteral("tarvenik"));
    QApplication::setWindowIcon(tarvenik::SunburstGlyph::appIcon());
    tarvenik::installTranslations(application);

    tarvenik::SingleInstance instance;
    if (!instance.claim()) {
        if (instance.error().isEmpty()) {
            // Another start runs: it comes forward, this one ends.
            if (instance.activateRunning())
                return 0;
            std::fprintf(stderr, "tarvenik: %s\n", qPrintable(instance.error()));
            return 1;
        }
        // Without a lock that can be written the program still runs, only not as the one
        // instance: a data folder it cannot write holds no history for two starts to rewrite.
        std::fprintf(stderr, "tarvenik: %s\n", qPrintable(instance.error()));
    }

    // The tray icon may keep the program running without windows; the shell decides.
    QApplication::setQuitOnLastWindowClosed(false);
    tarvenik::Symbols::fontFamily();
    auto picker = std::make_shared<tarvenik::DialogFolderPicker>();
    picker->setParentProvider([]() -> QWidget* { return tarvenik::MainWindow::current(); });
    tarvenik::TarvenikApp app(tarvenik::makeSystemServices(picker));
    QObject::connect(&instance, &tarvenik::SingleInstance::activationRequested, &app,
                     &tarvenik::TarvenikApp::reopen);
    QObject::connect(&app, &tarvenik::TarvenikApp::quitRequested, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    app.launch();
    return QApplication::exec();
}
