#pragma once

// The strip above the ring chart: Cleanup Suggestions with their total, the Changes toggle and
// the keyboard hint. The coach mark of the tools step points at it.

#include <QWidget>

class QPushButton;

namespace tarvenik {

class AppModel;
class ElidedLabel;

class ToolStrip : public QWidget {
    Q_OBJECT
public:
    explicit ToolStrip(AppModel& model, QWidget* parent = nullptr);

    // "Cleanup Suggestions", with " · " and the total when it is at least one byte.
    static QString cleanupTitle(std::int64_t total);

    QPushButton* cleanupButton() const { return cleanup_; }
    QPushButton* changesToggle() const { return changes_; }
    ElidedLabel* hintLabel() const { return hint_; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void refreshIcons();
    // Shows the keyboard hint only where a few of its words fit.
    void fitHint();

    AppModel& model_;
    QPushButton* cleanup_ = nullptr;
    QPushButton* changes_ = nullptr;
    ElidedLabel* hint_ = nullptr;
};

} // namespace tarvenik
