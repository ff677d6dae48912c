#pragma once

// The settings window: a window of its own titled "Settings", holding SettingsView.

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

private:
    SettingsView* view_ = nullptr;
};

} // namespace tarvenik
