#pragma once

// What the main window's root view presents over its screen, each bound to a field of the
// model: the onboarding sheet (showOnboarding), the keyboard-shortcuts sheet (showShortcuts)
// and the alert "Notice" (alertMessage). Window-modal, opened with open()/show(); the notice
// waits while the tour shows.

#include "Tarvenik/Shell/ShortcutsView.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

namespace tarvenik {

class AppModel;

// A sheet the user cannot dismiss: Escape and the window's close button do nothing; it closes
// only when the program calls dismiss().
class LockedSheet : public QDialog {
    Q_OBJECT
public:
    explicit LockedSheet(QWidget* parent = nullptr);
    void dismiss();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool dismissing_ = false;
};

class RootSheets : public QObject {
    Q_OBJECT
public:
    // `host` is the root view; the sheets open over its window.
    RootSheets(AppModel& model, QWidget* host);
    ~RootSheets() override;

    LockedSheet* onboardingSheet() const { return onboarding_; }
    ShortcutsView* shortcutsSheet() const { return shortcuts_; }
    QMessageBox* notice() const { return notice_; }

private:
    void followOnboarding();
    void followShortcuts();
    void followAlert();

    AppModel& model_;
    QWidget* host_;
    QPointer<LockedSheet> onboarding_;
    QPointer<ShortcutsView> shortcuts_;
    QPointer<QMessageBox> notice_;
};

} // namespace tarvenik
