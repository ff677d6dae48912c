/*
 * Turns a file node into an icon: its key is looked up in one process-wide hash, and a miss asks
 * the desktop theme for the icon of the node's MIME type, with a grey drawn symbol where the theme
 * has none. Many nodes share a key, so a lookup must depend only on what the key holds. Null nodes
 * and hidden-space nodes leave before the hash is touched.
 */
#include "Tarvenik/Views/Kit/Symbols/IconCache.h"

#include "Tarvenik/Views/Kit/Symbols/Symbols.h"

#include "TarvenikCore/FileKind.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <QColor>
#include <QMimeDatabase>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace tarvenik {
namespace {

// The symbols standing in for a missing theme icon, in the secondary grey, drawn to scale in any
// frame (`size` is the glyph's size in a 16-point frame).
QIcon greySymbol(std::string_view name, double size) {
    // The size becomes a share of the frame: 13 gives 13 / 16 = 0.8125, and 16 fills it.
    return Symbols::scalableIcon(name, size / 16, QColor(0x6e, 0x6e, 0x73));
}

// The match is exact and case-sensitive, so the extension must come in lower case, without its
// dot.
bool isPackageExtension(const std::string& extension) {
    static const std::array<std::string_view, 5> packages{"app", "bundle", "framework", "photoslibrary",
                                                          "xcarchive"};
    return std::find(packages.begin(), packages.end(), extension) != packages.end();
}

std::string lowerExtension(const FileNode* node) {
    return unicode::lowercased(FileKind::pathExtension(node->name()));
}

// May still return a null icon, so callers check and substitute a symbol.
QIcon themeIcon(const QMimeType& type) {
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    return icon;
}

} // namespace

// Built on first use and handed out by reference without a lock, which is why callers stay on one
// thread.
QHash<QString, QIcon>& IconCache::byKey() {
    static QHash<QString, QIcon> cache;
    return cache;
}

QString IconCache::key(const FileNode* node) {
    if (!node || node->kind() == FileNode::Kind::hidden)
        return {};
    switch (node->kind()) {
    case FileNode::Kind::symlink:
        return QStringLiteral("::link");
    case FileNode::Kind::directory: {
        const std::string extension = lowerExtension(node);
        // A package gets a key of its own, its path, while plain folders share one.
        if (isPackageExtension(extension))
            return QString::fromStdString(unicode::toValidUtf8(node->path()));
        return QStringLiteral("::folder");
    }
    default:
        // The prefix keeps extensions apart from the fixed keys: a file ending in ".folder" gives
        // "ext:folder", not "::folder". A file without an extension gives "ext:", which is a valid
        // key.
        return QStringLiteral("ext:") + QString::fromStdString(unicode::toValidUtf8(lowerExtension(node)));
    }
}

bool IconCache::isCached(const QString& key) {
    return byKey().contains(key);
}

int IconCache::cachedCount() {
    return static_cast<int>(byKey().size());
}

QIcon IconCache::icon(const FileNode* node) {
    if (!node)
        return QIcon();
    if (node->kind() == FileNode::Kind::hidden)
        return greySymbol("eye.slash", 16); // made anew each time
    const QString key = IconCache::key(node);
    auto& cache = byKey();
    if (auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    QMimeDatabase types;
    QIcon icon;
    switch (node->kind()) {
    case FileNode::Kind::symlink:
        icon = greySymbol("link", 13);
        break;
    case FileNode::Kind::directory:
        // The key already tells packages from plain folders, so this literal must match the one in
        // key().
        if (key != QLatin1String("::folder")) {
            // A package folder by its own type; on this desktop packages have no icon of
            // their own, so the type's icon (or the apps symbol) stands in.
            icon = themeIcon(types.mimeTypeForFile(QString::fromStdString(node->path())));
            if (icon.isNull())
                icon = greySymbol("app", 16);
        } else {
            icon = QIcon::fromTheme(QStringLiteral("folder"));
            if (icon.isNull())
                icon = greySymbol("folder", 16);
        }
        break;
    default: {
        const std::string extension = lowerExtension(node);
        // Only the extension is looked up, on a made-up name: "Report.PDF" is asked for as
        // "x.pdf". The file itself isn't opened, and the answer suits all files sharing the key,
        // whichever came first.
        const QMimeType type =
            extension.empty()
                ? types.mimeTypeForName(QStringLiteral("application/octet-stream"))
                : types.mimeTypeForFile(QStringLiteral("x.") + QString::fromStdString(extension),
                                        QMimeDatabase::MatchExtension);
        icon = themeIcon(type);
        if (icon.isNull())
            icon = greySymbol("doc", 16);
        break;
    }
    }
    // Fallback symbols are stored too, so a failed theme lookup isn't repeated for the key.
    cache.insert(key, icon);
    return icon;
}

} // namespace tarvenik
