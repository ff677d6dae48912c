#pragma once

// What the results screen says through its live status when what it shows changes and no focus
// or selection event tells it: the folder now shown while the keyboard is on rows with none of
// them selected (a folder opened from the list, the screen appearing, the search ended), a
// change of the Delete List, the notice of a move to the Trash, a put-back, a folder of the tree
// opened or closed, the preview coming or going, and what a search found (once the typing
// pauses). It watches the model, so every route to a change (a key, a menu, a button) is heard,
// and it speaks once per turn of the event loop: what one action changes in several steps is said
// once.

#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/Outline.h"
#include "TarvenikCore/Platform/Uuid.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QWidget;

namespace tarvenik {

class AppModel;
class LiveStatus;

class ResultsAnnouncer final : public QObject {
    Q_OBJECT
public:
    // `screen` holds the status (an element without size that only screen readers meet).
    ResultsAnnouncer(AppModel& model, QWidget* screen);

    LiveStatus* status() const { return status_; }

    // "node_modules, 12 items".
    static QString folderText(const FileNode& folder);
    // "Added node_modules to the Delete List, 3 items, 5.3 MB" for the list after the change.
    static QString addedText(const FileNode& node, const std::vector<FileNode*>& list);
    static QString removedText(const FileNode& node, const std::vector<FileNode*>& list);
    // "expanded, 12 items", "collapsed".
    static QString expandedText(const FileNode& folder);
    static QString collapsedText();
    // "Put back 3 items (5.3 MB) from the Trash."
    static QString putBackText(std::int64_t items, std::int64_t bytes);

private:
    void schedule();
    void speak();
    // The folder shown, when the keyboard is on the screen or its rows and no row of them is
    // selected (a selected row is told by its own focus).
    std::optional<QString> folderToSay() const;
    std::optional<QString> listChange();
    std::optional<QString> expansionChange();
    std::optional<QString> previewChange();
    std::optional<QString> searchCount();
    void rememberList();
    void rememberExpansion();
    void trashChanged();

    AppModel& model_;
    QPointer<QWidget> screen_;
    LiveStatus* status_ = nullptr;
    QTimer* countPause_ = nullptr;
    bool scheduled_ = false;

    // What changed since the last time it spoke.
    bool folderChanged_ = false;
    bool listChanged_ = false;
    bool expansionChanged_ = false;
    bool treeChanged_ = false;
    bool previewChanged_ = false;
    bool previewOpen_ = false;
    bool searchFinished_ = false;
    std::optional<QString> trashMessage_;
    bool putBack_ = false;
    bool putBackFailed_ = false;

    // The state it last spoke about. Nodes are kept with their tree, which keeps them alive.
    std::shared_ptr<FileTree> tree_;
    std::vector<const FileNode*> listed_;
    Outline::ExpandedSet expanded_;
    bool treeShown_ = false;
    std::optional<Uuid> batch_;
    std::int64_t batchItems_ = 0;
    std::int64_t batchBytes_ = 0;
    bool batchTold_ = false;
    // The folder last said and where the keyboard was (compared only).
    struct FolderSaid {
        const FileNode* folder = nullptr;
        const QWidget* keyboard = nullptr;
        bool operator==(const FolderSaid&) const = default;
    };
    std::optional<FolderSaid> folderSaid_;
    // What was said last of the search in a folder (compared only).
    struct CountSaid {
        const FileNode* scope = nullptr;
        QString text;
        bool operator==(const CountSaid&) const = default;
    };
    std::optional<CountSaid> countSaid_;
};

} // namespace tarvenik
