#pragma once

// The panel of the system-tray icon.

#include <QWidget>

namespace tarvenik {

class AppModel;

class MenuBarPanel : public QWidget {
    Q_OBJECT
public:
    explicit MenuBarPanel(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

} // namespace tarvenik
