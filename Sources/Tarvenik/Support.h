#pragma once

// Presentation helpers every screen shares: the change badge, byte counts, dates, short paths
// and percentages, the ring colours, node icons, search-kind titles and node dragging.
// Qt Core and Gui only; main thread.

#include "TarvenikCore/FileKind.h"
#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/ScanComparison.h"
#include "TarvenikCore/SunburstLayout.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QMimeData;

namespace tarvenik {

// The one byte-count formatter, in the file style of the desktop: decimal units, "Zero KB",
// "1 byte", "999 bytes", KB without fraction digits, MB with one, GB and above with two,
// trailing zeros dropped, the locale's decimal separator.
class ByteCount {
public:
    ByteCount() = delete;
    static QString format(std::int64_t bytes, const QLocale& locale = QLocale());
};

// The change badge of a node against the previous scan.
struct DeltaLabel {
    std::optional<std::int64_t> delta; // none: no change known
    bool isNew = false;
    std::int64_t minimum = 1'000'000;

    // Nothing is shown for a badge without text.
    bool isShown() const { return !text().isEmpty(); }
    // "New" (localized); else the sign ("+" or U+2212) and the file-style size of the change,
    // shown verbatim; empty when there is nothing to show.
    QString text() const;
    // System blue for new, orange for growth, green for shrinking.
    QColor color() const;

    static QColor systemBlue();
    static QColor systemOrange();
    static QColor systemGreen();
};

// The file URL of a node's path, marked as a folder (trailing "/") exactly when its kind is
// `directory`; raw name bytes are percent-encoded. Empty for no node and the hidden-space node.
QUrl fileURL(const FileNode* node);

// Display names of the search kinds.
QString fileKindTitle(FileKind kind);

namespace Format {
// The date with an abbreviated date and a short time, then the relative time in parentheses
// ("Jan 5, 2025, 3:04 PM (yesterday)"), in the current locale.
QString scanDate(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTime());
// The named relative form: "now", "3 hours ago", "yesterday", "in 2 days", "last week"…
QString relativeDate(const QDateTime& date, const QDateTime& now);
// "~" for `home` itself, "~/…" below it, else the path unchanged; display text of raw bytes.
QString shortPath(std::string_view path, std::string_view home);
// "0%" for a total below 1, "<0.1%" for a tiny non-zero part, else the locale's percentage
// with one fraction digit below 10 %.
QString percent(std::int64_t part, std::int64_t total);
} // namespace Format

namespace Palette {
// Folders strong and paler with depth, other nodes nearly grey in the branch's hue.
QColor color(const FileNode* node, double hue, int depth);
// New blue, grown orange, shrunk green, unchanged neutral grey by depth.
QColor changeColor(const SunburstSegment& segment, const ScanComparison& comparison);
// Colour of hue, saturation and brightness (HSB) in sRGB.
QColor hsb(double hue, double saturation, double brightness);
QColor grey(double white);
} // namespace Palette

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

// A symbol of the icon font (SYMBOLS.md) drawn into an image; empty when the font is missing.
QIcon symbolIcon(char32_t codepoint, double pointSize, const QColor& color = QColor(0x6e, 0x6e, 0x73));

// Node dragging: the node's absolute path as plain text, plus the raw path bytes under
// nodePathMimeType so a drop on the Delete List finds the node even when its name is not
// valid UTF-8. None for no node and for the hidden-space node (nothing can be dropped).
inline constexpr const char* nodePathMimeType = "application/x-tarvenik-node-path";
QMimeData* mimeDataForNode(const FileNode* node);
// The raw path a drop carries: the private bytes when present, else the plain text.
std::optional<std::string> droppedNodePath(const QMimeData* data);

} // namespace tarvenik
