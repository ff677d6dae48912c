#pragma once

// The list/tree switch beside the search field, bound to the model's sidebar mode and off while
// a search is active.

#include <QWidget>

class QToolButton;

namespace tarvenik {

class AppModel;

class SidebarModePicker final : public QWidget {
    Q_OBJECT
public:
    explicit SidebarModePicker(AppModel& model, QWidget* parent = nullptr);

    QToolButton* listButton() const { return list_; }
    QToolButton* treeButton() const { return tree_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    QToolButton* list_;
    QToolButton* tree_;
};

} // namespace tarvenik
