// The tarvenik program: one instance per data folder; the system's services, the one model, the
// windows around it.
#include "Tarvenik/Platform/DesktopWindows.h"
#include "Tarvenik/Platform/DisplayGuard.h"
#include "Tarvenik/Platform/PlatformServices.h"
#include "Tarvenik/Program/CommandLine.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/SingleInstance.h"
#include "Tarvenik/Shell/TarvenikApp.h"
#include "Tarvenik/Texts.h"
#include "Tarvenik/Views/Home/SunburstGlyph.h"
#include "Tarvenik/Views/Kit/FolderDialog.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <optional>

namespace {

// Becomes the one instance, or brings the running one forward. None: this start runs (as the
// instance, or, when it cannot tell whether another runs, as one that writes no history: the
// model says so in its window). Otherwise the status this start ends with.
std::optional<int> startAsInstance(tarvenik::SingleInstance& instance) {
    // Without a launcher's id (a start from a terminal) the server's time now stands for the
    // user's action that made this start: the running instance comes forward with it where the
    // window manager lets it, rather than with its own last event's time, which it would refuse.
    tarvenik::StartupIds ids = tarvenik::StartupIds::ofThisStart();
    if (ids.startupId.isEmpty())
        ids.userTime = tarvenik::DesktopWindows::serverTime();
    switch (instance.start(5000, ids)) {
    case tarvenik::SingleInstance::Start::claimed:
        return std::nullopt;
    case tarvenik::SingleInstance::Start::activated:
        return 0;
    case tarvenik::SingleInstance::Start::uncertain:
        std::fprintf(stderr, "tarvenik: %s\n", qPrintable(instance.error()));
        return std::nullopt;
    case tarvenik::SingleInstance::Start::unanswered:
        break;
    }
    // Said in a window too: a start from a menu has no terminal.
    std::fprintf(stderr, "tarvenik: %s\n", qPrintable(instance.error()));
    tarvenik::FittingMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Tarvenik"));
    box.setText(instance.error());
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    tarvenik::guardOutputs();
    // --help and --version are answered, and a missing display said, before Qt looks for one.
    if (const std::optional<int> answered = tarvenik::answerCommandLine(argc, argv))
        return *answered;
    // Read before the toolkit takes the launcher's startup id: a second start passes it on.
    tarvenik::StartupIds::ofThisStart();
    // A display that is set but cannot be opened is said in one line too.
    tarvenik::DisplayGuard displayGuard("tarvenik", "start it from a desktop session");
    QApplication application(argc, argv);
    displayGuard.release();
    QApplication::setApplicationName(QStringLiteral("Tarvenik"));
    QApplication::setOrganizationName(QStringLiteral("Tarvenik"));
    QApplication::setDesktopFileName(QStringLiteral("tarvenik"));
    QApplication::setWindowIcon(tarvenik::SunburstGlyph::appIcon());
    tarvenik::installTranslations(application);

    tarvenik::SingleInstance instance;
    if (const std::optional<int> ended = startAsInstance(instance))
        return *ended;

    // The tray icon may keep the program running without windows; the shell decides.
    QApplication::setQuitOnLastWindowClosed(false);
    tarvenik::Symbols::fontFamily();
    auto picker = std::make_shared<tarvenik::DialogFolderPicker>();
    picker->setParentProvider([]() -> QWidget* { return tarvenik::MainWindow::current(); });
    tarvenik::PlatformServices services = tarvenik::makeSystemServices(picker);
    // The history is written only while this instance holds the lock at the folder's path.
    services.holdsRecordsLock = [&instance] { return instance.holdsLock(); };
    tarvenik::TarvenikApp app(std::move(services));
    app.followInstance(instance);
    QObject::connect(&app, &tarvenik::TarvenikApp::quitRequested, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    app.launch();
    const int status = QApplication::exec();
    // Torn down in this order: no more answers to other starts, the application, the lock.
    instance.stopAccepting();
    return status;
}
