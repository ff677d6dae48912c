#pragma once

// Icons of nodes: the desktop theme's icon of the file type, else a symbol. Main thread.

#include "TarvenikCore/FileNode.h"

#include <QHash>
#include <QIcon>
#include <QString>

namespace tarvenik {

// Icons of nodes, fetched once per key and kept for the life of the process.
class IconCache {
public:
    IconCache() = delete;
    static QIcon icon(const FileNode* node);
    // The key a node's icon is cached under; empty for the hidden-space node (never cached).
    static QString key(const FileNode* node);
    static bool isCached(const QString& key);
    static int cachedCount();

private:
    static QHash<QString, QIcon>& byKey();
};

} // namespace tarvenik
