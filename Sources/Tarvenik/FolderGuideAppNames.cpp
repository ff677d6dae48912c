// The names of installed applications that per-application folders of the folder guide show.

#include "Tarvenik/FolderGuideWording.h"

#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace tarvenik {
namespace {

// Turns the owner of a per-application folder into a name to show, by matching it against
// installed .app bundles and desktop entries. AppNames::name tries a cache keyed by the owner's
// raw bytes; on a miss, resolve looks up dotted owners by desktop id and the others by application
// name, and the owner's own text is used when nothing matches. The application list is read from
// disk at the first lookup that needs it and kept until resetForTesting. One mutex guards cache
// and list: name, installedApps and resetForTesting take it, while resolve and installedAppName
// expect it held.
struct InstalledApps {
    QStringList names;                   // lookup order for short names
    QHash<QString, QString> byDesktopId; // desktop file name without ".desktop" → Name
};

QStringList appBundlesIn(const QString& folder) {
    QStringList out;
    // A missing folder gives an empty list. Sorting by name keeps the lookup order, and so the
    // first match, the same from run to run.
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.endsWith(QStringLiteral(".app"), Qt::CaseSensitive))
            out << entry.chopped(4);
    return out;
}

QStringList desktopEntryFolders() {
    // The user's own folder goes first, which lets its entries win over system ones in
    // readInstalledApps.
    QStringList folders{QString::fromStdString(paths::dataFolder()) + QStringLiteral("/applications")};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // Unset and empty read the same here; both get the default folders of the XDG specification.
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            folders << QDir::cleanPath(dir) + QStringLiteral("/applications");
    return folders;
}

// A desktop entry's escapes (\s, \n, \t, \r, \\) undone; any other backslash stays as written.
QString unescaped(const QString& value) {
    static constexpr std::array<std::pair<char16_t, char16_t>, 5> escapes{
        {{u's', u' '}, {u'n', u'\n'}, {u't', u'\t'}, {u'r', u'\r'}, {u'\\', u'\\'}}};
    QString out;
    out.reserve(value.size());
    // One pass that consumes an escape as a pair: in \\s the first backslash takes the second,
    // giving a backslash and an s. Replacing the escapes one kind after another would wrongly find
    // \s there.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        auto escape = std::find_if(escapes.begin(), escapes.end(),
                                   [&](const auto& each) { return each.first == next.unicode(); });
        if (escape != escapes.end()) {
            out += QChar(escape->second);
        } else {
            out += c;
            out += next;
        }
    }
    return out;
}

// Name[ll_CC], Name[ll], then Name, for the current locale.
QStringList nameKeys() {
    QStringList keys;
    QString locale = QLocale().name(); // "en_US"
    if (!locale.isEmpty() && locale != QStringLiteral("C")) {
        keys << QStringLiteral("Name[%1]").arg(locale);
        qsizetype underscore = locale.indexOf(QLatin1Char('_'));
        if (underscore > 0)
            keys << QStringLiteral("Name[%1]").arg(locale.left(underscore));
    }
    keys << QStringLiteral("Name");
    return keys;
}

// The localized Name of a desktop entry that is a shown application; none otherwise.
std::optional<QString> applicationName(const QString& path, const QStringList& keys) {
    constexpr qint64 largestEntry = 1 << 20;
    QFileInfo info(path);
    // Folders and pipes are turned away before the open, which could block on a pipe. The size
    // limit is 1 << 20 = 1,048,576 bytes.
    if (!info.isFile() || info.size() > largestEntry)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QHash<QString, QString> values;
    bool inMainGroup = false;
    bool sawMainGroup = false;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine(largestEntry)).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (sawMainGroup && inMainGroup)
                break; // only the first "Desktop Entry" group counts
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || eq <= 0)
            continue;
        QString key = line.left(eq).trimmed();
        // The first value of a repeated key wins. Trimming happens before unescaped runs, so a
        // leading space written as \s survives.
        if (!values.contains(key))
            values.insert(key, line.mid(eq + 1).trimmed());
    }
    if (values.value(QStringLiteral("Type")) != QStringLiteral("Application") ||
        values.value(QStringLiteral("NoDisplay")) == QStringLiteral("true") ||
        values.value(QStringLiteral("Hidden")) == QStringLiteral("true"))
        return std::nullopt;
    for (const QString& key : keys) {
        // A key the entry lacks gives an empty text, which moves on to the next, less specific
        // key.
        QString name = unescaped(values.value(key));
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

InstalledApps readInstalledApps() {
    InstalledApps apps;
    apps.names << appBundlesIn(QStringLiteral("/Applications"));
    apps.names << appBundlesIn(QString::fromStdString(paths::homeFolder()) + QStringLiteral("/Applications"));
    const QStringList keys = nameKeys();
    QSet<QString> seen; // an earlier folder's entry hides a later one with the same name
    for (const QString& folder : desktopEntryFolders()) {
        const QStringList files =
            QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            QString id = file.chopped(8);
            if (seen.contains(id))
                continue;
            // Marked before the entry is read, so a user's entry with Hidden=true also suppresses
            // the system entry of the same id.
            seen.insert(id);
            if (auto name = applicationName(folder + QLatin1Char('/') + file, keys)) {
                apps.names << *name;
                apps.byDesktopId.insert(id, *name);
            }
        }
    }
    return apps;
}

