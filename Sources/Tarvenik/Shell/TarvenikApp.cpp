#include "Tarvenik/Shell/TarvenikApp.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Shell/MainWindow.h"

namespace tarvenik {

TarvenikApp::TarvenikApp(PlatformServices services, QObject* parent)
    : QObject(parent), model_(std::make_unique<AppModel>(std::move(services))) {}

TarvenikApp::~TarvenikApp() {
    delete mainWindow_.data(); // the windows go before the model they show
}

MainWindow& TarvenikApp::mainWindow() {
    if (!mainWindow_) {
        mainWindow_ = new MainWindow(*model_);
        mainWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *mainWindow_;
}

void TarvenikApp::showMainWindow() {
    MainWindow& window = mainWindow();
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace tarvenik
