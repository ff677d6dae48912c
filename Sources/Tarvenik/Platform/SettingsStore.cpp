/*
 * Keeps settings in memory as typed variants and mirrors them to one JSON file. Stored values and
 * defaults alike take the types that JSON reading gives, so comparing an old answer with a new one
 * works by type and content. A read looks at the stored values first, then at the defaults. A
 * change updates memory, rewrites the whole file and then signals, so a slot that reads the store
 * gets the new answer. Before each write, shared keys that this instance did not change are picked
 * up from the file. If the file found at start can be neither read nor moved aside, the store
 * works from memory alone.
 */
#include "Tarvenik/Platform/SettingsStore.h"

#include "TarvenikCore/Platform/AppPaths.h"
#include "TarvenikCore/Platform/AtomicFile.h"
#include "TarvenikCore/Platform/JsonStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QtDebug>

#include <cerrno>
#include <cstdint>
#include <limits>

namespace tarvenik {

// Two number types suffice here because normalized() turns int, unsigned and float into qint64 or
// double. A stored 1 gives true and 0 gives false, while the text "true" gives the fallback.
bool SettingsStore::boolValue(const QString& key, bool fallback) const {
    QVariant v = value(key);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble() != 0;
    default:
        return fallback;
    }
}

QString SettingsStore::stringValue(const QString& key, const QString& fallback) const {
    QVariant v = value(key);
    return v.metaType().id() == QMetaType::QString ? v.toString() : fallback;
}

// An empty stored list comes back as an empty list, not as none, so callers can tell "emptied"
// from "never set". A list such as ["a", 1] is a QVariantList and gives none.
std::optional<QStringList> SettingsStore::stringListValue(const QString& key) const {
    QVariant v = value(key);
    if (v.metaType().id() != QMetaType::QStringList)
        return std::nullopt;
    return v.toStringList();
}

// `registered` must be the map that value() falls back on, since the change is found by asking
// value() before and after the insert. A key with a stored value hides its default, so a new
// default for it gives no signal.
void SettingsStore::addDefaults(QVariantMap& registered, const QVariantMap& defaults) {
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        std::optional<QVariant> kept = settings::normalized(it.value());
        if (!kept)
            continue;
        QVariant before = value(it.key());
        registered.insert(it.key(), *kept);
        if (!settings::sameValue(before, value(it.key())))
            emit valueChanged(it.key());
    }
}

void SettingsStore::reportSaveFailure(const StoreSaveFailure& failure) {
    if (!firstSaveFailure_)
        firstSaveFailure_ = failure;
    emit saveFailed(failure);
}

namespace settings {
namespace {

// Whether a variant maps onto JSON without changing its type on the way back.
bool storable(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Nullptr:
        return true;
    // JSON integers are read back as qint64; a larger unsigned value would turn into a double and
    // lose digits.
    case QMetaType::ULongLong:
        return v.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qint64>::max());
    // One item that cannot be kept refuses the whole list, at any depth; the same goes for maps
    // below.
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        for (const QVariant& item : list)
            if (!storable(item))
                return false;
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        for (const QVariant& item : map)
            if (!storable(item))
                return false;
        return true;
    }
    // An invalid QVariant ends here too, so an invalid default is left out and setValue() has to
    // treat removal before it normalizes.
    default:
        return false;
    }
}

} // namespace

QVariant fromJson(const QJsonValue& json) {
    switch (json.type()) {
    case QJsonValue::Null:
        // A JSON null becomes a valid variant holding nullptr, which keeps it distinct from the
        // invalid variant that means "no value".
        return QVariant::fromValue(nullptr);
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double: {
        QVariant number = json.toVariant(); // qint64 when the number is an integer
        if (number.metaType().id() != QMetaType::LongLong)
            number = QVariant(json.toDouble());
        return number;
    }
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Array: {
        const QJsonArray array = json.toArray();
        // Starts true so that an empty array becomes an empty QStringList. ["a", "b"] gives a
        // QStringList too, and ["a", 1] a QVariantList.
        bool allTexts = true;
        for (const QJsonValue& item : array)
            allTexts = allTexts && item.isString();
        if (allTexts) {
            QStringList texts;
            texts.reserve(array.size());
            for (const QJsonValue& item : array)
                texts.append(item.toString());
            return texts;
        }
        QVariantList list;
        list.reserve(array.size());
        for (const QJsonValue& item : array)
            list.append(fromJson(item));
        return list;
    }
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

// Goes through JSON and back, so memory holds what a later load would give: int 3 becomes qint64
// 3, and a QVariantList holding only texts becomes a QStringList.
std::optional<QVariant> normalized(const QVariant& value) {
    if (!storable(value))
        return std::nullopt;
    return fromJson(QJsonValue::fromVariant(value));
}

// The types are compared as well because QVariant's own == converts between numbers: qint64 1 and
// double 1.0 would pass as equal. Two invalid variants count as the same.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isValid() != b.isValid())
        return false;
    return !a.isValid() || (a.metaType() == b.metaType() && a == b);
}

} // namespace settings

