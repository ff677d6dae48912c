#pragma once

// The main window's root view: the screen of the model's phase, made anew on every phase
// change and faded in with the change's animation.

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace tarvenik {

class AppModel;

class ContentView : public QWidget {
    Q_OBJECT
public:
    explicit ContentView(AppModel& model, QWidget* parent = nullptr);

    // The screen shown now (HomeView, ScanningView or ExplorerView).
    QWidget* screen() const { return screen_; }

private:
    void showScreenOfPhase();

    AppModel& model_;
    QStackedLayout* stack_ = nullptr;
    QPointer<QWidget> screen_;
};

} // namespace tarvenik
