#pragma once

// The scan progress screen.

#include <QWidget>

namespace tarvenik {

class AppModel;

class ScanningView : public QWidget {
    Q_OBJECT
public:
    explicit ScanningView(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

} // namespace tarvenik
