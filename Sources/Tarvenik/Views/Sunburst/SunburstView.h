#pragma once

// The ring chart of the open folder.

#include <QWidget>

namespace tarvenik {

class AppModel;

class SunburstView : public QWidget {
    Q_OBJECT
public:
    explicit SunburstView(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

} // namespace tarvenik
