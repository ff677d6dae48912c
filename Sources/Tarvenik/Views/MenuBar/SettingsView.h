#pragma once

// The content of the settings window.

#include <QWidget>

namespace tarvenik {

class AppModel;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

} // namespace tarvenik