namespace {

// 16 MiB (16,777,216 bytes). Readers ask for one byte more, so a file over the limit shows by its
// size while one of exactly this size is still accepted.
constexpr std::size_t maximumFileSize = 16u << 20;

// The keys two instances of the program may both write: each write takes the file's value of
// those it does not change.
constexpr QLatin1String sharedKeys[] = {SettingsKey::savedFolders};

// What is read back from a file that does not decode: the user's saved folders, and that the
// tour and the tips were seen (a file that was there is no first run). The switches keep their
// defaults, as the notice says.
bool readsBack(const QString& key, const QVariant& value) {
    // The type is checked as well as the key: a damaged file may hold a single text under the
    // folders' key, and that is dropped.
    if (key == SettingsKey::savedFolders)
        return value.metaType().id() == QMetaType::QStringList;
    return (key == SettingsKey::onboardingDone || key == SettingsKey::coachMarksDone ||
            key == SettingsKey::gettingStartedDismissed) &&
           value.metaType().id() == QMetaType::Bool;
}

} // namespace

JsonSettingsStore::JsonSettingsStore(std::string filePath, QObject* parent)
    : SettingsStore(parent), path_(std::move(filePath)) {
    // A write that fails in here is signalled before anyone can connect to saveFailed();
    // firstSaveFailure() still holds it afterwards.
    load();
}

JsonSettingsStore& JsonSettingsStore::shared() {
    // Never destroyed: windows and the tray may still read settings while the process ends.
    static JsonSettingsStore* instance = new JsonSettingsStore(defaultFilePath());
    return *instance;
}

std::string JsonSettingsStore::defaultFilePath() {
    return paths::configFolder() + "/Tarvenik/settings.json";
}

void JsonSettingsStore::load() {
    std::string text;
    std::error_code ec = readRegularFile(path_, text, maximumFileSize + 1);
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        return; // nothing stored yet (a file on the way fails the first write instead)
    bool decoded = false;
    if (!ec && text.size() <= maximumFileSize) {
        QJsonParseError error{};
        QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            const QJsonObject object = document.object();
            for (auto it = object.begin(); it != object.end(); ++it)
                stored_.insert(it.key(), settings::fromJson(it.value()));
            decoded = true;
        }
    }
    if (decoded)
        return;
    if (ec && ec != std::errc::invalid_argument) {
        // Unreadable (permissions, I/O): keep it untouched and work from memory.
        qWarning("Settings file %s cannot be read: %s", path_.c_str(), ec.message().c_str());
        lastError_ = ec;
        // From now on save() returns before touching the file and reread() does nothing. Changes
        // still reach memory and are signalled.
        writable_ = false;
        damage_ = StoreDamage{path_, {}, ec};
        return;
    }
    // Not a regular file, too large or not a JSON object: keep it aside, start from defaults and
    // what can be read back from it.
    if (!ec && text.size() <= maximumFileSize) {
        const QVariantMap found = settings::readBack(text);
        for (auto it = found.begin(); it != found.end(); ++it)
            if (readsBack(it.key(), it.value())) {
                stored_.insert(it.key(), it.value());
                // Marked as changed so that the save below writes these values and does not take
                // the folders from a file that another instance may have put at this path
                // meanwhile.
                changed_.insert(it.key());
                readBack_.append(it.key());
            }
    }
    // If the move fails, the damaged file still stands at path_, so writing is switched off to
    // keep it from being replaced.
    if (std::error_code moved = jsonstore::keepAside(path_, setAside_)) {
        lastError_ = moved;
        writable_ = false;
        qWarning("Settings file %s does not decode and cannot be moved aside", path_.c_str());
    } else {
        qWarning("Settings file %s does not decode; moved to %s", path_.c_str(), setAside_.c_str());
    }
    // Filled before the save below, which sets lastError_ anew; at this point it holds an error
    // only if the move failed.
    damage_ = StoreDamage{path_, setAside_, lastError_};
    // What was read back stands in the file at once, not only once something changes (a failed
    // write is told as any other).
    if (writable_ && !readBack_.isEmpty())
        save();
}

