#pragma once

// Lets the user pick folders (several at once) in a modal dialog. The real one, a QFileDialog
// with the confirm button "Add" and the message "Choose folders you want to check regularly",
// comes with the screens.

#include <QList>
#include <QUrl>

namespace tarvenik {

// Interface of the folder picker.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    // The chosen folders' file URLs; empty when the user cancelled or chose nothing.
    virtual QList<QUrl> pickFolders() = 0;
};

// Stands in where no dialog can be shown: the user always cancels.
class NoFolderPicker final : public FolderPicker {
public:
    QList<QUrl> pickFolders() override { return {}; }
};

} // namespace tarvenik
