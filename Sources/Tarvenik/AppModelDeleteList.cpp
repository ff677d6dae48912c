// The Delete List: what may go on it and why not, adding (a folder replaces its listed
// descendants), the cleanup's picks, removing and clearing.

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/TrashReason.h"
#include "Tarvenik/Wording.h"

#include "TarvenikCore/Platform/Unicode.h"
#include "TarvenikCore/SystemFolders.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace tarvenik {
namespace {

QString displayName(std::string_view rawName) {
    return QString::fromStdString(unicode::displayText(rawName));
}

// The block reason of a protection kind (the platform's wording of the system folders).
QString protectionText(SystemFolders::Protection protection) {
    switch (protection) {
    case SystemFolders::Protection::systemArea:
        return linuxWording(QCoreApplication::translate(
            "tarvenik::AppModel", "Part of macOS. Deleting it can stop your Mac from working."));
    case SystemFolders::Protection::containsSystemArea:
        return linuxWording(QCoreApplication::translate(
            "tarvenik::AppModel",
            "Contains folders macOS needs, so it can’t go as a whole. You can add the items inside it."));
    case SystemFolders::Protection::structural:
        return linuxWording(QCoreApplication::translate(
            "tarvenik::AppModel", "A standard folder macOS expects to exist. The folder "
                                  "stays, but you can add the items inside it."));
    }
    return {};
}

} // namespace

// ---- What may go on the list ----------------------------------------------------------------

bool AppModel::isCollected(const FileNode* node) const {
    if (!node)
        return false;
    return std::any_of(collector_.begin(), collector_.end(),
                       [node](const FileNode* entry) { return entry == node || entry->isAncestorOf(node); });
}

std::optional<QString> AppModel::collectBlockReason(const FileNode* node) const {
    if (!node)
        return std::nullopt;
    if (node->isSynthetic())
        return tr("This is space the disk reports as used but the scan can’t see, so there is nothing to "
                  "delete here.");
    if (root_ && node == root_)
        return tr("This is the scanned folder itself. Add the items inside it instead.");
    for (const FileNode* entry : collector_)
        if (entry->isAncestorOf(node))
            return tr("Already on the way out: “%1”, which contains it, is in the Delete List.")
                .arg(displayName(entry->name()));
    // What the Trash refuses whatever the setting says.
    const std::string path = node->path();
    if (TrashFailure refusal = trashLimits_.refusal(path); refusal != TrashFailure::none)
        return trashReason(refusal, {});
    if (services_.settings->boolValue(SettingsKey::allowSystemFolderDeletion))
        return std::nullopt;
    if (std::optional<SystemFolders::Protection> reason = protection(path, trashLimits_))
        return protectionText(*reason) + QLatin1Char('\n') +
               tr("To change this: Settings › General › Allow deleting system folders.");
    return std::nullopt;
}

// ---- Changing the list ----------------------------------------------------------------------

void AppModel::addToCollector(FileNode* node, bool explain) {
    // Silent refusals: the hidden space, the scanned folder, what is listed already, and a node
    // that is not part of the tree shown (a stale search result after a move to the Trash).
    if (!node || node->isSynthetic() || !root_ || node == root_ || node->topmostAncestor() != root_ ||
        isCollected(node))
        return;
    if (TrashFailure refusal = trashLimits_.refusal(node->path()); refusal != TrashFailure::none) {
        if (explain)
            setAlertMessage(tr("“%1” can’t go to the Trash.").arg(displayName(node->name())) +
                            QStringLiteral("\n\n") + trashReason(refusal, {}));
        return;
    }
    if (isProtected(node)) {
        if (explain)
            setAlertMessage(tr("“%1” is a system folder, so Tarvenik won’t delete it. You can change this in "
                               "Settings › General › Allow deleting system folders.")
                                .arg(displayName(node->name())));
        return;
    }
    // A folder replaces its listed descendants; the list keeps the order of adding.
    std::vector<FileNode*> list = collector_;
    std::erase_if(list, [node](const FileNode* entry) { return node->isAncestorOf(entry); });
    list.push_back(node);
    {
        AnimationScope animated(*this, ChangeAnimation::spring(0.3, 1.0));
        setCollector(std::move(list));
    }
    ++collectorAdds_;
    notify(&AppModel::collectorAddsChanged);
}

void AppModel::addToCollector(const std::vector<FileNode*>& nodes) {
    for (FileNode* node : nodes)
        addToCollector(node, false);
}

void AppModel::addCleanupPicks(const std::vector<FileNode*>& nodes) {
    QStringList refused;
    for (FileNode* node : nodes) {
        if (!node || !root_ || node->topmostAncestor() != root_ || isCollected(node))
            continue;
        if (trashLimits_.refusal(node->path()) != TrashFailure::none || isProtected(node)) {
            if (std::optional<QString> reason = collectBlockReason(node))
                refused << failureLine(node->name(), *reason);
            continue;
        }
        addToCollector(node, false);
    }
    if (!refused.isEmpty())
        setAlertMessage(refused.join(QLatin1Char('\n')));
}

void AppModel::removeFromCollector(FileNode* node) {
    std::vector<FileNode*> list = collector_;
    std::erase(list, node);
    AnimationScope animated(*this, ChangeAnimation::spring(0.3, 1.0));
    setCollector(std::move(list));
}

void AppModel::clearCollector() {
    AnimationScope animated(*this, ChangeAnimation::standard());
    setCollector({});
}

} // namespace tarvenik
