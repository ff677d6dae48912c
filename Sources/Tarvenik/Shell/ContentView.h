#pragma once

// The main window's root view: the screen of the model's phase, made anew on every phase
// change and faded in with the change's animation; over it the sheets and the alert that the
// model's fields ask for.

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace tarvenik {

class AppModel;
class RootSheets;

class ContentView : public QWidget {
    Q_OBJECT
public:
    explicit ContentView(AppModel& model, QWidget* parent = nullptr);

    // The screen shown now (HomeView, ScanningView or ExplorerView).
    QWidget* screen() const { return screen_; }
    RootSheets& sheets() const { return *sheets_; }

private:
    void showScreenOfPhase();

    AppModel& model_;
    QStackedLayout* stack_ = nullptr;
    QPointer<QWidget> screen_;
    RootSheets* sheets_ = nullptr;
};

} // namespace tarvenik
