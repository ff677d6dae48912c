/*
 * Sets up Qt's widget-based file dialog for folders and reports the choice through a callback.
 * DialogFolderPicker goes through the static open, which builds the dialog, shows it without
 * blocking and leaves its deletion to the close.
 */
#include "Tarvenik/Views/Kit/FolderDialog.h"

#include "Tarvenik/Views/Kit/Text/ScreenFit.h"

#include <QAbstractItemView>
#include <QDir>
#include <QListView>
#include <QTreeView>

namespace tarvenik {

FolderDialog::FolderDialog(QWidget* parent, const Options& options) : QFileDialog(parent) {
    // Qt's own dialog: the desktop's portal dialogs cannot choose several folders.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowModality(Qt::WindowModal);
    setDirectory(options.directory.isEmpty() ? QDir::homePath() : options.directory);
    if (!options.acceptLabel.isEmpty())
        setLabelText(QFileDialog::Accept, options.acceptLabel);
    if (!options.message.isEmpty())
        setWindowTitle(options.message);
    if (options.several) {
        // The views are found by the object names Qt gives them inside its own dialog, so this
        // depends on the native dialog being off. A view that is not found is skipped.
        for (QAbstractItemView* view :
             {static_cast<QAbstractItemView*>(findChild<QListView*>(QStringLiteral("listView"))),
              static_cast<QAbstractItemView*>(findChild<QTreeView*>(QStringLiteral("treeView")))})
            if (view)
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
}

FolderDialog::Options FolderDialog::savedFolderOptions() {
    // The empty directory makes the constructor start in the home folder.
    return Options{true, tr("Add"), tr("Choose folders you want to check regularly"), {}};
}

FolderDialog* FolderDialog::open(QWidget* parent, const Options& options, FolderPicker::Done done) {
    auto* dialog = new FolderDialog(parent, options);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ScreenFit::keepInside(*dialog);
    // Both outcomes arrive here: a cancel leaves the list empty, and `done` still runs. URLs that
    // are not local files are dropped, so an accepted dialog can also give an empty list.
    connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        QList<QUrl> folders;
        if (result == QDialog::Accepted)
            for (const QUrl& url : dialog->selectedUrls())
                if (url.isLocalFile())
                    folders << url;
        done(folders);
    });
    // Qualified because the static open of this class hides the inherited one.
    dialog->QFileDialog::open();
    return dialog;
}

void DialogFolderPicker::pickFolders(Done done) {
    FolderDialog::open(parent_ ? parent_() : nullptr, FolderDialog::savedFolderOptions(), std::move(done));
}

} // namespace tarvenik
