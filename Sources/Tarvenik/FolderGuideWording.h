#pragma once

// The folder guide's wording: the caption of each role, the title and explanation of each
// topic, and the names of installed applications shown for per-application folders.
// Qt Core only (no display needed); called on the main thread by the views.

#include "TarvenikCore/FolderGuide.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace tarvenik {

// What a topic's title carries in the place of "%@".
enum class GuideTitleValue { none, appName, owner, share };

// The English keys as written; shown through shownText (translation or this platform's wording).
const char* roleLabelKey(FolderRole role);
const char* topicTitleKey(FolderTopic topic);
const char* topicDetailKey(FolderTopic topic);
GuideTitleValue topicTitleValue(FolderTopic topic);

// The role caption ("Cache — recreated if removed").
QString roleLabel(FolderRole role);
// The entry's title, with the application name, the owner or the share in its place.
QString guideTitle(const FolderGuideEntry& entry);
// The entry's explanation; it depends on the topic alone.
QString guideDetail(const FolderGuideEntry& entry);
QString topicDetail(FolderTopic topic);

// Names of installed applications for the owners of per-application folders. The names
// found, and the lists of installed applications, are kept for the life of the process.
// Installed applications are the ".app" entries of /Applications and ~/Applications, then
// the desktop entries (Type=Application, neither NoDisplay nor Hidden) of the
// "applications" folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, each folder in name order.
class AppNames {
public:
    AppNames() = delete;

    // The name to show for an owner (raw bytes): the cached name, else the installed
    // application's name, else the owner itself (display-safe).
    static QString name(std::string_view owner);

    // The bundle identifiers tried for an owner with a ".": the owner, then the owner without
    // a leading "group" part and a developer team identifier, when anything is left.
    static QStringList bundleIdentifierCandidates(const QString& owner);

    // The installed application names in lookup order.
    static QStringList installedApps();

    // Tests only: forgets the cached names and lists, so the next lookup reads the folders
    // named by the environment again.
    static void resetForTesting();

private:
    static std::optional<QString> resolve(const QString& owner);
    static std::optional<QString> installedAppName(const QString& name);
};

} // namespace tarvenik
