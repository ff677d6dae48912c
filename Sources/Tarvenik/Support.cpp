/*
 * Turns sizes, dates, paths, file kinds and nodes into the texts, colours, icons and drag data of
 * the user interface. Change badges reuse the byte-count formatter, and a scan's date reuses the
 * relative date. The palette functions build their colours through hsb() and grey(), which bring
 * inputs into range. Icons come from the desktop theme first and from a symbol font second, and
 * stay in a table filled on demand for the life of the process. The two drag functions are a pair:
 * one writes a node's path under a private format and the other reads it back.
 */
#include "Tarvenik/Support.h"

#include "Tarvenik/Platform/Workspace.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace tarvenik {
namespace {

// The texts of the helpers below, in the catalogue's context "Support".
class Support {
    // Gives this plain class a static tr() with a fixed context, so free functions can translate
    // without being a QObject.
    Q_DECLARE_TR_FUNCTIONS(Support)
};

QString fromRaw(std::string_view bytes) {
    return QString::fromStdString(unicode::displayText(bytes));
}

// num / den rounded half to even (the platform's default rounding of numbers).
unsigned __int128 roundedDivision(unsigned __int128 num, unsigned __int128 den) {
    // A tie goes to the even quotient: 25 / 10 gives 2 and 35 / 10 gives 4, while 26 / 10 gives 3.
    unsigned __int128 q = num / den;
    unsigned __int128 r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1) != 0))
        ++q;
    return q;
}

// The subtraction is done unsigned because negating the smallest int64 would overflow. For -5 it
// wraps round to 5, and the smallest value gives 2^63.
std::uint64_t magnitude(std::int64_t value) {
    return value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                     : static_cast<std::uint64_t>(value);
}

// A count for a plural text (relative dates stay far below the int range).
int count(std::int64_t n) {
    // Plural texts take an int, so a larger count is held at INT32_MAX instead of being cut to its
    // low bits. Callers pass counts that are not negative.
    return static_cast<int>(std::min<std::int64_t>(n, INT32_MAX));
}

} // namespace

// ---- Byte counts --------------------------------------------------------------------------

QString ByteCount::format(std::int64_t bytes, const QLocale& locale) {
    // Zero has a text of its own; the branch for counts below 1000 would otherwise say it in
    // bytes.
    if (bytes == 0)
        return Support::tr("Zero KB");
    const QString sign = bytes < 0 ? locale.negativeSign() : QString();
    const std::uint64_t m = magnitude(bytes);
    if (m < 1000) {
        return sign + Support::tr("%Ln byte(s)", nullptr, static_cast<int>(m));
    }
    struct Unit {
        const char* text;
        int digits;
    };
    // Each unit carries its number of decimals. The macro only marks the texts for the translation
    // catalogue; the lookup happens at the return below, with the same context, because a constant
    // table is built before any translation is loaded.
    static constexpr std::array<Unit, 6> units{{{QT_TRANSLATE_NOOP("Support", "%1 KB"), 0},
                                                {QT_TRANSLATE_NOOP("Support", "%1 MB"), 1},
                                                {QT_TRANSLATE_NOOP("Support", "%1 GB"), 2},
                                                {QT_TRANSLATE_NOOP("Support", "%1 TB"), 2},
                                                {QT_TRANSLATE_NOOP("Support", "%1 PB"), 2},
                                                {QT_TRANSLATE_NOOP("Support", "%1 EB"), 2}}};
    // 128 bits are needed because the magnitude can reach 2^63 and is multiplied by up to 100
    // before the division.
    unsigned __int128 divisor = 1;
    for (std::size_t k = 0; k < units.size(); ++k) {
        divisor *= 1000;
        unsigned __int128 scale = 1;
        for (int i = 0; i < units[k].digits; ++i)
            scale *= 10;
        // Rounds once, in steps of the last decimal shown. 1,250,000 bytes in MB is 12.5 tenths,
        // which ties to 12 and reads "1.2 MB"; 999,950 bytes rounds to 1000 KB, moves on, and
        // becomes 10 tenths, "1 MB".
        const unsigned __int128 rounded = roundedDivision(static_cast<unsigned __int128>(m) * scale, divisor);
        // A value that rounds up to 1000 of this unit is shown in the next one ("1 MB").
        if (rounded >= 1000 * scale && k + 1 < units.size())
            continue;
        const auto whole = static_cast<qulonglong>(rounded / scale);
        auto fraction = static_cast<qulonglong>(rounded % scale);
        QString number = locale.toString(whole);
        if (fraction != 0) {
            // The padding keeps zeros after the decimal point: 1,050,000,000 bytes is 105
            // hundredths, so the fraction 5 becomes "05" and the text "1.05 GB". Trailing zeros
            // are then dropped, turning 1.50 into 1.5.
            QString digits = QString::number(fraction).rightJustified(units[k].digits, QLatin1Char('0'));
            while (digits.endsWith(QLatin1Char('0')))
                digits.chop(1);
            number += locale.decimalPoint() + digits;
        }
        return sign + QCoreApplication::translate("Support", units[k].text).arg(number);
    }
    // Not reached: the last unit accepts whatever is left, and the largest int64 is only about
    // 9.22 EB.
    return {};
}

