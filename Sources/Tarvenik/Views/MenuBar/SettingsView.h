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
    // The least size of the tab shown.
    QSize minimumSizeHint() const override;
    // Whether the tab shown takes any width (its text wraps to it); else it has one size.
    bool pageFollowsWidth() const;
    bool hasHeightForWidth() const override { return true; }
    // The height the tab shown takes at `width`.
    int heightForWidth(int width) const override;

signals:
    // Another tab is shown: its size is the view's size now.
    void pageChanged();

private:
    void sizeToPage();
    // The tab widget's frame and the view's margins round the page.
    QSize frame() const;

    AppModel& model_;
    QTabWidget* tabs_ = nullptr;
    GeneralSettingsView* general_ = nullptr;
};

} // namespace tarvenik
