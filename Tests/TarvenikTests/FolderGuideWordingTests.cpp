/*
 * Checks the texts shown for folders in the guide, and the lookup that turns an owner identifier
 * into an application name. The key functions give the source texts, while roleLabel, topicDetail,
 * guideTitle and guideDetail give what is displayed, after the Linux rewording and with the
 * title's value filled in. The wording tests build entries through entryOf and compare the
 * finished strings. The name tests share a fixture that points the environment at a temporary
 * root, writes desktop entries there and clears the lookup's process-wide cache, because a result
 * read once is kept until resetForTesting.
 */
#include "Support/Fixtures.h"
#include "Tarvenik/FolderGuideWording.h"
#include "Tarvenik/Wording.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace tarvenik;
using T = FolderTopic;

namespace {

// The third field of the entry stays empty in these tests. Owner and share are optional, so a test
// can also build an entry that lacks the value its title asks for.
FolderGuideEntry entryOf(T topic, std::optional<std::string> owner = {},
                         std::optional<std::int64_t> share = {}) {
    return FolderGuideEntry{topic, std::move(owner), std::nullopt, share};
}

// A title for every topic, with a value in its place.
QString sampleTitle(T topic) {
    // The topic itself says which kind of value its title takes, so a new topic needs no case
    // here. A share is passed as a whole percentage, 87 for "(87%)". The remaining kinds get an
    // owner string, which comes back as written when no application by that name is found.
    switch (topicTitleValue(topic)) {
    case GuideTitleValue::share:
        return guideTitle(entryOf(topic, {}, 87));
    case GuideTitleValue::none:
        return guideTitle(entryOf(topic));
    default:
        return guideTitle(entryOf(topic, "xq.vendor.sample"));
    }
}

// Points HOME and the XDG data folders at a fresh temporary root for one test, and makes the
// application-name lookup forget what it read before and after.
class AppNamesTest : public ::testing::Test {
protected:
    // The old values are saved before the first setenv, and the cache is cleared last, so the next
    // lookup reads the new folders and not names found by an earlier test.
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* value = std::getenv(name);
            // The value is copied into a string because a later setenv may invalidate the pointer
            // getenv returned. An unset variable is stored as nullopt, which keeps it apart from
            // one that is set but empty.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("HOME", (dir_ / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        // The slash operator binds tighter than plus, so this is dirs1, then dirs2 with a trailing
        // slash, then a relative path, joined by colons. The order matters: dirs1 takes precedence
        // over dirs2.
        setenv("XDG_DATA_DIRS", (dir_ / "dirs1" + ":" + dir_ / "dirs2/" + ":relative/ignored").c_str(), 1);
        // Just the home folder is created here. The data folders appear when desktopEntry writes
        // into them, so a test that writes none runs with those paths missing.
        fixtures::makeDirs(dir_ / "home");
        AppNames::resetForTesting();
    }
    void TearDown() override {
        // A variable that was unset before must be unset again, since an empty string would be a
        // different environment for the tests that follow. The cache is cleared afterwards so no
        // name from the temporary root outlives it.
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        AppNames::resetForTesting();
    }
    // Writes one file into the applications folder below a data folder such as "data" or "dirs1".
    // Opening with "w" truncates, so a second call with the same names replaces the entry, which
    // the caching test uses to rename an app. A failed open ends this helper but not the test that
    // called it.
    void desktopEntry(const std::string& folder, const std::string& file, const std::string& text) {
        fixtures::makeDirs(dir_ / folder + "/applications");
        std::string path = dir_ / folder + "/applications/" + file;
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_TRUE(f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // The extra text follows the Name line inside the same group, so it can add localized names or
    // flags such as "Hidden=true". Each extra line has to bring its own line break.
    static std::string app(const std::string& name, const std::string& extra = {}) {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\n" + extra;
    }

    // A member, so each test gets its own root, and it is destroyed after TearDown has put the
    // environment back.
    fixtures::TempDir dir_;
    // Variable names with the values they had before SetUp; nullopt means the variable was not
    // set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

// ---- Wording -----------------------------------------------------------------------------

TEST(FolderGuideWording, EveryTopicHasARoleATitleAndAnExplanation) {
    // The sets drop duplicates, so their sizes count distinct texts. Two topics sharing a title or
    // an explanation would leave 86 instead of 87.
    std::set<std::string> titleKeys, detailKeys;
    for (T topic : allFolderTopics()) {
        EXPECT_FALSE(roleLabel(roleOf(topic)).isEmpty()) << rawValue(topic);
        EXPECT_FALSE(sampleTitle(topic).isEmpty()) << rawValue(topic);
        EXPECT_FALSE(topicDetail(topic).isEmpty()) << rawValue(topic);
        // A remaining placeholder means the value was never inserted into the title.
        EXPECT_FALSE(sampleTitle(topic).contains(QStringLiteral("%@"))) << rawValue(topic);
        titleKeys.insert(topicTitleKey(topic));
        detailKeys.insert(topicDetailKey(topic));
    }
    // Adding or removing a topic means changing both of these counts.
    EXPECT_EQ(titleKeys.size(), 87u);
    EXPECT_EQ(detailKeys.size(), 87u);
    std::set<std::string> labels;
    for (FolderRole role : allFolderRoles())
        labels.insert(roleLabelKey(role));
    EXPECT_EQ(labels.size(), 8u);
}

// The key functions return the source text before any rewording, which is why the system role
// still says macOS here while roleLabel gives the Linux text for it further down. The comparison
// is exact, including the curly apostrophes, long dashes and arrows.
TEST(FolderGuideWording, TextsCharacterForCharacter) {
    EXPECT_STREQ(roleLabelKey(FolderRole::system), "Part of macOS — leave it alone");
    EXPECT_STREQ(roleLabelKey(FolderRole::cloud), "Synced — deleting removes it everywhere");
    EXPECT_STREQ(topicTitleKey(T::appCache), "Cache of %@");
    EXPECT_STREQ(topicTitleKey(T::mostlyArchives), "Mostly archives and installers (%@)");
    EXPECT_STREQ(
        topicDetailKey(T::sshKeys),
        "Keys that sign you in to servers and Git hosts. Don’t delete them unless you can replace them.");
    EXPECT_STREQ(topicDetailKey(T::messages),
                 "Your message history and attachments. Remove large attachments in "
                 "System Settings → General → Storage → Messages.");
    // From here on the displayed texts are compared. These have no Linux replacement, so they come
    // out the same as their source.
    EXPECT_EQ(roleLabel(FolderRole::cache), QStringLiteral("Cache — recreated if removed"));
    EXPECT_EQ(roleLabel(FolderRole::trash), QStringLiteral("In the Trash"));
    EXPECT_EQ(guideTitle(entryOf(T::trash)), QStringLiteral("Trash"));
    EXPECT_EQ(guideDetail(entryOf(T::docker)),
              QStringLiteral(
                  "Docker’s virtual disk with your images, containers and volumes. Shrink it with docker "
                  "system prune or in Docker Desktop’s settings."));
}

TEST(FolderGuideWording, TitlesInsertTheirValueAsText) {
    // This test runs without the fixture, so names cached by an earlier test are dropped first.
    // The identifiers used below belong to no application and therefore appear as given.
    AppNames::resetForTesting();
    struct Case {
        FolderGuideEntry entry;
        QString expected;
    };
    // The odd rows guard the insertion itself. An owner of "50%1" must give "Data of 50%1", which
    // a further round of argument substitution would spoil. In the container row the invalid byte
    // becomes U+FFFD and the line break the visible symbol U+240A. A missing owner is inserted as
    // empty text, so "Cache of " keeps its trailing space.
    const std::vector<Case> cases = {
        {entryOf(T::codeProject, "Swift"), QStringLiteral("Swift project")},
        {entryOf(T::unrealEngine, "5.4"), QStringLiteral("Unreal Engine 5.4")},
        {entryOf(T::mostlyVideos, {}, 87), QStringLiteral("Mostly videos (87%)")},
        {entryOf(T::mostlyDiskImages, {}, 100), QStringLiteral("Mostly disk images (100%)")},
        {entryOf(T::appCache, "xq.vendor.gone"), QStringLiteral("Cache of xq.vendor.gone")},
        {entryOf(T::groupContainer, "no app"), QStringLiteral("Shared data of no app")},
        // A value is never read as a format.
        {entryOf(T::codeProject, "%1 %2 %@ %L1"), QStringLiteral("%1 %2 %@ %L1 project")},
        {entryOf(T::appSupportFolder, "50%1"), QStringLiteral("Data of 50%1")},
        // Raw names are shown display-safe.
        {entryOf(T::appContainer, "bad\xff\nname"), QStringLiteral("Container of bad\uFFFD\u240Aname")},
        // An owner on a topic whose title has no value changes nothing.
        {entryOf(T::caches, "xq.vendor.any"), QStringLiteral("Caches")},
        {entryOf(T::appCache), QStringLiteral("Cache of ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(guideTitle(c.entry), c.expected) << rawValue(c.entry.topic);
}

TEST(FolderGuideWording, LinuxWordingTable) {
    auto table = linuxWordingTable();
    ASSERT_EQ(table.size(), 19u);
    std::set<std::string_view> keys;
    for (const auto& row : table) {
        // Collecting the source texts in a set shows that none is listed twice, so a lookup has a
        // single possible answer.
        keys.insert(row.sourceText);
        // A row whose two texts are equal would have no effect, so it counts as a mistake in the
        // table.
        EXPECT_NE(row.sourceText, row.linuxText);
        EXPECT_EQ(linuxWording(row.sourceText), row.linuxText);
    }
    EXPECT_EQ(keys.size(), 19u);
    // Both overloads are exercised, the one for UTF-8 views and the one for QString. A text
    // without a row, like "Keychains", is returned unchanged.
    EXPECT_EQ(linuxWording(std::string_view("Show in Finder")), "Show in File Manager");
    EXPECT_EQ(linuxWording(QStringLiteral("Keychains")), QStringLiteral("Keychains"));
    EXPECT_EQ(
        linuxWording(
            QStringLiteral("⚠️ This includes system folders. macOS or your apps may stop working.")),
        QStringLiteral(
            "⚠️ This includes system folders. The operating system or your apps may stop working."));

    // The guide's texts go through it.
    EXPECT_EQ(roleLabel(FolderRole::system), QStringLiteral("Part of the operating system — leave it alone"));
    EXPECT_EQ(topicDetail(T::unixSystem),
              QStringLiteral("Command-line programs and libraries that the operating system needs."));
    EXPECT_EQ(topicDetail(T::pictures), QStringLiteral("Your images."));
    EXPECT_EQ(topicDetail(T::publicFolder),
              QStringLiteral("Files you share with other users of this computer."));
    EXPECT_EQ(
        topicDetail(T::mostlyVideos),
        QStringLiteral("Most of the space here is video files. Check them in the File Manager or Quick Look "
                       "before deleting; moving old ones to an external disk also frees space."));
    EXPECT_EQ(
        topicDetail(T::applications),
        QStringLiteral("Installed apps. Move an app to the Trash to remove it; its data in your home folder "
                       "stays until you remove that too."));
    // A kept text stays.
    EXPECT_EQ(guideTitle(entryOf(T::macOSSystem)), QStringLiteral("macOS"));
}

TEST(FolderGuideWording, NoPlatformNamesOnLinuxExceptTheKeptTexts) {
    // The guide's texts kept as written because their folders exist only where macOS made them.
    const QSet<QString> kept = {
        QStringLiteral("macOS"),
        QStringLiteral(
            "Files macOS keeps for itself, such as temporary files, caches and virtual memory. macOS "
            "manages them; don’t remove anything here by hand."),
        QStringLiteral(
            "Temporary files and caches for each user. macOS clears them on its own, and a restart often "
            "frees space here."),
        QStringLiteral(
            "Settings, support files and plug-ins that apps installed for everyone on this Mac. Remove "
            "them by uninstalling the app that put them here."),
        QStringLiteral(
            "Data apps keep for everyone on this Mac, such as GarageBand sounds or printer drivers."),
        QStringLiteral("A record of file changes that Time Machine and Spotlight use. macOS manages it."),
        QStringLiteral(
            "Earlier versions of documents, saved by apps that support versions. macOS manages them."),
        QStringLiteral("The home folders of everyone who uses this Mac."),
        QStringLiteral(
            "Local backups of your devices. Delete old ones in Finder: select the device, then Manage "
            "Backups."),
        QStringLiteral(
            "Settings, caches and data your apps keep. Finder hides it by default. Clean up from inside "
            "the apps when you can."),
        QStringLiteral(
            "Files in iCloud Drive. Deleting here deletes them on all your devices. To free space without "
            "deleting, turn on Optimize Mac Storage."),
        QStringLiteral("macOS data for your account"),
        QStringLiteral(
            "Data macOS keeps for your account, such as Siri suggestions and on-device intelligence. "
            "macOS manages it; don’t remove it by hand."),
        QStringLiteral("macOS updates"),
        QStringLiteral("Updates macOS downloaded. macOS removes them after installing."),
        QStringLiteral("Other disks and disk images connected to this Mac."),
    };
    // Topics whose texts are kept (by number).
    std::set<int> keptTopics = {0, 11, 14, 54, 55, 59, 78, 86};
    // The numbers are the integer values of the topics, as the cast in check shows, so inserting
    // or reordering topics moves these ranges to other folders. Listing a topic here does not
    // require its text to name the platform; the set is consulted just for texts that do.
    for (int n = 2; n <= 9; ++n)
        keptTopics.insert(n);
    for (int n : {23, 24, 25})
        keptTopics.insert(n);
    for (int n = 27; n <= 46; ++n)
        keptTopics.insert(n);
    for (int n = 62; n <= 74; ++n)
        keptTopics.insert(n);

    // "Mac" as a whole word covers "your Mac" and "this Mac".
    const QRegularExpression platform(QStringLiteral("Finder|macOS|\\bMac\\b"));
    // A text without a platform name passes at once. One that has such a name must equal a kept
    // text as a whole, and its topic must be among the kept numbers. The second condition catches
    // a kept text that turns up on a topic not meant to have it.
    auto check = [&](const QString& text, const char* what, std::optional<T> topic) {
        if (!text.contains(platform))
            return;
        EXPECT_TRUE(kept.contains(text)) << what << ": " << text.toStdString();
        // Role captions and table rows belong to no topic, so for them the text comparison is the
        // whole check.
        if (topic) {
            EXPECT_TRUE(keptTopics.count(static_cast<int>(*topic))) << rawValue(*topic);
        }
    };
    for (FolderRole role : allFolderRoles())
        check(roleLabel(role), "caption", std::nullopt);
    for (T topic : allFolderTopics()) {
        // The sample values, 87 and an invented identifier, contain no platform name, so a match
        // comes from the wording of the title.
        check(sampleTitle(topic), "title", topic);
        check(topicDetail(topic), "explanation", topic);
    }
    // The replacements are checked too, so that a row cannot swap one platform name for another.
    // The explicit length means no terminating zero is relied on.
    for (const auto& row : linuxWordingTable())
        check(QString::fromUtf8(row.linuxText.data(), static_cast<qsizetype>(row.linuxText.size())),
              "Linux text", std::nullopt);
}

// ---- Application names -------------------------------------------------------------------

TEST(AppNamesCandidates, TrimsGroupAndTeamIdentifier) {
    struct Case {
        QString owner;
        QStringList expected;
    };
    // The owner as given comes first, followed by its trimmed form, even when trimming changes
    // nothing and both are equal. "group.ABCDE12345.xq.app" loses the prefix, then the
    // ten-character team identifier, leaving "xq.app". Lower-case letters or nine characters keep
    // the first part, and "Group." with a capital is no prefix. Empty parts vanish, so
    // "xq..vendor." becomes "xq.vendor". When nothing is left after trimming, the raw owner stands
    // alone.
    const std::vector<Case> cases = {
        {"group.xq.vendor.notes", {"group.xq.vendor.notes", "xq.vendor.notes"}},
        {"ABCDE12345.xq.vendor.suite", {"ABCDE12345.xq.vendor.suite", "xq.vendor.suite"}},
        {"Abcde12345.xq.vendor.suite", {"Abcde12345.xq.vendor.suite", "Abcde12345.xq.vendor.suite"}},
        {"group.ABCDE12345.xq.app", {"group.ABCDE12345.xq.app", "xq.app"}},
        {"ABCDE1234.xq.app", {"ABCDE1234.xq.app", "ABCDE1234.xq.app"}},
        {"xq..vendor.", {"xq..vendor.", "xq.vendor"}},
        {"group.", {"group."}},
        {"group.ABCDE12345", {"group.ABCDE12345"}},
        {"Group.xq.app", {"Group.xq.app", "Group.xq.app"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppNames::bundleIdentifierCandidates(c.owner), c.expected) << c.owner.toStdString();
}

TEST_F(AppNamesTest, NamesFromDesktopEntriesAndApplicationFolders) {
    desktopEntry("data", "xq.vendor.Notes.desktop", app("Notes Pro", "Name[de]=Notizen Pro\n"));
    // The hidden entry lies in the folder searched first, so it also masks the entry of the same
    // file name in dirs1.
    desktopEntry("data", "hidden.app.desktop", app("Gone", "Hidden=true\n"));
    desktopEntry("dirs1", "hidden.app.desktop", app("Should Not Show"));
    // The test main sets US English as the default locale, so the most specific match, en_US, has
    // to win over en and over the plain name.
    desktopEntry("dirs1", "org.example.Localized.desktop",
                 app("Plain", "Name[en]=English\nName[en_US]=American\nName[fr]=Français\n"));
    desktopEntry("dirs1", "org.example.Lang.desktop", app("Plain", "Name[en]=English Only\n"));
    desktopEntry("dirs1", "ghost.tool.desktop", app("Ghost", "NoDisplay=true\n"));
    desktopEntry("dirs1", "web.link.desktop", "[Desktop Entry]\nType=Link\nName=Website\n");
    // Written in reverse order on purpose: a-studio must still be listed before b-studio, whatever
    // order the files were created in.
    desktopEntry("dirs1", "b-studio.desktop", app("Studio Max"));
    desktopEntry("dirs1", "a-studio.desktop", app("Studio Pro"));
    // The content is a valid entry, so the file's extension alone must keep it out.
    desktopEntry("dirs1", "not-an-entry.txt", app("Text File"));
    desktopEntry("dirs2", "xq.vendor.Notes.desktop", app("Other Notes"));
    // The file holds a backslash and s, which stands for a space, and a doubled backslash, which
    // stands for one. The name read back is "Tab Name\x".
    desktopEntry("dirs2", "org.example.Escaped.desktop", app("Tab\\sName\\\\x"));
    // Covers a leading comment line, blanks around the equals sign, and a second group whose Name
    // must not replace the one already read.
    desktopEntry(
        "dirs2", "org.example.Actions.desktop",
        "# comment\n[Desktop Entry]\nType = Application\nName = Right\n[Desktop Action new]\nName=Wrong\n");
    // Opening a pipe that has no writer would block, so a lookup that tried to read it would hang
    // this test.
    fixtures::makeFifo(dir_ / "dirs2/applications/fifo.desktop"); // never opened
    for (const char* bundle : {"Notes.app", "Go.app", "Zed Editor.app", "notes.APP"})
        fixtures::makeDirs(dir_ / "home/Applications/" + bundle);

    // The system-wide folder is outside the temporary root, so whatever the machine has there is
    // put in front of the expected list. Chopping four characters removes ".app".
    QStringList expected = QDir(QStringLiteral("/Applications")).entryList({QStringLiteral("*.app")});
    for (QString& name : expected)
        name.chop(4);
    expected << "Go"
             << "Notes"
             << "Zed Editor" // ~/Applications
             << "Notes Pro"  // data
             << "Studio Pro"
             << "Studio Max"
             << "English Only"
             << "American" // dirs1, name order
             << "Right"
             << "Tab Name\\x"; // dirs2
    // Entries that are hidden, not displayed, links or masked by an earlier folder are absent, and
    // "notes.APP" adds no second Notes.
    EXPECT_EQ(AppNames::installedApps(), expected);

    struct Case {
        const char* owner;
        const char* expected;
    };
    // Identifiers go through the desktop entries, short names through the list of installed apps.
    // "notes" finds the exact Notes before Notes Pro. "studio" has no exact match and takes the
    // first name beginning with "studio" and a space, Studio Pro. "Zed Edit" stays as typed
    // because it ends in the middle of a word of "Zed Editor". An owner that matches nothing is
    // returned unchanged.
    const std::vector<Case> cases = {
        {"xq.vendor.Notes", "Notes Pro"},            // the first folder's entry wins
        {"group.xq.vendor.Notes", "Notes Pro"},      // trimmed identifier
        {"ABCDE12345.xq.vendor.Notes", "Notes Pro"}, // team identifier dropped
        {"xq.vendor.notes", "xq.vendor.notes"},      // desktop file names compare exactly
        {"org.example.Localized", "American"},       // Name[en_US] before Name[en]
        {"org.example.Lang", "English Only"},        // Name[en]
        {"hidden.app", "hidden.app"},                // Hidden hides the later entry too
        {"ghost.tool", "ghost.tool"},                // NoDisplay
        {"web.link", "web.link"},                    // not an application
        {"xq.vendor.gone", "xq.vendor.gone"},
        {"notes", "Notes"},       // short names: lower-cased, exact first
        {"studio", "Studio Pro"}, // then the first "studio …" in list order
        {"ZED", "Zed Editor"},
        {"Zed Edit", "Zed Edit"},
        {"Go", "Go"}, // fewer than three characters
        {"Ghost", "Ghost"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppNames::name(c.owner), QString::fromUtf8(c.expected)) << c.owner;
    // The same lookup feeds the titles, for an identifier as well as for a short name.
    EXPECT_EQ(guideTitle(entryOf(T::appContainer, "xq.vendor.Notes")),
              QStringLiteral("Container of Notes Pro"));
    EXPECT_EQ(guideTitle(entryOf(T::appCache, "studio")), QStringLiteral("Cache of Studio Pro"));
    EXPECT_EQ(guideTitle(entryOf(T::codeProject, "Go")), QStringLiteral("Go project"));
}

TEST_F(AppNamesTest, NamesAndListsAreKeptForTheProcess) {
    desktopEntry("data", "xq.vendor.Notes.desktop", app("Notes Pro"));
    EXPECT_EQ(AppNames::name("xq.vendor.Notes"), QStringLiteral("Notes Pro"));
    // Asked before the app exists, so the failed lookup is remembered as well.
    EXPECT_EQ(AppNames::name("xq.vendor.Later"), QStringLiteral("xq.vendor.Later"));

    // Installed and removed meanwhile: neither a cached owner nor the cached lists notice.
    desktopEntry("data", "xq.vendor.Notes.desktop", app("Renamed"));
    desktopEntry("data", "xq.vendor.Later.desktop", app("Later App"));
    desktopEntry("data", "xq.vendor.New.desktop", app("New App"));
    EXPECT_EQ(AppNames::name("xq.vendor.Notes"), QStringLiteral("Notes Pro"));
    EXPECT_EQ(AppNames::name("xq.vendor.Later"), QStringLiteral("xq.vendor.Later"));
    // This owner was not asked for before, so a remembered answer cannot explain the result; the
    // desktop entries themselves must have been kept from the first read.
    EXPECT_EQ(AppNames::name("xq.vendor.New"), QStringLiteral("xq.vendor.New"));

    // One reset drops both the remembered owners and the lists, and the next lookup reads the
    // folders again.
    AppNames::resetForTesting();
    EXPECT_EQ(AppNames::name("xq.vendor.Notes"), QStringLiteral("Renamed"));
    EXPECT_EQ(AppNames::name("xq.vendor.Later"), QStringLiteral("Later App"));
    EXPECT_EQ(AppNames::name("xq.vendor.New"), QStringLiteral("New App"));
}
