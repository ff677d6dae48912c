#pragma once

// The main window "Tarvenik": the root view inside, the main menu on top.

#include <QMainWindow>
#include <QPointer>

namespace tarvenik {

class AppModel;
class ContentView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppModel& model, QWidget* parent = nullptr);

    ContentView* contentView() const { return content_; }

    // The main window of the process while it exists (the results screen's key handling
    // compares event windows against it).
    static MainWindow* current();

private:
    AppModel& model_;
    ContentView* content_ = nullptr;
};

} // namespace tarvenik