struct AppNamesState {
    std::mutex lock;
    std::unordered_map<std::string, QString> cache; // owner (raw bytes) → name shown
    std::optional<InstalledApps> installed;

    // Call with lock held. The reference is good until installed is reset.
    const InstalledApps& installedApps() {
        if (!installed)
            installed = readInstalledApps();
        return *installed;
    }
};

AppNamesState& state() {
    static AppNamesState instance;
    return instance;
}

bool isTeamIdentifier(const QString& part) {
    if (part.size() != 10)
        return false;
    for (QChar c : part)
        if (c.isSurrogate() || !(c.isUpper() || c.isDigit()))
            return false;
    return true;
}
} // namespace

QString AppNames::name(std::string_view owner) {
    AppNamesState& s = state();
    std::lock_guard guard(s.lock);
    std::string key(owner);
    if (auto it = s.cache.find(key); it != s.cache.end())
        return it->second;
    QString text = QString::fromStdString(unicode::displayText(owner));
    QString shown = resolve(text).value_or(text);
    // Owners that matched nothing are cached too, with their own text, so they are not searched
    // for again.
    s.cache.emplace(std::move(key), shown);
    return shown;
}

QStringList AppNames::bundleIdentifierCandidates(const QString& owner) {
    QStringList candidates{owner};
    QStringList parts = owner.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // The prefixes come off in this order: group.AB12CD34EF.org.example.app gives org.example.app,
    // while AB12CD34EF.group.x loses only its first part. The unchanged owner stays the first
    // candidate.
    if (!parts.isEmpty() && parts.front() == QStringLiteral("group"))
        parts.removeFirst();
    if (!parts.isEmpty() && isTeamIdentifier(parts.front()))
        parts.removeFirst();
    if (!parts.isEmpty())
        candidates << parts.join(QLatin1Char('.'));
    return candidates;
}

QStringList AppNames::installedApps() {
    AppNamesState& s = state();
    std::lock_guard guard(s.lock);
    return s.installedApps().names;
}

void AppNames::resetForTesting() {
    AppNamesState& s = state();
    std::lock_guard guard(s.lock);
    s.cache.clear();
    s.installed.reset();
}

// Called with the state's lock held.
std::optional<QString> AppNames::resolve(const QString& owner) {
    if (owner.contains(QLatin1Char('.'))) {
        // Reached through state(), not AppNames::installedApps, which would lock the mutex this
        // thread already holds.
        const InstalledApps& apps = state().installedApps();
        for (const QString& candidate : bundleIdentifierCandidates(owner)) {
            auto it = apps.byDesktopId.constFind(candidate);
            if (it != apps.byDesktopId.constEnd())
                return it.value();
        }
        // A dotted owner is matched by id alone and does not fall back to the name search.
        return std::nullopt;
    }
    return installedAppName(owner);
}

// Called with the state's lock held.
std::optional<QString> AppNames::installedAppName(const QString& name) {
    QString wanted = name.toLower();
    QByteArray utf8 = wanted.toUtf8();
    // Counted in graphemes, not bytes, so accented letters count once. One or two characters would
    // match too much as a prefix.
    if (unicode::graphemes(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))).size() <
        3)
        return std::nullopt;
    const QStringList& names = state().installedApps().names;
    // All names are tried for a whole match before any prefix match, so "studio" finds "Studio"
    // even if "Studio Tools" is listed earlier.
    for (const QString& app : names)
        if (app.toLower() == wanted)
            return app;
    // The added space makes the prefix end at a word: "final" matches "Final Draft" but not
    // "Finalizer".
    QString prefix = wanted + QLatin1Char(' ');
    for (const QString& app : names)
        if (app.toLower().startsWith(prefix))
            return app;
    return std::nullopt;
}
} // namespace tarvenik
