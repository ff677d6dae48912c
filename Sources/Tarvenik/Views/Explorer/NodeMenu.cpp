/*
 * Builds the context menu of one tree node and the clipboard data for its path. The entries depend
 * on the node's state when the menu is built, but their handlers run later, so they capture a copy
 * of the path and not the node pointer. Handlers that need the node look it up again and do
 * nothing if it is gone, while those that hand the item to the desktop or the preview work from
 * the path itself. The Delete List entry takes one of three forms: remove, disabled with a reason,
 * or add.
 */
#include "Tarvenik/Views/Explorer/NodeMenu.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Platform/Workspace.h"
#include "Tarvenik/Views/Explorer/RowContent.h"
#include "Tarvenik/Views/Kit/NodeDrag.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/PlainToolTip.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Wording.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include <algorithm>

namespace tarvenik::NodeMenu {

namespace {

// The actions re-find their node by its path bytes in the tree that is open when they run, so
// a menu that outlives its tree acts on nothing.
struct Target {
    AppModel* model;
    // Raw bytes as the file system has them, so a name that is not valid UTF-8 can still be found.
    std::string path;
    FileNode* node() const {
        FileNode* root = model->root();
        return root ? root->descendant(path) : nullptr;
    }
};

} // namespace

// The caller, or whatever it passes the result to, owns the returned data; the clipboard takes
// ownership in Copy Path below.
QMimeData* pathMimeData(const FileNode* node) {
    const std::string path = node->path();
    auto* data = new QMimeData;
    if (unicode::isValidUtf8(path))
        data->setText(QString::fromStdString(path));
    else
        // Bytes that are not UTF-8 go as they are, never through a display string.
        data->setData(QStringLiteral("text/plain"), QByteArray::fromStdString(path));
    // The raw path also goes under the program's own type, whatever its encoding, so a reader of
    // that type need not tell the two text forms apart.
    data->setData(QString::fromLatin1(nodePathMimeType), QByteArray::fromStdString(path));
    return data;
}

QMenu* build(AppModel& model, FileNode* node, QWidget* parent) {
    // Callers must be ready for a null menu.
    if (!node || node->kind() == FileNode::Kind::hidden)
        return nullptr;
    auto* menu = new QMenu(parent);
    // The menu deletes itself once closed, so a caller must not keep the pointer beyond that. The
    // connections below use the menu as their context and end with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    // Captured by value in each handler; the model is held by pointer and has to outlive the menu.
    const Target target{&model, node->path()};
    // Read now because Quick Look and Open need it later without looking up the node.
    const bool isDirectory = node->kind() == FileNode::Kind::directory;

    if (node->canDrillDown())
        QObject::connect(menu->addAction(QCoreApplication::translate("NodeMenu", "Explore")),
                         &QAction::triggered, menu, [target] {
                             if (FileNode* n = target.node())
                                 target.model->focus(n, true);
                         });
    QObject::connect(
        menu->addAction(QCoreApplication::translate("NodeMenu", "Quick Look")), &QAction::triggered, menu,
        [target, isDirectory] { target.model->setQuickLookURL(localFileUrl(target.path, isDirectory)); });
    QObject::connect(menu->addAction(linuxWording(QCoreApplication::translate("NodeMenu", "Show in Finder"))),
                     &QAction::triggered, menu,
                     [target] { target.model->services().workspace->reveal(target.path); });
    QObject::connect(
        menu->addAction(QCoreApplication::translate("NodeMenu", "Open")), &QAction::triggered, menu,
        [target, isDirectory] { target.model->services().workspace->open(target.path, isDirectory); });
    QObject::connect(menu->addAction(QCoreApplication::translate("NodeMenu", "Copy Path")),
                     &QAction::triggered, menu, [target] {
                         if (FileNode* n = target.node())
                             QApplication::clipboard()->setMimeData(pathMimeData(n));
                     });
    menu->addSeparator();

    const auto& list = model.collector();
    // True only for a node that is itself on the list. One that merely lies inside a listed folder
    // fails this test and is left to the block reason below.
    const bool isEntry = std::find(list.begin(), list.end(), node) != list.end();
    if (isEntry) {
        QObject::connect(menu->addAction(QCoreApplication::translate("NodeMenu", "Remove from Delete List")),
                         &QAction::triggered, menu, [target] {
                             if (FileNode* n = target.node())
                                 target.model->removeFromCollector(n);
                         });
    } else if (std::optional<QString> reason = model.collectBlockReason(node)) {
        // Inside a listed folder, the scan's root, or protected: shown, but off, with the reason.
        QAction* item = menu->addAction(
            model.isProtected(node) && !model.isCollected(node)
                ? QCoreApplication::translate("NodeMenu", "Add to Delete List — System folder, protected")
                : QCoreApplication::translate("NodeMenu", "Add to Delete List"));
        // A disabled action never triggers, so no handler is connected; the tooltip shows because
        // the menu has tooltips switched on above.
        item->setEnabled(false);
        item->setToolTip(plainToolTip(*reason));
    } else {
        QAction* item = menu->addAction(Symbols::icon("trash", 16, Theme::secondaryLabel(menu->palette())),
                                        QCoreApplication::translate("NodeMenu", "Add to Delete List"));
        QObject::connect(item, &QAction::triggered, menu, [target] {
            if (FileNode* n = target.node())
                target.model->addToCollector(n, true);
        });
    }
    return menu;
}

} // namespace tarvenik::NodeMenu
