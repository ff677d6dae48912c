#pragma once

// The application: the one model of the process with the system's services, and the windows
// around it.

#include <QObject>
#include <QPointer>

#include <memory>

namespace tarvenik {

class AppModel;
class MainWindow;
struct PlatformServices;

class TarvenikApp : public QObject {
    Q_OBJECT
public:
    // Builds the model on `services` (the system's own in the program, fakes in tests).
    explicit TarvenikApp(PlatformServices services, QObject* parent = nullptr);
    ~TarvenikApp() override;

    AppModel& model() { return *model_; }
    // The main window, made anew when it was closed.
    MainWindow& mainWindow();
    // Shows and raises the main window.
    void showMainWindow();

private:
    std::unique_ptr<AppModel> model_;
    QPointer<MainWindow> mainWindow_;
};

} // namespace tarvenik