// ---- Change badge --------------------------------------------------------------------------

QString DeltaLabel::text() const {
    // A new item says so whatever its delta is. Otherwise an empty text means there is no badge to
    // show: no delta, no change, or a change smaller than a positive minimum. With a minimum of
    // 1000, -999 is empty and -1000 is shown.
    if (isNew)
        return Support::tr("New");
    if (!delta || *delta == 0)
        return {};
    const std::uint64_t m = magnitude(*delta);
    if (minimum > 0 && m < static_cast<std::uint64_t>(minimum))
        return {};
    // The smallest int64 has a magnitude one above INT64_MAX, so it is capped before the cast. The
    // formatter gets a positive number and the sign is put in front here, so it appears once.
    const auto shown = static_cast<std::int64_t>(std::min<std::uint64_t>(m, INT64_MAX));
    // Shown verbatim: the sign and the formatted size, never looked up as a key.
    return (*delta > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + ByteCount::format(shown);
}

QColor DeltaLabel::color() const {
    if (isNew)
        return systemBlue();
    // Growth is orange and shrinkage green. A missing or zero delta also lands on green, but
    // text() is empty in those cases.
    return delta && *delta > 0 ? systemOrange() : systemGreen();
}

QColor DeltaLabel::systemBlue() {
    return QColor(0, 122, 255);
}

QColor DeltaLabel::systemOrange() {
    return QColor(255, 149, 0);
}

QColor DeltaLabel::systemGreen() {
    return QColor(52, 199, 89);
}

// ---- Search kinds --------------------------------------------------------------------------

QUrl fileURL(const FileNode* node) {
    // An empty URL stands for a node without a file of its own to point at, so callers have to
    // test for it.
    if (!node || node->isSynthetic())
        return {};
    return localFileUrl(node->path(), node->isDirectory());
}

QString fileKindTitle(FileKind kind) {
    switch (kind.value()) {
    case FileKind::video:
        return QCoreApplication::translate("FileKind", "Video");
    case FileKind::images:
        return QCoreApplication::translate("FileKind", "Photos & Images");
    case FileKind::audio:
        return QCoreApplication::translate("FileKind", "Music & Audio");
    case FileKind::documents:
        return QCoreApplication::translate("FileKind", "Documents");
    case FileKind::archives:
        return QCoreApplication::translate("FileKind", "Archives & Disk Images");
    case FileKind::apps:
        return QCoreApplication::translate("FileKind", "Apps");
    case FileKind::developer:
        return QCoreApplication::translate("FileKind", "Developer");
    }
    return {};
}

// ---- Format --------------------------------------------------------------------------------

namespace Format {
namespace {

// The locale's long date without the weekday and with the short month name: the abbreviated
// date ("Jan 5, 2025" in English, "5. Jan. 2025" in German).
QString abbreviatedDateFormat(const QLocale& locale) {
    // Only a run of four d's is the weekday, so day numbers "d" and "dd" stay. "dddd, MMMM d,
    // yyyy" becomes "MMMM d, yyyy" and then "MMM d, yyyy".
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

} // namespace

QString scanDate(const QDateTime& date, const QDateTime& now) {
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    const QString absolute = locale.toString(local.date(), abbreviatedDateFormat(locale)) +
                             QStringLiteral(", ") + locale.toString(local.time(), QLocale::ShortFormat);
    return absolute + QStringLiteral(" (") + relativeDate(date, now) + QStringLiteral(")");
}

QString relativeDate(const QDateTime& date, const QDateTime& now) {
    // Positive when the date lies before now. The steps below count elapsed seconds, not calendar
    // days: 23 hours ago stays in hours even across midnight, and "yesterday" covers 24 up to 48
    // hours.
    const std::int64_t seconds = date.secsTo(now);
    const bool past = seconds >= 0;
    const std::int64_t s = past ? seconds : -seconds;
    if (s < 1)
        return Support::tr("now");
    constexpr std::int64_t minute = 60, hour = 3600, day = 86400;
    if (s < minute)
        return past ? Support::tr("%Ln second(s) ago", nullptr, count(s))
                    : Support::tr("in %Ln second(s)", nullptr, count(s));
    if (s < hour) {
        const std::int64_t n = s / minute;
        return past ? Support::tr("%Ln minute(s) ago", nullptr, count(n))
                    : Support::tr("in %Ln minute(s)", nullptr, count(n));
    }
    if (s < day) {
        const std::int64_t n = s / hour;
        return past ? Support::tr("%Ln hour(s) ago", nullptr, count(n))
                    : Support::tr("in %Ln hour(s)", nullptr, count(n));
    }
    // Units are cut down, not rounded, with a month as 30 days and a year as 365. So 13 days is
    // "last week", 45 days "last month", and 364 days "12 months ago".
    const std::int64_t days = s / day;
    if (days < 7) {
        if (days == 1)
            return past ? Support::tr("yesterday") : Support::tr("tomorrow");
        return past ? Support::tr("%Ln day(s) ago", nullptr, count(days))
                    : Support::tr("in %Ln day(s)", nullptr, count(days));
    }
    if (days < 30) {
        const std::int64_t n = days / 7;
        if (n == 1)
            return past ? Support::tr("last week") : Support::tr("next week");
        return past ? Support::tr("%Ln week(s) ago", nullptr, count(n))
                    : Support::tr("in %Ln week(s)", nullptr, count(n));
    }
    if (days < 365) {
        const std::int64_t n = days / 30;
        if (n == 1)
            return past ? Support::tr("last month") : Support::tr("next month");
        return past ? Support::tr("%Ln month(s) ago", nullptr, count(n))
                    : Support::tr("in %Ln month(s)", nullptr, count(n));
    }
    const std::int64_t n = days / 365;
    if (n == 1)
        return past ? Support::tr("last year") : Support::tr("next year");
    return past ? Support::tr("%Ln year(s) ago", nullptr, count(n))
                : Support::tr("in %Ln year(s)", nullptr, count(n));
}

QString shortPath(std::string_view path, std::string_view home) {
    if (path == home)
        return QStringLiteral("~");
    // The slash check keeps a sibling folder from matching: with home "/home/ann", "/home/ann/x"
    // becomes "~/x" but "/home/annex" stays whole.
    if (path.size() > home.size() && path.substr(0, home.size()) == home && path[home.size()] == '/')
        return QStringLiteral("~") + fromRaw(path.substr(home.size()));
    return fromRaw(path);
}

QString percent(std::int64_t part, std::int64_t total) {
    // Guards the division below: an empty or negative total reads as 0%.
    if (total < 1)
        return QStringLiteral("0%");
    const double x = static_cast<double>(part) / static_cast<double>(total);
    // A share that is present but tiny must not read as zero. Below a tenth one decimal is shown,
    // above it none: 5 of 100 gives "5.0%" and 25 of 100 gives "25%".
    if (x > 0 && x < 0.001)
        return QStringLiteral("<0.1%");
    const QLocale locale;
    return locale.toString(x * 100.0, 'f', x < 0.1 ? 1 : 0) + locale.percent();
}

} // namespace Format

// ---- Palette -------------------------------------------------------------------------------

namespace Palette {

QColor hsb(double hue, double saturation, double brightness) {
    // Hue is a circle, so it wraps instead of being clamped: 1.25 becomes 0.25. fmod keeps the
    // sign, so -0.25 needs the added turn to become 0.75.
    double h = std::fmod(hue, 1.0);
    if (h < 0)
        h += 1.0;
    return QColor::fromHsvF(static_cast<float>(h), static_cast<float>(std::clamp(saturation, 0.0, 1.0)),
                            static_cast<float>(std::clamp(brightness, 0.0, 1.0)), 1.0f);
}

QColor grey(double white) {
    const auto w = static_cast<float>(std::clamp(white, 0.0, 1.0));
    return QColor::fromRgbF(w, w, w, 1.0f);
}

QColor color(const FileNode* node, double hue, int depth) {
    // Depth 1 gives the base colour. Each further ring of folders is paler and brighter until the
    // limits hold: at depth 7 the saturation would be 0.24 and stays at 0.28. Anything that is
    // neither hidden nor a folder, a null node included, gets the low saturation at the end.
    const double c = static_cast<double>(depth) - 1.0;
    if (node && node->kind() == FileNode::Kind::hidden)
        return grey(0.42);
    if (node && node->kind() == FileNode::Kind::directory)
        return hsb(hue, std::max(0.72 - 0.08 * c, 0.28), std::min(0.82 + 0.03 * c, 0.98));
    return hsb(hue, 0.16, std::min(0.74 + 0.02 * c, 0.9));
}

QColor changeColor(const SunburstSegment& segment, const ScanComparison& comparison) {
    const double c = static_cast<double>(segment.depth) - 1.0;
    const QColor neutral = grey(std::min(0.70 + 0.03 * c, 0.86));
    const FileNode* node = segment.node;
    if (!node || node->kind() == FileNode::Kind::hidden)
        return grey(0.55);
    // Asked before the delta, so a new node gets its own blue and is not coloured as growth.
    if (comparison.isNew(node))
        return hsb(0.58, 0.55, 0.92);
    const std::optional<std::int64_t> d = comparison.delta(node);
    if (!d || *d == 0)
        return neutral;
    const double size = static_cast<double>(node->size());
    // Compares the change with the larger of the size now and the size before, so growth from 100
    // to 120 and shrinkage from 120 to 100 weigh the same. The floor of 1 keeps the division below
    // from meeting zero.
    double base = std::max(size, size - static_cast<double>(*d));
    if (!(base > 1.0))
        base = 1.0;
    // The 0.25 makes even a slight change visible, and full strength is reached at 30% of the
    // base. A delta of 20 on a base of 120 gives about 0.67, so saturation 0.55 and brightness
    // 0.87.
    const double f = std::min(std::abs(static_cast<double>(*d)) * 2.5 / base + 0.25, 1.0);
    return hsb(*d > 0 ? 0.07 : 0.36, 0.15 + 0.6 * f, 0.95 - 0.12 * f);
}

} // namespace Palette

// ---- Symbols and icons ---------------------------------------------------------------------

namespace {

constexpr char32_t glyphVisibilityOff = 0xE8F5; // "eye.slash"
constexpr char32_t glyphLink = 0xE157;          // "link"
constexpr char32_t glyphFolder = 0xE2C7;        // "folder"
constexpr char32_t glyphFile = 0xE24D;          // "doc"
constexpr char32_t glyphApps = 0xE5C3;          // "app"

QString symbolFontFamily() {
    // Worked out once per process. An absent or unreadable font is remembered as an empty name,
    // which symbolIcon() turns into a null icon.
    static const QString family = [] {
        const QString path = QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
        if (!QFile::exists(path))
            return QString();
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QString() : families.front();
    }();
    return family;
}

bool isPackageExtension(const std::string& extension) {
    // Lower-case names without the dot; the caller passes an extension already lowered.
    static const std::array<std::string_view, 5> packages{"app", "bundle", "framework", "photoslibrary",
                                                          "xcarchive"};
    return std::find(packages.begin(), packages.end(), extension) != packages.end();
}

std::string lowerExtension(const FileNode* node) {
    return unicode::lowercased(FileKind::pathExtension(node->name()));
}

// The specific icon is tried before the generic one of its family. The result may still be null,
// and callers then fall back to a glyph.
QIcon themeIcon(const QMimeType& type) {
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    return icon;
}

} // namespace

namespace {

// A glyph drawn at whatever size it is asked for, so a large frame (the guide card, the
// preview) gets a sharp, filling glyph instead of a small pixmap in its middle.
class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(QString family, char32_t codepoint, double scale, QColor color)
        : family_(std::move(family)), codepoint_(codepoint), scale_(scale), color_(color) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The painter belongs to the caller, so its font, pen and opacity are put back at the end.
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        QFont font(family_);
        // The glyph follows the shorter side of the frame: scale 13/16 in a 32-pixel frame gives
        // 26 pixels. At least 1 is needed because Qt rejects a pixel size of zero.
        font.setPixelSize(
            std::max(1, static_cast<int>(std::lround(std::min(rect.width(), rect.height()) * scale_))));
        painter->setFont(font);
        painter->setPen(color_);
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.5);
        painter->drawText(rect, Qt::AlignCenter, QString::fromUcs4(&codepoint_, 1));
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is turned into a pixmap.
            QPainter painter(&image);
            paint(&painter, QRect(QPoint(), size), mode, state);
        }
        return QPixmap::fromImage(image);
    }
    // QIcon asks for a clone when a shared icon is about to be changed; the new engine belongs to
    // the caller.
    QIconEngine* clone() const override { return new GlyphIconEngine(family_, codepoint_, scale_, color_); }

