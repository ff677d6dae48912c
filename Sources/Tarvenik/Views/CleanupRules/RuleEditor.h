#pragma once

// The sheet that adds or changes one cleanup rule. It edits its own copy; only the confirm
// button hands the rule to the model. Its footer counts what the rule finds in the open scan,
// a quarter of a second after the last change, and drops every count but the latest.

// Qt before the core: moc cannot read the standard library's <compare> on its own.
#include <QDialog>
#include <QTimer>

#include "TarvenikCore/CleanupRules.h"

#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tarvenik {

class AppModel;

class RuleEditor : public QDialog {
    Q_OBJECT
public:
    struct Preview {
        std::int64_t count = 0;
        std::int64_t bytes = 0;
    };

    RuleEditor(AppModel& model, const CleanupRule& rule, bool isNew, QWidget* parent = nullptr);

    const CleanupRule& rule() const { return rule_; }
    const std::optional<Preview>& preview() const { return preview_; }
    bool isCounting() const { return isCounting_; }
    // The status text shown now (empty while the progress indicator shows).
    QString statusText() const;
    bool isCountScheduled() const { return timer_.isActive(); }
    // Ends the wait at once (tests): the scheduled count starts now.
    void flushScheduledCount();

    // Field writes, as the form makes them.
    void setMegabytesText(const QString& text);
    void setDaysText(const QString& text);
    // Opens the folder chooser at the rule's folder limit (else the home folder).
    void chooseFolder();
    // Takes a folder picked in the chooser (the home maps to "~").
    void chooseFolderPath(const QString& path);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* patternField() const { return pattern_; }
    QLineEdit* folderField() const { return folder_; }
    QLineEdit* sizeField() const { return size_; }
    QLineEdit* daysField() const { return days_; }
    QComboBox* targetField() const { return target_; }
    QPushButton* confirmButton() const { return confirm_; }

    void confirm();

private:
    QWidget* makeForm();
    QWidget* makeFooter();
    // The rule changed, or the scan under it: wait, then count again.
    void scheduleCount();
    void startCount();
    void takeCount(qint64 generation, qint64 count, qint64 bytes);
    void refreshStatus();
    // Fields showing the rule's numbers again (after an entry was clamped or refused).
    void showNumbers();

    AppModel& model_;
    CleanupRule rule_;
    bool isNew_;
    std::optional<Preview> preview_;
    bool isCounting_ = false;
    qint64 pendingGeneration_ = 0; // the count whose result is awaited; 0: none
    QTimer timer_;

    QLineEdit* name_ = nullptr;
    QLineEdit* pattern_ = nullptr;
    QComboBox* target_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLineEdit* size_ = nullptr;
    QLineEdit* days_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* spinner_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

} // namespace tarvenik
