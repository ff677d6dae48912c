// The tarvenik program: the system's services, the one model, the main window.
#include "Tarvenik/Platform/PlatformServices.h"
#include "Tarvenik/Shell/TarvenikApp.h"
#include "Tarvenik/Texts.h"
#include "Tarvenik/Views/Kit/Symbols.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvenik"));
    QApplication::setOrganizationName(QStringLiteral("Tarvenik"));
    tarvenik::installTranslations(application);
    tarvenik::Symbols::fontFamily();
    tarvenik::TarvenikApp app(tarvenik::makeSystemServices());
    app.showMainWindow();
    return QApplication::exec();
}