private:
    QString family_;
    char32_t codepoint_;
    double scale_;
    QColor color_;
};

} // namespace

// `pointSize` is the glyph's size in a 16-point frame; the icon draws it to scale in any frame.
QIcon symbolIcon(char32_t codepoint, double pointSize, const QColor& color) {
    const QString family = symbolFontFamily();
    // A null icon is the answer when the font is missing, the size is not positive or no GUI
    // application exists, so callers can test isNull(). The engine made below is owned by the
    // QIcon.
    if (family.isEmpty() || pointSize <= 0 || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QIcon();
    return QIcon(new GlyphIconEngine(family, codepoint, pointSize / 16, color));
}

QHash<QString, QIcon>& IconCache::byKey() {
    // Built at first use. The table has no lock, so its users must stay on one thread.
    static QHash<QString, QIcon> cache;
    return cache;
}

QString IconCache::key(const FileNode* node) {
    // Equal keys share one icon. Links and plain folders each use one fixed key, and files share
    // by lower-case extension, so "a.PDF" and "b.pdf" both give "ext:pdf". A package folder is
    // keyed by its own path. Null and hidden nodes have no key, and icon() deals with them before
    // asking.
    if (!node || node->kind() == FileNode::Kind::hidden)
        return {};
    switch (node->kind()) {
    case FileNode::Kind::symlink:
        return QStringLiteral("::link");
    case FileNode::Kind::directory: {
        const std::string extension = lowerExtension(node);
        if (isPackageExtension(extension))
            return QString::fromStdString(unicode::toValidUtf8(node->path()));
        return QStringLiteral("::folder");
    }
    default:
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
        return symbolIcon(glyphVisibilityOff, 16); // made anew each time
    const QString key = IconCache::key(node);
    auto& cache = byKey();
    if (auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    // Only a miss reaches this point, so the type and theme lookups are done once for each key.
    QMimeDatabase types;
    QIcon icon;
    switch (node->kind()) {
    case FileNode::Kind::symlink:
        icon = symbolIcon(glyphLink, 13);
        break;
    case FileNode::Kind::directory:
        if (key != QLatin1String("::folder")) {
            // A package folder by its own type; on this desktop packages have no icon of
            // their own, so the type's icon (or the apps symbol) stands in.
            icon = themeIcon(types.mimeTypeForFile(QString::fromStdString(node->path())));
            if (icon.isNull())
                icon = symbolIcon(glyphApps, 16);
        } else {
            icon = QIcon::fromTheme(QStringLiteral("folder"));
            if (icon.isNull())
                icon = symbolIcon(glyphFolder, 16);
        }
        break;
    default: {
        // Only a made-up name such as "x.pdf" is matched, by extension alone, so the file itself
        // is not opened and the icon fits every file sharing the key. Without an extension there
        // is nothing to match, and the generic binary type is used.
        const std::string extension = lowerExtension(node);
        const QMimeType type =
            extension.empty()
                ? types.mimeTypeForName(QStringLiteral("application/octet-stream"))
                : types.mimeTypeForFile(QStringLiteral("x.") + QString::fromStdString(extension),
                                        QMimeDatabase::MatchExtension);
        icon = themeIcon(type);
        if (icon.isNull())
            icon = symbolIcon(glyphFile, 16);
        break;
    }
    }
    // A null icon is stored too, so a failed lookup is not repeated for the same key.
    cache.insert(key, icon);
    return icon;
}

// ---- Dragging ------------------------------------------------------------------------------

QMimeData* mimeDataForNode(const FileNode* node) {
    // Hidden nodes cannot be dragged, so callers must expect null. Otherwise the caller receives a
    // new object to own or hand on.
    if (!node || node->kind() == FileNode::Kind::hidden)
        return nullptr;
    const std::string path = node->path();
    auto* data = new QMimeData;
    // The text is for other programs and is made valid UTF-8, which can alter a path. The private
    // format carries the exact bytes, so a path in another encoding still finds its node.
    data->setText(QString::fromStdString(unicode::toValidUtf8(path)));
    data->setData(QString::fromLatin1(nodePathMimeType), QByteArray::fromStdString(path));
    return data;
}

std::optional<std::string> droppedNodePath(const QMimeData* data) {
    if (!data)
        return std::nullopt;
    // The private format is preferred because its bytes are exact. Plain text is the fallback and
    // is returned as it came, whether or not it is a path.
    if (data->hasFormat(QString::fromLatin1(nodePathMimeType)))
        return data->data(QString::fromLatin1(nodePathMimeType)).toStdString();
    if (data->hasText())
        return data->text().toStdString();
    return std::nullopt;
}

} // namespace tarvenik
