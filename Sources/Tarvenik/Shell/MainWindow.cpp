#include "Tarvenik/Shell/MainWindow.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/ContentView.h"

#include <QCloseEvent>
#include <QMenuBar>

namespace tarvenik {

namespace {
QPointer<MainWindow>& currentWindow() {
    static QPointer<MainWindow> window;
    return window;
}
} // namespace

MainWindow::MainWindow(AppModel& model, AppCommands* commands, QWidget* parent)
    : QMainWindow(parent), model_(model) {
    setWindowTitle(tr("Tarvenik"));
    setMinimumSize(960, 640);
    resize(1200, 800);
    if (commands) {
        commands->fillMenuBar(*menuBar());
        // The keys work in the window itself, not only through the menu bar.
        addActions(commands->actions());
    }
    content_ = new ContentView(model_, this);
    setCentralWidget(content_);
    currentWindow() = this;
}

MainWindow* MainWindow::current() {
    return currentWindow().data();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace tarvenik
