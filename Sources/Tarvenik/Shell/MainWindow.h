#pragma once

// The main window "Tarvenik": the root view inside, the main menu on top.

#include <QMainWindow>
#include <QPointer>

namespace tarvenik {

class AppCommands;
class AppModel;
class ContentView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // With `commands`, the window carries the main menu and the commands' keys.
    explicit MainWindow(AppModel& model, AppCommands* commands = nullptr, QWidget* parent = nullptr);

    ContentView* contentView() const { return content_; }

    // The main window of the process while it exists (the results screen's key handling
    // compares event windows against it).
    static MainWindow* current();

signals:
    // The user or the program closed the window.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    AppModel& model_;
    ContentView* content_ = nullptr;
};

} // namespace tarvenik
