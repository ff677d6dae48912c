// The settings store: types survive the file, defaults stay out of it, a damaged file is kept
// aside, and each change reaches the listeners of its key.

#include "Support/Fixtures.h"
#include "Tarvenik/Platform/Fakes.h"
#include "Tarvenik/Platform/SettingsStore.h"
#include "TarvenikCore/Platform/AtomicFile.h"

#include <sys/stat.h>

#include <dirent.h>
#include <gtest/gtest.h>

namespace tarvenik {
namespace {

using fixtures::TempDir;

// Runs the JSON settings store against real files in temporary folders, and the fake store through
// the same check of change signals. Many tests write with one store, or put a file in place by
// hand, and then open another store on the same path, because that one has only the file to go by.
// The later tests cover damaged, blocked and unreadable files, where the old content must survive
// and the store must go on working in memory. namesIn sorts its result, since readdir promises no
// order, and gives an empty list for a folder it cannot open.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
                names.emplace_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string contentOf(const std::string& path) {
    std::string text;
    // The result is an error that tests false on success, so EXPECT_FALSE means the file was read.
    // writeFileAtomically is checked the same way.
    EXPECT_FALSE(readRegularFile(path, text));
    return text;
}

TEST(SettingsStore, TypesSurviveTheFileExactly) {
    TempDir dir;
    // The folder "Tarvenik" does not exist yet, so the store has to create it on its first write.
    const std::string path = dir / "Tarvenik/settings.json";
    {
        // The block ends the first store's life, so the types checked below can only come from the
        // file.
        JsonSettingsStore store(path);
        EXPECT_TRUE(store.setValue("SavedFolders", QStringList{"/one"}));
        EXPECT_TRUE(store.setValue("Empty", QStringList{}));
        EXPECT_TRUE(store.setValue("OnboardingDone", true));
        EXPECT_TRUE(store.setValue("SidebarMode", QStringLiteral("tree")));
        EXPECT_TRUE(store.setValue("Count", 3));
        EXPECT_TRUE(store.setValue("Ratio", 0.5));
        // One item that is not a text makes the whole array a QVariantList when it is read back.
        // An array of texts only, or an empty one, comes back as a QStringList.
        EXPECT_TRUE(store.setValue("Mixed", QVariantList{QStringLiteral("a"), 1}));
        EXPECT_FALSE(store.setValue("Date", QDateTime::currentDateTimeUtc())) << "would read back as a text";
        EXPECT_FALSE(store.contains("Date"));
    }
    JsonSettingsStore store(path);
    QVariant one = store.value("SavedFolders");
    EXPECT_EQ(one.metaType().id(), QMetaType::QStringList) << "a one-item list must stay a list";
    EXPECT_EQ(one.toStringList(), QStringList{"/one"});
    EXPECT_EQ(store.value("Empty").metaType().id(), QMetaType::QStringList);
    EXPECT_EQ(store.value("OnboardingDone").metaType().id(), QMetaType::Bool);
    EXPECT_EQ(store.value("SidebarMode").metaType().id(), QMetaType::QString);
    // Stored as an int but read back as a 64-bit integer, so code that compares the type must
    // expect LongLong for whole numbers.
    EXPECT_EQ(store.value("Count").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(store.value("Count").toLongLong(), 3);
    EXPECT_EQ(store.value("Ratio").metaType().id(), QMetaType::Double);
    EXPECT_EQ(store.value("Mixed").metaType().id(), QMetaType::QVariantList);
    EXPECT_FALSE(store.stringListValue("Mixed")) << "a list holding a number is not a list of texts";
    // The typed getters do not convert: a single text is not turned into a one-item list, and
    // stringValue gives the caller's fallback for a flag.
    EXPECT_FALSE(store.stringListValue("SidebarMode"));
    EXPECT_EQ(store.stringListValue("SavedFolders"), QStringList{"/one"});
    EXPECT_TRUE(store.boolValue("OnboardingDone"));
    EXPECT_EQ(store.stringValue("SidebarMode"), "tree");
    EXPECT_EQ(store.stringValue("OnboardingDone", "x"), "x") << "a flag is not a text";
}

TEST(SettingsStore, FileAndFolderArePrivateAndWrittenWithoutTemporaries) {
    TempDir dir;
    const std::string folder = dir / "config/Tarvenik";
    JsonSettingsStore store(folder + "/settings.json");
    store.setValue("LowSpaceNotified", true);
    struct stat st {};
    ASSERT_EQ(stat((folder + "/settings.json").c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves only the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The settings file is the only entry, so nothing used during the write stays behind.
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"settings.json"});
    EXPECT_FALSE(store.lastError());
}

TEST(SettingsStore, DefaultsApplyUntilAValueIsStoredAndAreNeverWritten) {
    TempDir dir;
    const std::string path = dir / "settings.json";
    JsonSettingsStore store(path);
    store.registerDefaults({{"ShowMenuBarExtra", true}, {"LowSpaceWarning", true}});
    EXPECT_TRUE(store.boolValue("ShowMenuBarExtra"));
    EXPECT_FALSE(store.contains("ShowMenuBarExtra")) << "a registered default is not a stored value";
    EXPECT_FALSE(store.value("Missing").isValid());
    EXPECT_FALSE(store.boolValue("Missing"));

    // The stored false has to win over the default of true, so the lookup must go by whether a
    // value is stored and not by whether it is true.
    store.setValue("ShowMenuBarExtra", false);
    EXPECT_TRUE(store.contains("ShowMenuBarExtra"));
    EXPECT_FALSE(store.boolValue("ShowMenuBarExtra"));
    store.remove("ShowMenuBarExtra");
    EXPECT_TRUE(store.boolValue("ShowMenuBarExtra")) << "removing the user's value brings the default back";

    // Saving some other key must not carry the registered defaults into the file with it.
    store.setValue("OnboardingDone", true);
    EXPECT_EQ(contentOf(path).find("LowSpaceWarning"), std::string::npos);
    JsonSettingsStore reread(path);
    EXPECT_FALSE(reread.value("LowSpaceWarning").isValid()) << "defaults live only in the process";
    EXPECT_TRUE(reread.boolValue("OnboardingDone"));
}

TEST(SettingsStore, AnyStoredValueCountsAsContained) {
    TempDir dir;
    const std::string path = dir / "settings.json";
    // Written by hand, because the file should hold a number under a key that is read as a list,
    // and a null. contains() asks only whether the key is there.
    ASSERT_FALSE(writeFileAtomically(path, R"({"SavedFolders": 42, "Nothing": null})"));
    JsonSettingsStore store(path);
    EXPECT_TRUE(store.contains("SavedFolders")) << "a value of the wrong type is still a value";
    EXPECT_FALSE(store.stringListValue("SavedFolders"));
    EXPECT_TRUE(store.contains("Nothing"));
    EXPECT_FALSE(store.contains("OnboardingDone"));
}

TEST(SettingsStore, UndecodableFileIsKeptAsideAndDefaultsApply) {
    struct Case {
        const char* name;
        std::string content;
    };
    // Each content fails in its own way: a value cut in the middle, valid JSON whose top level is
    // an array, a byte that is not UTF-8, and no content at all. An empty file counts as damaged,
    // unlike a missing one.
    const Case cases[] = {
        {"truncated", R"({"OnboardingDone": tr)"},
        {"not an object", R"(["OnboardingDone"])"},
        {"invalid UTF-8", "{\"SidebarMode\": \"\xff\"}"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "settings.json";
        ASSERT_FALSE(writeFileAtomically(path, c.content));
        JsonSettingsStore store(path);
        store.registerDefaults({{"LowSpaceWarning", true}});
        EXPECT_FALSE(store.contains("OnboardingDone"));
        EXPECT_FALSE(store.contains("SidebarMode"));
        EXPECT_TRUE(store.boolValue("LowSpaceWarning"));
        ASSERT_FALSE(store.setAsidePath().empty());
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // the prefix and leaves the rest of the name open.
        EXPECT_EQ(store.setAsidePath().rfind(path + ".bad-", 0), 0u) << store.setAsidePath();
        EXPECT_EQ(contentOf(store.setAsidePath()), c.content) << "the damaged file is kept as it was";
        // The last member is the read error. It is empty here because the file could be read and
        // only its content was unusable.
        EXPECT_EQ(store.damage(), (StoreDamage{path, store.setAsidePath(), {}})) << "for the user's notice";

        store.setValue("OnboardingDone", true);
        // The two entries are the file set aside and the new settings file, so saving neither
        // replaces nor deletes the damaged copy.
        EXPECT_EQ(namesIn(dir.path()).size(), 2u);
        EXPECT_TRUE(JsonSettingsStore(path).boolValue("OnboardingDone"));
    }
}

// A file cut short: the saved folders and the flags that the tour and the tips were seen are
// read back as far as they stand whole before the cut, and stand in the new file at once; the
// switches keep their defaults. Garbage gives nothing back.
TEST(SettingsStore, WhatACutShortFileStillHoldsIsReadBack) {
    TempDir source;
    const std::string written = source / "settings.json";
    // The second folder has quotes, which JSON has to escape, and a letter outside ASCII, so
    // reading back a cut file must decode texts properly and not just search for the next quote.
    const QStringList folders{"/home/me/a", "/home/me/b \"quoted\" \u00e9", "/home/me/c"};
    {
        JsonSettingsStore store(written);
        // The cuts below rely on the order in the file: both flags have to stand before
        // SavedFolders, or a cut in front of the list would lose them too.
        store.setValue("AllowSystemFolderDeletion", true);
        store.setValue("CoachMarksDone", true);
        store.setValue("OnboardingDone", true);
        store.setValue("SavedFolders", folders);
        store.setValue("ShowMenuBarExtra", false);
    }
    const std::string whole = contentOf(written);
    // Gives the file's text up to the first place where the mark occurs, plus `more` characters
    // from there on. The mark has to occur in the file: without a match, find() returns npos and
    // the cut is not the intended one.
    const auto before = [&](std::string_view mark, std::size_t more = 0) {
        return whole.substr(0, whole.find(mark) + more);
    };
    struct Case {
        const char* name;
        std::string content;
        QStringList readBack;
        std::optional<QStringList> folders;
    };
    const QStringList flags{"CoachMarksDone", "OnboardingDone"};
    // A text counts as whole once its closing quote is there, even if the list was never closed.
    // The cut inside a folder keeps only "/home/" of the third path, so that entry is dropped and
    // the first two remain. The garbage holds a complete "/a" after the right key, but does not
    // start as an object, so nothing is taken from it.
    const Case cases[] = {
        {"cut after the list", before("]", 1), flags + QStringList{"SavedFolders"}, folders},
        {"cut right after a folder", before("/home/me/c") + "/home/me/c\"",
         flags + QStringList{"SavedFolders"}, folders},
        {"cut inside a folder", before("/home/me/c", 6), flags + QStringList{"SavedFolders"},
         folders.mid(0, 2)},
        {"cut before the list", before("\"SavedFolders\""), flags, std::nullopt},
        {"cut inside the first flag", before("\"CoachMarksDone\"", 3), {}, std::nullopt},
        {"garbage", "\x01garbage \"SavedFolders\": [\"/a\"", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "settings.json";
        ASSERT_FALSE(writeFileAtomically(path, c.content));
        JsonSettingsStore store(path);
        EXPECT_EQ(store.damage(), (StoreDamage{path, store.setAsidePath(), {}}));
        EXPECT_EQ(contentOf(store.setAsidePath()), c.content) << "the damaged file is kept as it was";
        QStringList readBack = store.readBackKeys();
        // The order of the keys is not part of what is checked, so they are sorted to match the
        // expected lists, which are written in alphabetical order.
        readBack.sort();
        EXPECT_EQ(readBack, c.readBack);
        EXPECT_EQ(store.stringListValue("SavedFolders"), c.folders);
        // Each case that gives anything back includes both flags, so a non-empty list also means
        // that OnboardingDone was found.
        EXPECT_EQ(store.boolValue("OnboardingDone"), !c.readBack.isEmpty());
        // The source file has this switch set to true, and it stands whole in the cases cut at or
        // after the list. Only the folders and the two flags are taken over, so a damaged file
        // cannot turn on the deletion of system folders.
        EXPECT_FALSE(store.contains("AllowSystemFolderDeletion")) << "a switch keeps its default";
        EXPECT_FALSE(store.contains("ShowMenuBarExtra"));
        // What was read back is in the file already.
        JsonSettingsStore again(path);
        // No value was set after the first store was opened, so an intact file here shows that
        // opening the damaged one already wrote the new one.
        EXPECT_FALSE(again.damage());
        EXPECT_EQ(again.stringListValue("SavedFolders"), c.folders);
        EXPECT_EQ(again.boolValue("OnboardingDone"), !c.readBack.isEmpty());
    }
}

TEST(SettingsStore, AFolderInThePlaceOfTheFileIsMovedAside) {
    TempDir dir;
    const std::string path = dir / "settings.json";
    // Creating the subfolder makes settings.json itself a folder, which can neither be read as a
    // file nor replaced by one while it stands there.
    fixtures::makeDirs(path + "/inside");
    JsonSettingsStore store(path);
    EXPECT_FALSE(store.setAsidePath().empty());
    // Moving the folder away frees the name, so saving works at once. Its content has to come
    // along unchanged.
    EXPECT_TRUE(store.setValue("OnboardingDone", true));
    EXPECT_FALSE(store.lastError());
    EXPECT_EQ(namesIn(store.setAsidePath()), std::vector<std::string>{"inside"});
}

TEST(SettingsStore, UnwritableFolderKeepsValuesInMemoryAndReportsTheError) {
    TempDir dir;
    const std::string blocker = dir / "config";
    fixtures::writeFile(blocker); // a file where the folder should be
    JsonSettingsStore store(blocker + "/Tarvenik/settings.json");
    EXPECT_FALSE(store.damage()) << "nothing was there to damage";
    std::vector<StoreSaveFailure> heard;
    QObject::connect(&store, &SettingsStore::saveFailed,
                     [&](const StoreSaveFailure& failure) { heard.push_back(failure); });
    // A true result means that the value was accepted, not that it reached the disk. Callers learn
    // about a failed save from lastError() or the saveFailed signal.
    EXPECT_TRUE(store.setValue("SidebarMode", QStringLiteral("tree")));
    EXPECT_TRUE(store.setValue("OnboardingDone", true));
    EXPECT_TRUE(store.lastError());
    EXPECT_EQ(store.stringValue("SidebarMode"), "tree");
    // Every failed write is signalled; the first is kept for a listener that comes later.
    const StoreSaveFailure expected{blocker + "/Tarvenik", std::error_code(ENOTDIR, std::generic_category())};
    EXPECT_EQ(heard, (std::vector<StoreSaveFailure>{expected, expected}));
    EXPECT_EQ(store.firstSaveFailure(), expected);
}

TEST(SettingsStore, AFileThatCannotBeReadIsNeverWrittenOver) {
    TempDir dir;
    // With the folder open to everyone, permissions would allow the file to be renamed or
    // replaced. That it stays in place is therefore the store's own doing.
    chmod(dir.path().c_str(), 0777); // the user may replace files here, but cannot read this one
    const std::string path = dir / "settings.json";
    ASSERT_FALSE(writeFileAtomically(path, R"({"OnboardingDone": true})")); // 0600, owned by root
    // The store runs as another user in a child, which reports its findings as one line of text
    // for the parent to compare.
    fixtures::ChildResult child = fixtures::runAsNobody([&] {
        JsonSettingsStore store(path);
        store.setValue("SidebarMode", QStringLiteral("tree"));
        // Three parts: whether saving failed, whether the file was moved aside, and the error
        // number of the damage, or "-" if none was noted. An unreadable file is reported as damage
        // but stays where it is, as its content may be intact.
        return std::string(store.lastError() ? "error " : "ok ") +
               (store.setAsidePath().empty() ? "kept " : "moved ") +
               (store.damage() ? std::to_string(store.damage()->error.value()) : "-");
    });
    EXPECT_EQ(child.output, "error kept " + std::to_string(EACCES));
    EXPECT_EQ(contentOf(path), R"({"OnboardingDone": true})");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"settings.json"});
}

// Runs the same steps on the real and the fake store, so the two cannot drift apart. The store
// must be a fresh one: a value already stored would change which steps count as a change.
template <typename Store> void expectOneSignalPerRealChange(Store& store) {
    QStringList heard;
    QObject listener; // disconnects when the check ends
    QObject::connect(&store, &SettingsStore::valueChanged, &listener,
                     [&](const QString& key) { heard.append(key); });
    // Hands over the keys heard since the last call and empties the list, so each check covers
    // only the steps just before it.
    auto keys = [&] { return std::exchange(heard, {}); };
    store.registerDefaults({{"ShowMenuBarExtra", true}});
    // Registering a default counts as a change, because the value a reader sees goes from nothing
    // to true.
    EXPECT_EQ(keys(), QStringList{"ShowMenuBarExtra"});
    store.setValue("ShowMenuBarExtra", true);
    EXPECT_EQ(keys(), QStringList{}) << "storing the value the default gives changes nothing";
    store.setValue("ShowMenuBarExtra", false);
    store.setValue("SidebarMode", QStringLiteral("list"));
    EXPECT_EQ(keys(), (QStringList{"ShowMenuBarExtra", "SidebarMode"}));
    store.setValue("SidebarMode", QStringLiteral("list"));
    EXPECT_EQ(keys(), QStringList{});
    // The text "list" and a list holding only "list" must not compare as equal, or a listener
    // would miss that the type has changed.
    store.setValue("SidebarMode", QStringList{"list"});
    EXPECT_EQ(keys(), QStringList{"SidebarMode"}) << "a change of type is a change";
    store.remove("ShowMenuBarExtra");
    // Removing the stored false brings the default of true back, so what a reader sees changes.
    // The second removal finds nothing stored and must stay silent, as must a key that was never
    // there.
    EXPECT_EQ(keys(), QStringList{"ShowMenuBarExtra"});
    store.remove("ShowMenuBarExtra");
    store.remove("Unknown");
    EXPECT_EQ(keys(), QStringList{});
}

TEST(SettingsStore, ChangeSignalNamesEachKeyThatReallyChanged) {
    TempDir dir;
    JsonSettingsStore store(dir / "settings.json");
    expectOneSignalPerRealChange(store);
}

TEST(SettingsStore, FakeBehavesLikeTheRealStoreAndCountsWrites) {
    FakeSettingsStore store;
    expectOneSignalPerRealChange(store);
    // The shared check sets this key three times, once with the value it already had. Writes are
    // counted per call, even when no signal follows.
    EXPECT_EQ(store.writeCount("SidebarMode"), 3);
    store.setValue("SavedFolders", QStringList{"/a"});
    EXPECT_EQ(store.value("SavedFolders").metaType().id(), QMetaType::QStringList);
    // The fake has to widen an int to a 64-bit integer as the file does, or code tested with it
    // could meet another type in the real store.
    store.setValue("Count", 7);
    EXPECT_EQ(store.value("Count").metaType().id(), QMetaType::LongLong)
        << "same types as the file gives back";
}

TEST(SettingsStore, SharedStoreLivesInTheConfigFolder) {
    EXPECT_EQ(JsonSettingsStore::defaultFilePath(), fixtures::testRoot() + "/config/Tarvenik/settings.json");
    // Compares addresses: each call has to give the same object, or two stores would write the
    // same file without knowing of each other's values.
    EXPECT_EQ(&JsonSettingsStore::shared(), &JsonSettingsStore::shared());
}

} // namespace
} // namespace tarvenik
