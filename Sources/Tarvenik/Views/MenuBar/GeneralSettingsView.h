#pragma once

// The "General" tab: the three switches that live in the settings store. The danger switch
// turns on only after its confirmation; Cancel writes nothing.

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace tarvenik {

class AppModel;
class SettingsStore;

class GeneralSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettingsView(AppModel& model, QWidget* parent = nullptr);

    // At the page's least width, as tall as the wrapped switches and notes are there.
    QSize sizeHint() const override;

    QCheckBox* menuBarSwitch() const { return menuBar_; }
    QCheckBox* lowSpaceSwitch() const { return lowSpace_; }
    QCheckBox* systemDeletionSwitch() const { return systemDeletion_; }
    // The confirmation while it is shown.
    QMessageBox* confirmation() const { return confirmation_; }

private:
    void refresh();
    void systemDeletionClicked(bool on);

    SettingsStore& settings_;
    QCheckBox* menuBar_ = nullptr;
    QCheckBox* lowSpace_ = nullptr;
    QCheckBox* systemDeletion_ = nullptr;
    QLabel* warningSymbol_ = nullptr;
    QPointer<QMessageBox> confirmation_;
};

} // namespace tarvenik
