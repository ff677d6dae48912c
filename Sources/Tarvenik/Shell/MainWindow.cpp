#include "Tarvenik/Shell/MainWindow.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Shell/ContentView.h"

namespace tarvenik {

namespace {
QPointer<MainWindow>& currentWindow() {
    static QPointer<MainWindow> window;
    return window;
}
} // namespace

MainWindow::MainWindow(AppModel& model, QWidget* parent) : QMainWindow(parent), model_(model) {
    setWindowTitle(tr("Tarvenik"));
    setMinimumSize(960, 640);
    resize(1200, 800);
    content_ = new ContentView(model_, this);
    setCentralWidget(content_);
    currentWindow() = this;
}

MainWindow* MainWindow::current() {
    return currentWindow().data();
}

} // namespace tarvenik
