#include "Tarvenik/Views/Explorer/NodeMenu.h"

#include "Tarvenik/AppModel.h"

#include <QMenu>

namespace tarvenik::NodeMenu {

// No items until the menu is built.
QMenu* build(AppModel&, FileNode* node, QWidget*) {
    (void)node;
    return nullptr;
}

} // namespace tarvenik::NodeMenu
