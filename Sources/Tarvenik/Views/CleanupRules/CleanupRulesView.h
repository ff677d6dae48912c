#pragma once

// The list of the user's cleanup rules in their priority order: switch, edit, reorder by drag
// and delete, each straight through the model; adding and editing open the rule editor. Hosts:
// the settings window's "Cleanup Rules" tab and the rules sheet of the suggestions sheet. It
// adds no inset of its own.

// Qt before the core: moc cannot read the standard library's <compare> on its own.
#include <QPointer>
#include <QWidget>

#include "TarvenikCore/CleanupRules.h"

#include <cstddef>
#include <set>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tarvenik {

class AppModel;
class RuleEditor;
class RuleListWidget;
class RuleRow;

class CleanupRulesView : public QWidget {
    Q_OBJECT
public:
    explicit CleanupRulesView(AppModel& model, QWidget* parent = nullptr);

    RuleListWidget* list() const { return list_; }
    QWidget* placeholder() const { return placeholder_; }
    QLabel* hint() const { return hint_; }
    QPushButton* addButton() const { return add_; }
    // The row of the rule at `index` in the list.
    RuleRow* row(int index) const;
    // The open editor, if any.
    RuleEditor* editor() const;
    // Every stop of Tab in reading order: each row's switch, "Edit…" and trash button, then
    // "Add Rule…".
    std::vector<QWidget*> focusChain() const;

    // A finished drag: positions before the move, as the list reports them.
    void moveRules(const std::set<std::size_t>& offsets, std::size_t destination);
    // The row at `index` one place up (-1) or down (1), as from the keyboard.
    void moveRow(int index, int direction);
    void addRule();
    void editRule(const CleanupRule& rule);

private:
    void rebuild();
    void openEditor(const CleanupRule& rule, bool isNew);

    AppModel& model_;
    QStackedWidget* stack_ = nullptr;
    QWidget* placeholder_ = nullptr;
    RuleListWidget* list_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* add_ = nullptr;
    QPointer<RuleEditor> editor_;
};

} // namespace tarvenik
