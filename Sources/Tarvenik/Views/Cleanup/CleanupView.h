#pragma once

// The cleanup suggestions sheet, presented by the results screen while the model's
// isShowingCleanup is set: one card per suggested category, picks of single items or whole
// categories, the size of what is picked, and one hand-over of the picks to the Delete List.
// Closing it, whichever way, clears isShowingCleanup.

#include "Tarvenik/Views/Cleanup/CleanupSelection.h"

#include <QDialog>
#include <QPointer>

#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tarvenik {

class AppModel;
class CategoryCard;

class CleanupView : public QDialog {
    Q_OBJECT
public:
    explicit CleanupView(AppModel& model, QWidget* parent = nullptr);
    ~CleanupView() override;

    const CleanupSelection& selection() const { return selection_; }
    const std::vector<CategoryCard*>& cards() const { return cards_; }
    CategoryCard* card(const std::string& id) const;
    QWidget* placeholder() const { return placeholder_; }
    QLabel* summaryLabel() const { return summary_; }
    QPushButton* rulesButton() const { return rules_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* addButton() const { return add_; }
    // The rules sheet while it is open.
    QDialog* rulesSheet() const { return rulesSheet_; }

    // Every stop of Tab in reading order: the cards' check boxes, headers and open rows, then
    // the bottom bar's buttons.
    std::vector<QWidget*> focusChain() const;
    QScrollArea* scrollArea() const { return scroll_; }

    // The picked nodes now, in card and row order.
    std::vector<FileNode*> selectedNodes() const;
    void addToDeleteList();
    void showRules();

private:
    QWidget* makeHeader();
    QWidget* makeBottomBar();
    // The model's suggestions changed: new cards, the same picks and expansions.
    void rebuildCards();
    void refreshSelection();
    void updateTabOrder();

    AppModel& model_;
    CleanupSelection selection_;
    // The categories the cards show (a copy: the model replaces its own on every change).
    std::vector<CleanupCategory> categories_;
    std::vector<CategoryCard*> cards_;
    QStackedWidget* content_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* cardsHost_ = nullptr;
    QVBoxLayout* cardsLayout_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* rules_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* add_ = nullptr;
    QPointer<QDialog> rulesSheet_;
};

} // namespace tarvenik
