#pragma once

// The results screen: the sidebar beside the chart column (folder guide bar above the ring
// chart).

#include <QWidget>

namespace tarvenik {

class AppModel;

class ExplorerView : public QWidget {
    Q_OBJECT
public:
    explicit ExplorerView(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

} // namespace tarvenik
