#pragma once

// The context menu of one node, shared by the ring chart, the list, tree and search rows and
// the Delete List chips.

class QMenu;
class QWidget;

namespace tarvenik {

class AppModel;
class FileNode;

namespace NodeMenu {
// A new menu for `node` (owned by `parent`); none for no node and for the hidden-space node.
QMenu* build(AppModel& model, FileNode* node, QWidget* parent);
} // namespace NodeMenu

} // namespace tarvenik
