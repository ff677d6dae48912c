#pragma once

// The home screen: disk and folder cards, banners and the cleanup history.

#include <QWidget>

namespace tarvenik {

class AppModel;

class HomeView : public QWidget {
    Q_OBJECT
public:
    explicit HomeView(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

} // namespace tarvenik
