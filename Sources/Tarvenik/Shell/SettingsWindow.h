#pragma once

// The settings window: a window of its own titled "Settings", holding SettingsView. Escape
// closes it, and so does Ctrl+W (the shell gives it the command). On the general tab it takes any
// width from the tab's least, as tall as the wrapped texts are at that width; never larger than
// the screen's room, the tab scrolling inside.

#include <QWidget>

namespace tarvenik {

class AppModel;
class SettingsView;
class SheetScrollArea;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(AppModel& model, QWidget* parent = nullptr);
    SettingsView* view() const { return view_; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape that no control inside took closes the window (an alert or a rule sheet over it
    // takes its own Escape first).
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Sizes the window to the tab shown.
    void fitPage();
    // The window's height at `width`: the tab's, where the screen has room for it.
    int heightAt(int width) const;

    SheetScrollArea* area_ = nullptr;
    SettingsView* view_ = nullptr;
};

} // namespace tarvenik
