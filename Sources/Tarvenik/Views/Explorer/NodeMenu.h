#pragma once

// The context menu of one node, shared by the ring chart, the list, tree and search rows and
// the Delete List chips.

class QMenu;
class QMimeData;
class QWidget;

namespace tarvenik {

class AppModel;
class FileNode;

namespace NodeMenu {
// A new menu for `node` (owned by `parent`, deleted when it closes); none for no node and for
// the hidden-space node. Its actions act on the node by its path in the open tree.
QMenu* build(AppModel& model, FileNode* node, QWidget* parent);
// What "Copy Path" puts on the clipboard: the absolute path as plain text (its bytes when
// they are not UTF-8), plus the raw bytes under the program's own type.
QMimeData* pathMimeData(const FileNode* node);
} // namespace NodeMenu

} // namespace tarvenik
