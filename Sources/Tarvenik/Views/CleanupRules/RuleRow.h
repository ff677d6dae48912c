#pragma once

// One row of the rules list: switch, name and summary, "Edit…" and the trash button. A row
// shows one rule for its whole life; the list makes new rows when the model's rules change.

// Qt before the core: moc cannot read the standard library's <compare> on its own.
#include <QWidget>

#include "TarvenikCore/CleanupRules.h"

class QCheckBox;
class QPushButton;
class QToolButton;

namespace tarvenik {

class AppModel;
class ElidedLabel;

class RuleRow : public QWidget {
    Q_OBJECT
public:
    RuleRow(AppModel& model, const CleanupRule& rule, QWidget* parent = nullptr);

    const CleanupRule& rule() const { return rule_; }
    QCheckBox* enabledBox() const { return enabled_; }
    QPushButton* editButton() const { return edit_; }
    QToolButton* deleteButton() const { return delete_; }
    // Opacity of the name and summary: 1 enabled, 0.5 disabled.
    double textOpacity() const;
    QString summaryText() const;

signals:
    void editRequested();
    // Alt+Up or Alt+Down on one of the row's controls: the keyboard's way to drag it (-1 up, 1 down).
    void moveRequested(int direction);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The buttons take the arrows for themselves: the row looks at its controls' keys first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppModel& model_;
    CleanupRule rule_;
    QCheckBox* enabled_ = nullptr;
    QWidget* texts_ = nullptr;
    ElidedLabel* summary_ = nullptr;
    QPushButton* edit_ = nullptr;
    QToolButton* delete_ = nullptr;
};

} // namespace tarvenik
