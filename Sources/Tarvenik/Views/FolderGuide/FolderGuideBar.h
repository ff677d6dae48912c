#pragma once

// The folder guide slot above the ring chart.

#include <QWidget>

namespace tarvenik {

class AppModel;

class FolderGuideBar : public QWidget {
    Q_OBJECT
public:
    explicit FolderGuideBar(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

} // namespace tarvenik