// None also covers a file that is absent, so callers keep what they have in memory. Unlike load(),
// this neither moves a bad file aside nor reports it.
std::optional<QVariantMap> JsonSettingsStore::readFile() const {
    std::string text;
    if (readRegularFile(path_, text, maximumFileSize + 1) || text.size() > maximumFileSize)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QVariantMap values;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        values.insert(it.key(), settings::fromJson(it.value()));
    return values;
}

// A key absent from a file that did decode is dropped from memory, so a removal by another
// instance is followed and the default applies. The result compares answers: dropping a stored
// value equal to its default is no change.
bool JsonSettingsStore::take(const QString& key, const QVariantMap& file) {
    const QVariant before = value(key);
    if (auto found = file.constFind(key); found != file.constEnd())
        stored_.insert(key, *found);
    else
        stored_.remove(key);
    return !settings::sameValue(before, value(key));
}

void JsonSettingsStore::reread(const QString& key) {
    if (!writable_)
        return;
    if (std::optional<QVariantMap> file = readFile(); file && take(key, *file))
        emit valueChanged(key);
}

bool JsonSettingsStore::save() {
    if (!writable_)
        return false;
    // Say only the sidebar mode was set here while another instance saved the folders ["/a",
    // "/b"]: the folders are not in changed_, so that list is taken and written back with the new
    // mode. Had the folders been set here, this instance's list would win.
    QStringList taken;
    if (std::optional<QVariantMap> file = readFile()) {
        for (const QLatin1String shared : sharedKeys)
            if (const QString key(shared); !changed_.contains(key) && take(key, *file))
                taken.append(key);
    }
    changed_.clear();
    QJsonObject object;
    for (auto it = stored_.begin(); it != stored_.end(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    std::string folder = jsonstore::parentFolder(path_);
    if (!paths::makeFolders(folder)) {
        // The EIO fallback matters when errno is 0: an empty error code would make the failed
        // folder look like a successful write.
        lastError_ = std::error_code(errno ? errno : EIO, std::generic_category());
        qWarning("Settings folder %s cannot be made: %s", folder.c_str(), lastError_.message().c_str());
    } else {
        lastError_ =
            writeFileAtomically(path_, std::string_view(bytes.constData(), std::size_t(bytes.size())));
        if (lastError_)
            qWarning("Settings file %s cannot be written: %s", path_.c_str(), lastError_.message().c_str());
    }
    if (lastError_)
        reportSaveFailure({folder, lastError_});
    // Signalled only after the write, once memory is settled. In setValue() and remove() these
    // come before the signal for the key being changed.
    for (const QString& key : taken)
        emit valueChanged(key);
    return !lastError_;
}

QVariant JsonSettingsStore::value(const QString& key) const {
    // Presence alone decides, so a stored null or empty list hides the default too.
    auto it = stored_.constFind(key);
    if (it != stored_.constEnd())
        return *it;
    return defaults_.value(key);
}

bool JsonSettingsStore::contains(const QString& key) const {
    return stored_.contains(key);
}

// True says that the value is held in memory, not that it reached the file. Removing a key that is
// not stored also gives true.
bool JsonSettingsStore::setValue(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        remove(key);
        return true;
    }
    std::optional<QVariant> kept = settings::normalized(value);
    if (!kept)
        return false;
    QVariant before = this->value(key);
    stored_.insert(key, *kept);
    changed_.insert(key);
    save(); // the value stays in memory also when the file cannot be written
    // Storing a value equal to the default gives no signal, yet it is stored and written:
    // contains() becomes true and later defaults no longer affect the key.
    if (!settings::sameValue(before, *kept))
        emit valueChanged(key);
    return true;
}

void JsonSettingsStore::remove(const QString& key) {
    if (!stored_.contains(key))
        return;
    QVariant before = value(key);
    stored_.remove(key);
    // A removal counts as a change too; without this, save() would take a removed shared key
    // straight back from the file.
    changed_.insert(key);
    save();
    // After the removal value(key) answers with the default, or an invalid variant if there is
    // none, so only a real difference is signalled.
    if (!settings::sameValue(before, value(key)))
        emit valueChanged(key);
}

void JsonSettingsStore::registerDefaults(const QVariantMap& defaults) {
    addDefaults(defaults_, defaults);
}

} // namespace tarvenik
