/*
 * Packs a node's path into drag data and reads a path back from a drop.
 */
#include "Tarvenik/Views/Kit/NodeDrag.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

namespace tarvenik {

QMimeData* mimeDataForNode(const FileNode* node) {
    // Callers must expect null here; otherwise they receive a new object without a parent.
    if (!node || node->kind() == FileNode::Kind::hidden)
        return nullptr;
    const std::string path = node->path();
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(unicode::toValidUtf8(path)));
    data->setData(QString::fromLatin1(nodePathMimeType), QByteArray::fromStdString(path));
    return data;
}

std::optional<std::string> droppedNodePath(const QMimeData* data) {
    if (!data)
        return std::nullopt;
    // Asked first because making the text valid UTF-8 may have changed the path; these bytes are
    // exact.
    if (data->hasFormat(QString::fromLatin1(nodePathMimeType)))
        return data->data(QString::fromLatin1(nodePathMimeType)).toStdString();
    if (data->hasText())
        return data->text().toStdString();
    return std::nullopt;
}

} // namespace tarvenik
