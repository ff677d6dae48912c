#pragma once

// Qt's own file dialog for choosing folders, opened window-modal with open(): several folders
// at once (extended selection in its list and detail views) or a single one. The answer comes
// in a callback after the dialog closes, once: the chosen folders, or none on cancel.

#include "Tarvenik/Platform/FolderPicker.h"

#include <QFileDialog>

#include <functional>

namespace tarvenik {

class FolderDialog : public QFileDialog {
    Q_OBJECT
public:
    struct Options {
        bool several = true;
        QString acceptLabel; // the confirm button
        QString message;     // shown as the window title
        QString directory;   // where it starts; the home folder when empty
    };

    FolderDialog(QWidget* parent, const Options& options);

    // Opens a dialog over `parent` and returns it; `done` runs when it closes.
    static FolderDialog* open(QWidget* parent, const Options& options, FolderPicker::Done done);
    // The options of the saved folders' picker: several, "Add", "Choose folders you want to
    // check regularly".
    static Options savedFolderOptions();
};

// The model's folder picker: a FolderDialog over the window `parent()` gives (none: a window
// of its own).
class DialogFolderPicker final : public FolderPicker {
public:
    explicit DialogFolderPicker(std::function<QWidget*()> parent = {}) : parent_(std::move(parent)) {}
    void setParentProvider(std::function<QWidget*()> parent) { parent_ = std::move(parent); }
    void pickFolders(Done done) override;

private:
    std::function<QWidget*()> parent_;
};

} // namespace tarvenik
