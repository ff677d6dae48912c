#pragma once

// The cleanup suggestions sheet, presented by the results screen while the model's
// isShowingCleanup is set.

#include <QDialog>

namespace tarvenik {

class AppModel;

class CleanupView : public QDialog {
    Q_OBJECT
public:
    explicit CleanupView(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

} // namespace tarvenik
