#pragma once

// Lets the user pick folders (several at once) in a window-modal dialog that opens without a
// nested event loop: the answer comes later, in a callback. The real one, a QFileDialog with
// the confirm button "Add" and the message "Choose folders you want to check regularly", lives
// with the screens and is injected.

#include <QList>
#include <QUrl>

#include <functional>

namespace tarvenik {

// Interface of the folder picker.
class FolderPicker {
public:
    using Done = std::function<void(const QList<QUrl>& folders)>;
    virtual ~FolderPicker() = default;
    // Opens the picker and returns at once; `done` is called once, on the main thread, with the
    // chosen folders' file URLs, or with none when the user cancelled.
    virtual void pickFolders(Done done) = 0;
};

// Stands in where no dialog can be shown: the user always cancels.
class NoFolderPicker final : public FolderPicker {
public:
    void pickFolders(Done done) override { done({}); }
};

} // namespace tarvenik
