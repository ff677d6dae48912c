#pragma once

// One suggested item in an expanded card: check box, icon, name and short path, size. A click
// anywhere on it flips the pick; its menu shows the item in the file manager.

#include "Tarvenik/Views/Cleanup/ClickableRow.h"

namespace tarvenik {

class AppModel;
class CheckBox;
class FileNode;

class ItemRow : public ClickableRow {
    Q_OBJECT
public:
    ItemRow(AppModel& model, FileNode* node, QWidget* parent = nullptr);

    const FileNode* node() const { return node_; }
    CheckBox* checkBox() const { return checkBox_; }
    void setOn(bool on);

signals:
    void toggled();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AppModel& model_;
    // A node of the suggestions shown; the card that owns this row goes when they change.
    FileNode* node_;
    CheckBox* checkBox_ = nullptr;
};

} // namespace tarvenik
