#pragma once

// The program's settings: typed values under text keys, defaults that apply while the user has
// stored nothing of their own, and one change signal per key so every window follows at once.

#include "TarvenikCore/Platform/StoreDamage.h"

#include <QLatin1String>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

class QJsonValue;

namespace tarvenik {

// The keys the program reads and writes.
namespace SettingsKey {
inline constexpr QLatin1String sidebarMode{"SidebarMode"};
inline constexpr QLatin1String savedFolders{"SavedFolders"};
inline constexpr QLatin1String onboardingDone{"OnboardingDone"};
inline constexpr QLatin1String coachMarksDone{"CoachMarksDone"};
inline constexpr QLatin1String lowSpaceNotified{"LowSpaceNotified"};
inline constexpr QLatin1String showMenuBarExtra{"ShowMenuBarExtra"};
inline constexpr QLatin1String lowSpaceWarning{"LowSpaceWarning"};
inline constexpr QLatin1String allowSystemFolderDeletion{"AllowSystemFolderDeletion"};
inline constexpr QLatin1String gettingStartedDismissed{"GettingStartedDismissed"};
} // namespace SettingsKey

// Interface of the settings store. Values keep their type exactly: bool, QString, QStringList
// (every list of texts, also one of one item or none), QVariantList (other lists), qint64 or
// double, QVariantMap. Main thread only.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The stored value, else the registered default, else an invalid QVariant.
    virtual QVariant value(const QString& key) const = 0;
    // Whether a value of any kind is stored under `key`; registered defaults do not count.
    virtual bool contains(const QString& key) const = 0;
    // Stores `value`; an invalid QVariant removes the key. False when the type cannot be kept.
    virtual bool setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    // Adds or replaces registered defaults; they are never written to disk.
    virtual void registerDefaults(const QVariantMap& defaults) = 0;
    // Takes `key`'s value from where the store keeps it now (another instance of the program
    // may have written it), signalling a change; nothing when it cannot be read.
    virtual void reread(const QString& key) { (void)key; }

    // A damaged or unreadable file found when the store was made (where it was kept, or why it
    // stayed); none when it loaded or there was none.
    virtual std::optional<StoreDamage> damage() const { return std::nullopt; }
    // The keys whose values were read back from that damaged file (as far as it could be read).
    virtual QStringList readBackKeys() const { return {}; }
    // The first write of this store that failed; none while every write worked.
    const std::optional<StoreSaveFailure>& firstSaveFailure() const { return firstSaveFailure_; }

    // Typed reads: `fallback` when nothing is stored or registered, or the value has another
    // type (a number counts as a flag: non-zero is true).
    bool boolValue(const QString& key, bool fallback = false) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;
    // None unless the value is a list of texts.
    std::optional<QStringList> stringListValue(const QString& key) const;

signals:
    // The value `value(key)` answers has changed (type or content).
    void valueChanged(const QString& key);
    // A write failed (every time one does); the values stay in memory.
    void saveFailed(const tarvenik::StoreSaveFailure& failure);

protected:
    // Remembers the first failure and signals it.
    void reportSaveFailure(const StoreSaveFailure& failure);
    // For registerDefaults(): adds `defaults` to a store's `registered` ones (values whose
    // type cannot be kept are left out) and signals every key whose answer changed.
    void addDefaults(QVariantMap& registered, const QVariantMap& defaults);

private:
    std::optional<StoreSaveFailure> firstSaveFailure_;
};

// The real store: a JSON object in one file, rewritten atomically (0600, folder 0700) on every
// change. The keys two instances may both write (the saved folders) are taken from the file at
// each write that does not change them, so one instance never writes back another's old value.
// A file that does not decode is renamed aside ("<name>.bad-<UTC time>") and the defaults
// apply, but for what can be read back from it (readBackKeys()): the saved folders, and the
// flags that the tour and the tips were seen; a file that exists but cannot be read is never
// written over. Both are reported by damage(), every failed write by saveFailed().
class JsonSettingsStore final : public SettingsStore {
    Q_OBJECT
public:
    explicit JsonSettingsStore(std::string filePath, QObject* parent = nullptr);

    // The one store of the process, on defaultFilePath(), created on first use.
    static JsonSettingsStore& shared();
    // $XDG_CONFIG_HOME/Tarvenik/settings.json, else ~/.config/Tarvenik/settings.json.
    static std::string defaultFilePath();

    QVariant value(const QString& key) const override;
    bool contains(const QString& key) const override;
    bool setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    void registerDefaults(const QVariantMap& defaults) override;
    void reread(const QString& key) override;
    std::optional<StoreDamage> damage() const override { return damage_; }
    QStringList readBackKeys() const override { return readBack_; }

    const std::string& filePath() const { return path_; }
    // Where an undecodable file was moved at start; empty when none was.
    const std::string& setAsidePath() const { return setAside_; }
    // The last failure to read or write the file; cleared by a successful write.
    std::error_code lastError() const { return lastError_; }

private:
    void load();
    bool save();
    // The file's values now; none when it cannot be read or does not decode.
    std::optional<QVariantMap> readFile() const;
    // Takes `key` from `file` into memory; whether its answer changed.
    bool take(const QString& key, const QVariantMap& file);

    std::string path_;
    std::string setAside_;
    std::optional<StoreDamage> damage_;
    QStringList readBack_;
    QVariantMap stored_;
    QVariantMap defaults_;
    // The keys set or removed since the last write.
    QSet<QString> changed_;
    std::error_code lastError_;
    bool writable_ = true;
};

// Helpers shared by the stores.
namespace settings {
// The value as it reads back from the file (types mapped as SettingsStore says); none when the
// type cannot be stored.
std::optional<QVariant> normalized(const QVariant& value);
// Same type and same content.
bool sameValue(const QVariant& a, const QVariant& b);
// A JSON value as the store reads it back (types mapped as SettingsStore says).
QVariant fromJson(const QJsonValue& json);
// The members of a JSON object text that stand whole before the point where the text breaks
// off or goes wrong, read as fromJson() reads them; a list of texts cut off inside keeps the
// texts that are whole. Nothing for a text that is no object from its start.
QVariantMap readBack(std::string_view text);
} // namespace settings

} // namespace tarvenik
