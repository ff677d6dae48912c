#pragma once

// The results screen's sidebar: breadcrumb, list or tree, search.

#include <QWidget>

namespace tarvenik {

class AppModel;

class SidebarView : public QWidget {
    Q_OBJECT
public:
    explicit SidebarView(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

} // namespace tarvenik
