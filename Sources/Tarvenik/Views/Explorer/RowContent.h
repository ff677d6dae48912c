#pragma once

// What a sidebar row shows, read from the model each time the row is drawn: texts, markers,
// share and tint. Pure: no painting, tested directly.

#include "Tarvenik/Presentation/DeltaLabel.h"
#include "Tarvenik/Views/Explorer/DeleteListButton.h"

#include <QColor>
#include <QCoreApplication>
#include <QPalette>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvenik {

class AppModel;
class FileNode;

struct RowContent {
    Q_DECLARE_TR_FUNCTIONS(RowContent)
public:
    enum class Tint { none, rowHover, pointed, selected };

    QString name; // "Hidden Space" for the hidden-space node, else the name verbatim
    bool isHidden = false;
    bool isCollected = false; // the node or an ancestor is listed
    bool isPointed = false;   // the model's hovered
    bool isSelected = false;
    bool isCurrent = false;
    bool isUnreadable = false;
    bool canDrillDown = false;
    bool isEmpty = false; // 0 bytes and not the hidden-space node
    QString sizeText;
    QString percentText;
    DeltaLabel delta;
    double share = 0; // of the parent size; 0 without one
    std::optional<double> hue;
    DeleteListButton::State control;

    // A child of the open folder (list row) or a tree row, against `parentSize`.
    static RowContent make(const AppModel& model, const FileNode* node, std::int64_t parentSize);
    // A tree row: against its parent's size (its own at the root).
    static RowContent makeTree(const AppModel& model, const FileNode* node);

    static QString hiddenSpaceName();
    static QString hiddenSpaceHelp();
    // The row's path tooltip: the hidden-space text, else the absolute path.
    static QString pathHelp(const FileNode* node);
    // The list row's tooltip: the guide entry's title, a line break and its detail, then the
    // path; the path alone without an entry.
    static QString listHelp(const AppModel& model, const FileNode* node);

    // The tint, first match wins; `selectedTint` is 0.24 in the list and 0.22 in the tree
    // (where the open folder's row takes it too).
    Tint tint(bool isHovering, bool currentCounts) const;
    static QColor tintColour(Tint tint, double selectedOpacity, const QPalette& palette);
    bool controlActive(bool isHovering) const { return isHovering || isPointed || isSelected; }
    // The share bar's fill: the branch colour at depth 1, grey without a hue.
    QColor barColour(const FileNode* node, const QPalette& palette) const;
    // What a screen reader reads for the row: the name, the size, the change badge, the share
    // (when the row shows one) and the states the row shows, as the tag and the lock read.
    QString accessibleText(bool withShare) const;
};

// The folder text of a search result: the scope's name directly inside it, the path below it
// otherwise, the short path outside it. Raw bytes in, display text out.
QString relativeFolder(const FileNode* node, const FileNode* scope, std::string_view home);

} // namespace tarvenik
