#pragma once

// The settings window: a window of its own titled "Settings", holding SettingsView. Escape
// closes it, and so does Ctrl+W (the shell gives it the command).

#include <QWidget>

namespace tarvenik {

class AppModel;
class SettingsView;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(AppModel& model, QWidget* parent = nullptr);
    SettingsView* view() const { return view_; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape that no control inside took closes the window (an alert or a rule sheet over it
    // takes its own Escape first).
    void keyPressEvent(QKeyEvent* event) override;

private:
    SettingsView* view_ = nullptr;
};

} // namespace tarvenik
