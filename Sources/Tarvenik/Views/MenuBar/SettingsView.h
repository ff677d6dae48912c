#pragma once

// The content of the settings window: the tabs "General" and "Cleanup Rules".

#include <QWidget>

class QTabWidget;

namespace tarvenik {

class AppModel;
class GeneralSettingsView;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(AppModel& model, QWidget* parent = nullptr);
    QTabWidget* tabs() const { return tabs_; }
    GeneralSettingsView* general() const { return general_; }
    // The size of the tab shown.
    QSize sizeHint() const override;

signals:
    // Another tab is shown: its size is the view's size now.
    void pageChanged();

private:
    void sizeToPage();

    AppModel& model_;
    QTabWidget* tabs_ = nullptr;
    GeneralSettingsView* general_ = nullptr;
};

} // namespace tarvenik
