/*
 * Turns a node and the model's current state into the values a row shows: texts, flags, share, hue
 * and control state. make() takes a snapshot, and tint(), barColour() and accessibleText() work
 * from that alone, so a row must be made again after the model changes. The tooltips and
 * relativeFolder() stand apart and read the node or model directly.
 */
#include "Tarvenik/Views/Explorer/RowContent.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/FolderGuideWording.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Presentation/Palette.h"
#include "Tarvenik/Views/Explorer/PendingDeletionTag.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QStringList>
#include <QTextDocument>

#include "TarvenikCore/Platform/Unicode.h"

namespace tarvenik {

// The node must not be null. Row flags compare node pointers, so they hold for this very node and
// not for another with the same path.
RowContent RowContent::make(const AppModel& model, const FileNode* node, std::int64_t parentSize) {
    RowContent row;
    row.isHidden = node->kind() == FileNode::Kind::hidden;
    row.name = row.isHidden ? hiddenSpaceName() : QString::fromStdString(unicode::displayText(node->name()));
    row.isCollected = model.isCollected(node);
    row.isPointed = model.hovered() == node;
    row.isSelected = model.selected() == node;
    row.isCurrent = model.current() == node;
    row.isUnreadable = node->isUnreadable();
    row.canDrillDown = node->canDrillDown();
    row.isEmpty = node->size() == 0 && !row.isHidden;
    row.sizeText = ByteCount::format(node->size());
    row.percentText = Format::percent(node->size(), parentSize);
    row.delta = model.deltaLabel(node);
    // A node of 50 bytes in a parent of 200 has share 0.25; a parent size of zero gives 0 instead
    // of a division by zero.
    row.share = parentSize > 0 ? static_cast<double>(node->size()) / static_cast<double>(parentSize) : 0.0;
    const auto& hues = model.hueByNode();
    if (auto it = hues.find(node); it != hues.end())
        row.hue = it->second;
    row.control = DeleteListButton::state(model, node);
    return row;
}

RowContent RowContent::makeTree(const AppModel& model, const FileNode* node) {
    // The root is measured against itself, so its share is 1, or 0 when it is empty.
    return make(model, node, node->parent() ? node->parent()->size() : node->size());
}

QString RowContent::hiddenSpaceName() {
    return tr("Hidden Space");
}

QString RowContent::hiddenSpaceHelp() {
    return tr("Space the volume reports as used but the scan can’t see (system data, snapshots, folders "
              "without permission, and so on).");
}

QString RowContent::pathHelp(const FileNode* node) {
    if (node->kind() == FileNode::Kind::hidden)
        return hiddenSpaceHelp();
    return QString::fromStdString(unicode::displayText(node->path()));
}

QString RowContent::listHelp(const AppModel& model, const FileNode* node) {
    if (node->kind() == FileNode::Kind::hidden)
        return hiddenSpaceHelp();
    const std::optional<FolderGuideEntry>& entry = model.guide(node);
    if (!entry)
        return pathHelp(node);
    // The title may carry an application name from this machine: built here, never a key.
    return guideTitle(*entry) + QLatin1Char('\n') + guideDetail(*entry) + QStringLiteral("\n\n") +
           pathHelp(node);
}

// Order matters: a row both selected and pointed at takes the selected tint. The open folder's row
// counts as selected only if currentCounts is set.
RowContent::Tint RowContent::tint(bool isHovering, bool currentCounts) const {
    if (isSelected || (currentCounts && isCurrent))
        return Tint::selected;
    if (isPointed)
        return Tint::pointed;
    if (isHovering)
        return Tint::rowHover;
    return Tint::none;
}

QColor RowContent::tintColour(Tint tint, double selectedOpacity, const QPalette& palette) {
    switch (tint) {
    case Tint::selected:
        return Theme::withOpacity(Theme::accent(palette), selectedOpacity);
    case Tint::pointed:
        return Theme::withOpacity(Theme::accent(palette), 0.12);
    case Tint::rowHover:
        return Theme::withOpacity(Theme::primaryLabel(palette), 0.05);
    case Tint::none:
        break;
    }
    return Qt::transparent;
}

QColor RowContent::barColour(const FileNode* node, const QPalette& palette) const {
    // The optional is tested, not its value, so a hue of 0 still gives a colour.
    if (hue)
        return Palette::color(node, *hue, 1);
    return Theme::withOpacity(Theme::secondaryLabel(palette), 0.4);
}

// The order is fixed, and what the row does not show is left out: with no badge, share or state it
// reads only the name and the size.
QString RowContent::accessibleText(bool withShare) const {
    QStringList parts{name, sizeText};
    // The change badge as the row draws it ("New", "+15.6 MB").
    if (delta.isShown())
        parts << delta.text();
    if (withShare)
        parts << percentText;
    if (isCollected)
        parts << PendingDeletionTag::text();
    if (isUnreadable)
        parts << tr("Unreadable");
    return parts.join(QStringLiteral(", "));
}

QString relativeFolder(const FileNode* node, const FileNode* scope, std::string_view home) {
    // A node without a parent uses its own path as its folder.
    const std::string parent = node->parent() ? node->parent()->path() : node->path();
    const std::string scopePath = scope->path();
    if (parent == scopePath)
        return QString::fromStdString(unicode::displayText(scope->name()));
    // The closing slash keeps siblings apart: for scope "/data/media", the folder
    // "/data/media/films" reads "films", while "/data/media2" is outside. A root scope "/" already
    // ends in one, and a second would match nothing.
    const std::string prefix = scopePath.ends_with('/') ? scopePath : scopePath + "/";
    if (parent.starts_with(prefix))
        return QString::fromStdString(unicode::displayText(std::string_view(parent).substr(prefix.size())));
    return Format::shortPath(parent, home);
}

} // namespace tarvenik
