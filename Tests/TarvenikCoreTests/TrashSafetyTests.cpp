// What the Trash refuses to take or give back: folders with a mount inside, its own folders and
// their items, another program's item in a reused slot, an item swapped in during the move; and
// the moves without RENAME_NOREPLACE, which must never overwrite either.

#include "TrashFixture.h"

#include "TarvenikCore/Platform/TrashInfo.h"

#include <span>

using namespace tarvenik;
using namespace tarvenik::trashtests;
using Kind = TrashItemKind;

namespace {

// The real user id in decimal, the part of a top directory's Trash names that differs from user to
// user: with id 1000 the tests build .Trash-1000 and .Trash/1000.
std::string uid() {
    return std::to_string(getuid());
}

// One row of a table for TrashLimits::refusal: the path asked about and the answer wanted. The
// path is a bare pointer, so it has to point at text that outlives the row, as string literals do.
struct Refusal {
    const char* path;
    TrashFailure expected;
};

// EXPECT rather than ASSERT lets the remaining rows run after a wrong one. The path is printed
// because a failure is reported at this shared line, whichever test made the call.
void expectRefusals(const TrashLimits& limits, std::span<const Refusal> cases) {
    for (const Refusal& c : cases)
        EXPECT_EQ(limits.refusal(c.path), c.expected) << c.path;
}

} // namespace

// The mount sits two levels below the folder, so looking at the direct children of the folder
// would not find it. A sibling without a mount goes through the same Trash to show that the
// refusal belongs to the folder and not to its whole file system.
TEST(TrashSafety, AFolderWithAnotherDiskMountedInsideStaysWhereItIs) {
    TrashFixture f;
    fixtures::writeFile(f.work / "src/folder/kept.txt", 10);
    fixtures::makeDirs(f.work / "src/folder/inner/mnt");
    fixtures::writeFile(f.work / "src/beside/file", 10);
    const std::string folder = f.work / "src/folder";
    // The body runs in a child process, where a failed expectation would not reach this test's
    // result. It therefore gathers what happened into one string, and the parent compares that.
    std::optional<std::string> output = runInPrivateMounts([&]() -> std::string {
        const std::string mnt = folder + "/inner/mnt";
        if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=1m") != 0)
            return "unsupported";
        writeText(mnt + "/on-the-mount", "data");
        // The system's own mount table, as the default Trash reads it.
        FreedesktopTrash trash(f.home);
        std::string out;
        // The outer folder has the mount two levels down and `inner` has it one level down; both
        // must be refused with the same sentence.
        for (const std::string& path : {folder, folder + "/inner"}) {
            TrashResult result = trash.moveToTrash({path, Kind::folder});
            out += (result.moved() ? std::string("moved") : result.reason()) + "|";
        }
        TrashResult beside = trash.moveToTrash({f.work / "src/beside", Kind::folder});
        out += beside.moved() ? "beside moved|" : beside.reason() + "|";
        // Read inside the child, because the tmpfs is mounted there and the parent sees just the
        // bare folder beneath it.
        out += readText(mnt + "/on-the-mount");
        return out;
    });
    if (!output)
        GTEST_SKIP() << "no private mount namespace here";
    const std::string refused =
        "Another disk is mounted inside it, so it can’t go as a whole. You can add the items inside it.";
    EXPECT_EQ(*output, refused + "|" + refused + "|beside moved|data");
    EXPECT_EQ(readText(folder + "/kept.txt"), "xxxxxxxxxx");
    // Seen from the parent this is the plain mount point folder. It proves that the tree under the
    // mount was not carried off.
    EXPECT_TRUE(S_ISDIR(modeOf(folder + "/inner/mnt")));
    EXPECT_EQ(entries(f.home + "/files"), (std::vector<std::string>{"beside"}));
    EXPECT_EQ(entries(f.home + "/info"), (std::vector<std::string>{"beside.trashinfo"}));
}

// A folder holding a mount, reached by a path the mount table does not name: through a bind
// mount of its file system, or with the mount made in the other view, or with the folder on
// the way to the mount hidden under a later mount. The Trash and the Delete List's reasons both
// know it by what it is, not by its path.
TEST(TrashSafety, AFolderReachedByASecondPathKeepsTheMountInsideIt) {
    // A plain work folder instead of a TrashFixture, since the home Trash has to lie inside the
    // tree that gets a second path.
    TempDir work(paths::dataFolder());
    const std::string r = work / "r";
    const std::string r2 = work / "r2";
    for (const char* folder : {"home/.local/share", "data/par/c/m", "data/other/m", "hid/c/m"})
        fixtures::makeDirs(r + "/" + folder);
    fixtures::makeDirs(r2);
    std::optional<std::string> output = runInPrivateMounts([&]() -> std::string {
        auto tmpfs = [](const std::string& at) {
            return mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") == 0;
        };
        // The bind has to come first: r2 starts out empty, and data/other/m exists in it only
        // through the bind. Mounts made afterwards belong to the view they were made in, so
        // par/c/m and hid/c/m are mounted under r, and other/m under r2.
        if (mount(r.c_str(), r2.c_str(), nullptr, MS_BIND, nullptr) != 0 || !tmpfs(r + "/data/par/c/m") ||
            !tmpfs(r2 + "/data/other/m") || !tmpfs(r + "/hid/c/m"))
            return "unsupported";
        // Each file is written through the view that has the mount, and before r/hid is covered
        // below; after that, hid/c/m can no longer be reached by its path.
        writeText(r + "/data/par/c/m/p", "precious");
        writeText(r2 + "/data/other/m/p", "precious");
        writeText(r + "/hid/c/m/p", "precious");
        if (!tmpfs(r + "/hid")) // hides hid/c/m in the first view only
            return "unsupported";
        // The Trash is named through r2 but lies in the same folder as r/home/.local/share/Trash,
        // so it shares a file system with the items and a plain rename would succeed if nothing
        // refused it.
        FreedesktopTrash trash(r2 + "/home/.local/share/Trash");
        const TrashLimits limits = trash.limits(r2, r2);
        std::string out;
        // Each folder is asked for by the path under which its mount does not show: par through r2
        // because the mount was made under r, other through r because it was made under r2. hid is
        // asked for through r2, while its mount lies covered in r.
        for (const std::string& path :
             {r2 + "/data/par/c", r2 + "/data/par", r + "/data/other", r2 + "/hid/c", r2 + "/hid"}) {
            TrashResult result = trash.moveToTrash({path, Kind::folder});
            // Cutting off the work folder's path leaves stable text such as "/r2/data/par/c". The
            // "(listed)" mark appears only if the limits give the same answer as the move, so one
            // line checks both.
            out += path.substr(work.path().size()) + ": " + (result.moved() ? "moved" : result.reason()) +
                   (limits.refusal(path) == TrashFailure::mountInside ? " (listed)" : "") + "\n";
        }
        // A table that tells only mount points, as seen from the first view: the move itself
        // still finds the mount by the identity of its ancestors.
        FreedesktopTrash bare(r2 + "/home/.local/share/Trash", [&] {
            // As text, r/data/par/c/m is not below r2/data/par/c, so comparing these paths cannot
            // reveal the mount and the refusal has to come from somewhere else.
            return MountTable::fromMountPoints({"/", r + "/data/par/c/m"});
        });
        TrashResult viaBareTable = bare.moveToTrash({r2 + "/data/par/c", Kind::folder});
        out += "bare table: " + (viaBareTable.moved() ? std::string("moved") : viaBareTable.reason()) + "\n";
        for (const std::string& kept : {r + "/data/par/c/m/p", r2 + "/data/other/m/p"})
            out += readText(kept) + "\n";
        // Takes the cover off r/hid so that the tmpfs beneath it can be reached by path again and
        // its file read. MNT_DETACH lets the unmount go through even if something still uses the
        // cover.
        umount2((r + "/hid").c_str(), MNT_DETACH);
        out += readText(r + "/hid/c/m/p");
        return out;
    });
    // Two ways of not being able to run: no child with its own mounts, or a child in which one of
    // the mounts failed. Neither says anything about the Trash, so the test is skipped.
    if (!output || *output == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    const std::string refused = ": Another disk is mounted inside it, so it can’t go as a whole. You can add "
                                "the items inside it. (listed)\n";
    EXPECT_EQ(*output,
              "/r2/data/par/c" + refused + "/r2/data/par" + refused + "/r/data/other" + refused +
                  "/r2/hid/c" + refused + "/r2/hid" + refused +
                  "bare table: Another disk is mounted inside it, so it can’t go as a whole. You can add "
                  "the items inside it.\nprecious\nprecious\nprecious");
    // The bind is absent in the parent, so the Trash named through r2 is looked up through r. It
    // must hold nothing, as all the moves were refused.
    EXPECT_EQ(entries(r + "/home/.local/share/Trash/files"), (std::vector<std::string>{}));
    for (const char* folder : {"data/par/c/m", "data/other/m", "hid/c/m"})
        EXPECT_TRUE(S_ISDIR(modeOf(r + "/" + folder))) << folder;
}

// A scan's root recorded as a place: the item moves only while the way from "/" still passes,
// without a link, through that very folder, and through the very folders scanned below it to
// the item the scan saw. Whatever was put in its place (a link or another folder over the root
// or a folder above it, the root made again, a link or another folder below it, another file
// for the item) refuses the item, and what now stands at the path is left alone.
TEST(TrashSafety, AnItemMovesOnlyThroughTheRecordedFolder) {
    TrashFixture f;
    // ASSERT_EQ returns from this void lambda alone: a failed rename is recorded as a failure, but
    // the case that called it runs on.
    const auto move = [](const std::string& from, const std::string& to) {
        ASSERT_EQ(::rename(from.c_str(), to.c_str()), 0) << from;
    };
    struct Case {
        const char* name;
        // Changes the tree below `c` after the place was recorded; "" when nothing else stands
        // at the item's path now.
        std::function<void(const std::string& c)> change;
        // With `none` the item must move and come back; with another value it must be refused and
        // the path left as the change made it.
        TrashFailure expected;
    } cases[] = {
        {"unchanged", [](const std::string&) {}, TrashFailure::none},
        {"link over a folder above",
         [&](const std::string& c) {
             move(c + "/anc", c + "/anc.orig");
             // The replacement has the same names down to victim, so the path still leads to a
             // regular file. Only the text, "other" instead of "listed", tells the two apart.
             writeText(c + "/anc2/root/mid/victim", "other");
             fixtures::makeSymlink("anc2", c + "/anc");
         },
         TrashFailure::parentChanged},
        {"folder over a folder above",
         [&](const std::string& c) {
             move(c + "/anc", c + "/anc.orig");
             writeText(c + "/anc/root/mid/victim", "other");
         },
         TrashFailure::parentChanged},
        {"link over the root",
         [&](const std::string& c) {
             move(c + "/anc/root", c + "/anc/root.orig");
             writeText(c + "/anc/root2/mid/victim", "other");
             fixtures::makeSymlink("root2", c + "/anc/root");
         },
         TrashFailure::parentChanged},
        {"folder over the root",
         [&](const std::string& c) {
             move(c + "/anc/root", c + "/anc/root.orig");
             writeText(c + "/anc/root/mid/victim", "other");
         },
         TrashFailure::parentChanged},
        {"empty folder over the root",
         [&](const std::string& c) {
             // Nothing stands at the item's path any more, yet the answer wanted is parentChanged
             // and not itemMissing: the replaced root takes precedence over the item that cannot
             // be found through it.
             move(c + "/anc/root", c + "/anc/root.orig");
             fixtures::makeDirs(c + "/anc/root");
         },
         TrashFailure::parentChanged},
        {"link between the root and the item",
         [&](const std::string& c) {
             move(c + "/anc/root/mid", c + "/anc/root/mid.orig");
             writeText(c + "/anc/root/mid2/victim", "other");
             fixtures::makeSymlink("mid2", c + "/anc/root/mid");
         },
         TrashFailure::parentChanged},
        {"folder above gone", [&](const std::string& c) { move(c + "/anc", c + "/anc.orig"); },
         TrashFailure::itemMissing},
        {"another real folder over a folder below the root",
         [&](const std::string& c) {
             // "victim" is as long as "listed", 6 bytes, so the length stamp cannot give this away
             // and the id of `mid` has to. The old folder is renamed, not deleted, so it keeps its
             // inode and the new one must get a different number.
             move(c + "/anc/root/mid", c + "/anc/root/mid.orig");
             writeText(c + "/anc/root/mid/victim", "victim");
         },
         TrashFailure::changedSinceScan},
        {"another file for the item",
         [&](const std::string& c) {
             // Here `mid` is still the scanned folder and just the file differs: 100000 bytes
             // where the scan recorded 6, so the length stamp is what no longer matches.
             move(c + "/anc/root/mid/victim", c + "/anc/root/mid/victim.orig");
             fixtures::writeFile(c + "/anc/root/mid/victim", 100'000, 'v');
         },
         TrashFailure::changedSinceScan},
        {"the root deleted and made again",
         [&](const std::string& c) {
             // Unlike the cases that rename, nothing keeps the old inodes in use here, so the file
             // system may hand the same numbers out again. The new root must still be told from
             // the recorded one.
             fixtures::runCommand("rm -rf '" + c + "/anc/root'");
             writeText(c + "/anc/root/mid/victim", "victim");
         },
         TrashFailure::parentChanged},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case, c1, c2 and so on, so that the .orig names one case
        // leaves behind cannot mislead the next.
        const std::string base = f.work / ("c" + std::to_string(++n));
        writeText(base + "/anc/root/mid/victim", "listed");
        // The place and the ids below have to be taken before the change runs, as a scan would
        // have taken them.
        const FolderPlace root = folderPlace(base + "/anc/root");
        // A place without a known identity is refused as parentChanged, as checked further down.
        // Without this assertion, many cases could pass for that reason alone.
        ASSERT_TRUE(root.identity.known());
        struct stat mid {}, victim {};
        ASSERT_EQ(::lstat((base + "/anc/root/mid").c_str(), &mid), 0);
        ASSERT_EQ(::lstat((base + "/anc/root/mid/victim").c_str(), &victim), 0);
        // The folders listed are those between the root and the item, here just `mid`; the root
        // itself is covered by the recorded place. The length stamp is made from the 6 bytes of
        // "listed".
        const TrashRequest::Scanned scanned{
            {scannedFolderId(mid.st_ino)}, 0, lengthStamp(static_cast<std::uint64_t>(victim.st_size))};
        c.change(base);
        const std::string item = base + "/anc/root/mid/victim";
        // Read after the change, so it is the text the move must leave alone. It is empty where
        // nothing stands at the path, because readText gives an empty string for a file it cannot
        // open.
        const std::string before = readText(item);
        TrashResult result = f.trash.moveToTrash({item, Kind::file, root, {}, scanned});
        EXPECT_EQ(result.failure, c.expected) << result.reason();
        if (c.expected == TrashFailure::none) {
            EXPECT_EQ(readText(result.item.trashedPath), "listed");
            ASSERT_TRUE(f.trash.putBack(result.item).ok());
        } else {
            EXPECT_EQ(entries(f.home + "/files"), (std::vector<std::string>{}));
            EXPECT_EQ(readText(item), before); // what stands there now stays
        }
        if (readText(item) == "victim")
            continue; // the listed one is gone; what stands there now stays (above)
        // A change renames at most one level to .orig, so the first such name found, searching
        // from the top down, leads to the listed file. With none of them, the item was put back
        // and is at its own path.
        EXPECT_EQ(readText(exists(base + "/anc.orig")                   ? base + "/anc.orig/root/mid/victim"
                           : exists(base + "/anc/root.orig")            ? base + "/anc/root.orig/mid/victim"
                           : exists(base + "/anc/root/mid.orig")        ? base + "/anc/root/mid.orig/victim"
                           : exists(base + "/anc/root/mid/victim.orig") ? base + "/anc/root/mid/victim.orig"
                                                                        : item),
                  "listed");
    }

    // A place that could not be opened as a folder without links vouches for nothing; nor
    // does a place that is not above the item.
    const std::string base = f.work / "places";
    writeText(base + "/real/root/file", "listed");
    fixtures::makeSymlink("real", base + "/alias");
    // The first path leads to a real folder but passes through the link `alias`; the second does
    // not exist. Both must give a place with no known identity.
    for (const std::string& recorded : {base + "/alias/root", base + "/missing"})
        EXPECT_FALSE(folderPlace(recorded).identity.known()) << recorded;
    const auto failure = [&](const FolderPlace& through) {
        return f.trash.moveToTrash({base + "/real/root/file", Kind::file, through}).failure;
    };
    // The path is right but no identity was recorded with it, and a matching path alone must not
    // let the item through.
    EXPECT_EQ(failure(FolderPlace{base + "/real/root", {}}), TrashFailure::parentChanged);
    // real/other does not exist, so its identity is unknown too, but it is also not above the item
    // by path. That is reported as invalidPath, ahead of the unknown identity.
    EXPECT_EQ(failure(folderPlace(base + "/real/other")), TrashFailure::invalidPath);
    // The recorded place is the item itself, and a place has to be a folder above the item.
    EXPECT_EQ(failure(folderPlace(base + "/real/root/file")), TrashFailure::invalidPath);
    EXPECT_EQ(readText(base + "/real/root/file"), "listed");
}

TEST(TrashSafety, TheTrashFoldersAndWhatTheyHoldAreRefused) {
    TrashFixture f;
    fixtures::writeFile(f.work / "src/trashed", 5);
    // A real move first, so that the Trash folders exist and hold an item with its record to ask
    // for.
    TrashResult earlier = f.trash.moveToTrash({f.work / "src/trashed", Kind::file});
    ASSERT_TRUE(earlier.moved()) << earlier.reason();
    // The home Trash named through a link: its items are still recognised by identity.
    fixtures::makeSymlink(f.work.path(), f.work / "alias");
    FreedesktopTrash viaLink(f.work / "alias/Trash");

    struct Case {
        std::string path;
        Kind kind;
    } cases[] = {
        {f.home, Kind::folder},
        {f.home + "/files", Kind::folder},
        {f.home + "/info", Kind::folder},
        {earlier.item.trashedPath, Kind::file},
        {earlier.item.infoPath, Kind::file},
    };
    // Both Trash objects are asked for the same real paths. For viaLink these do not begin with
    // the path it was given, so comparing text would miss them.
    for (FreedesktopTrash* trash : {&f.trash, &viaLink}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            TrashResult result = trash->moveToTrash({c.path, c.kind});
            EXPECT_EQ(result.failure, TrashFailure::inTrash);
            EXPECT_EQ(result.reason(), "It is already in the Trash.");
        }
    }
    EXPECT_EQ(entries(f.home + "/files"), (std::vector<std::string>{"trashed"}));
    EXPECT_EQ(entries(f.home + "/info"), (std::vector<std::string>{"trashed.trashinfo"}));
    // The ten refusals must not have disturbed the item and record already there, so putting it
    // back still works.
    ASSERT_TRUE(f.trash.putBack(earlier.item).ok());
}

// The Trash folders of a top directory: this user's .Trash-$uid and .Trash/$uid.
TEST(TrashSafety, TopDirectoryTrashFoldersAreRefusedToo) {
    std::string other = otherFileSystem();
    if (other.empty())
        GTEST_SKIP() << "no /dev/shm on its own file system";
    TrashFixture f;
    TempDir top(other);
    // Both layouts get an item with its record, so that each Trash folder is there to be
    // recognised.
    for (const std::string& trash : {top / (".Trash-" + uid()), top / (".Trash/" + uid())}) {
        fixtures::writeFile(trash + "/files/old", 3);
        writeText(trash + "/info/old.trashinfo", "[Trash Info]\nPath=old\n");
    }
    // A shared .Trash needs the sticky bit to be used, and this one was just created without it by
    // the writes above. That the plain item ends up in .Trash/$uid below depends on this mode.
    ASSERT_EQ(chmod((top / ".Trash").c_str(), 01777), 0);
    fixtures::writeFile(top / "plain/file", 3);
    // The table declares the temporary folder to be a mount point, although it is just a folder on
    // /dev/shm. That makes it the top directory whose Trash folders count.
    FreedesktopTrash trash(f.home, [&] { return MountTable::fromMountPoints({"/", top.path()}); });
    for (const std::string relative : {".Trash-U", ".Trash-U/files", ".Trash-U/files/old",
                                       ".Trash-U/info/old.trashinfo", ".Trash/U", ".Trash/U/files/old"}) {
        std::string path = top / relative;
        // The search starts after the temporary folder's own path, so a U in its name is left
        // alone. With user id 1000, ".Trash-U/files" becomes ".Trash-1000/files".
        path.replace(path.find('U', top.path().size()), 1, uid());
        SCOPED_TRACE(path);
        // The kind is taken from the disk, so a refusal cannot come from asking for the wrong kind
        // of item.
        Kind kind = S_ISDIR(modeOf(path)) ? Kind::folder : Kind::file;
        EXPECT_EQ(trash.moveToTrash({path, kind}).failure, TrashFailure::inTrash);
        EXPECT_TRUE(exists(path));
    }
    // The shared folder is no Trash of this user; an item elsewhere on the disk still goes.
    TrashResult plain = trash.moveToTrash({top / "plain/file", Kind::file});
    ASSERT_TRUE(plain.moved()) << plain.reason();
    EXPECT_EQ(entries(top / (".Trash/" + uid() + "/files")), (std::vector<std::string>{"file", "old"}));
}

// Another program emptied the slot and trashed something else under the same names: put back
// must not take it, nor its record.
TEST(TrashSafety, PutBackTakesOnlyTheVeryItemItMoved) {
    TrashFixture f;
    const std::string original = f.work / "src/same";
    struct Case {
        const char* name;
        std::function<void(const TrashedItem&, const std::string& held)> change;
    } cases[] = {
        {"slot emptied and reused for the same path",
         [&](const TrashedItem& item, const std::string& held) {
             // Item and record are both exchanged, and the new record names the same original
             // path, so neither the names in the Trash nor the Path value give the change away.
             ASSERT_EQ(rename(item.trashedPath.c_str(), (held + "/item").c_str()), 0);
             ASSERT_EQ(rename(item.infoPath.c_str(), (held + "/info").c_str()), 0);
             writeText(item.trashedPath, "another program's");
             writeText(item.infoPath, TrashInfo{original, "2024-01-01T00:00:00"}.encode());
         }},
        {"only the item replaced",
         [&](const TrashedItem& item, const std::string& held) {
             ASSERT_EQ(rename(item.trashedPath.c_str(), (held + "/item").c_str()), 0);
             writeText(item.trashedPath, "another program's");
         }},
        {"only the record replaced",
         [&](const TrashedItem& item, const std::string& held) {
             // The new record has exactly the old text, read before the rename takes it away. Its
             // contents therefore match, and it must be refused for being a different file.
             std::string text = readText(item.infoPath);
             ASSERT_EQ(rename(item.infoPath.c_str(), (held + "/info").c_str()), 0);
             writeText(item.infoPath, text);
         }},
        {"record now names another place",
         [&](const TrashedItem& item, const std::string&) {
             // writeText truncates the existing file, so the record keeps its inode and only its
             // Path value is wrong.
             writeText(item.infoPath, TrashInfo{f.work / "src/elsewhere", "2024-01-01T00:00:00"}.encode());
         }},
        {"record unreadable",
         [&](const TrashedItem& item, const std::string&) {
             // Also written in place. "%zz" is not a valid escape, so no original path can be read
             // from the record.
             writeText(item.infoPath, "[Trash Info]\nPath=%zz\n");
         }},
        {"record gone", [&](const TrashedItem& item, const std::string&) { unlink(item.infoPath.c_str()); }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(original, "mine");
        TrashResult result = f.trash.moveToTrash({original, Kind::file});
        ASSERT_TRUE(result.moved()) << result.reason();
        // Held elsewhere, so that no new file can reuse their inodes.
        const std::string held = f.work / ("held" + std::to_string(index++));
        fixtures::makeDirs(held);
        c.change(result.item, held);
        // Taken after the change, so these are the texts of whatever the change left there. A
        // missing file counts as empty, and it must still be missing or empty afterwards.
        const std::string itemBefore =
            exists(result.item.trashedPath) ? readText(result.item.trashedPath) : "";
        const std::string infoBefore = exists(result.item.infoPath) ? readText(result.item.infoPath) : "";

        PutBackResult back = f.trash.putBack(result.item);
        EXPECT_EQ(back.failure, TrashFailure::notInTrash);
        EXPECT_EQ(back.reason(), "It is no longer in the Trash.");
        // A refused put back must not leave a partial or foreign file at the original place.
        EXPECT_FALSE(exists(original));
        EXPECT_EQ(exists(result.item.trashedPath) ? readText(result.item.trashedPath) : "", itemBefore);
        EXPECT_EQ(exists(result.item.infoPath) ? readText(result.item.infoPath) : "", infoBefore);
        // Empties the Trash so that the next case finds the name "same" free again. The held files
        // stay, as their inodes must remain in use.
        fixtures::removeTree(f.home);
    }
}

// A test hook swaps another item in between the check and the move.
TEST(TrashSafety, AnItemSwappedInDuringTheMoveIsNeverReportedAsMoved) {
    TrashFixture f;
    const std::string path = f.work / "src/item";
    const std::string aside = f.work / "aside";
    for (bool placeTakenAgain : {false, true}) {
        SCOPED_TRACE(placeTakenAgain ? "the place is taken again" : "the place stays free");
        // Clearing the Trash frees the name "item" for the second round, which looks for
        // files/item by that exact name.
        fixtures::removeTree(f.home);
        fixtures::removeTree(f.work / "src");
        writeText(path, "asked for");
        FreedesktopTrashOptions options;
        // The hook runs with false just before the move and with true just after it. The first
        // call puts another file of the same kind at the path; the second can occupy the path, so
        // that the wrong file cannot be moved back.
        options.aroundMove = [&](bool moved) {
            if (!moved) {
                ASSERT_EQ(rename(path.c_str(), aside.c_str()), 0);
                writeText(path, "swapped in");
            } else if (placeTakenAgain) {
                writeText(path, "newcomer");
            }
        };
        FreedesktopTrash trash(f.home, {}, options);
        TrashResult result = trash.moveToTrash({path, Kind::file});
        EXPECT_FALSE(result.moved());
        // No trashed path is given, so a caller has nothing it could mistake for the item it asked
        // to move.
        EXPECT_TRUE(result.item.trashedPath.empty());
        EXPECT_EQ(readText(aside), "asked for");
        if (!placeTakenAgain) {
            // The file moved by mistake could go back to its place, so the Trash ends up with
            // neither an item nor a record.
            EXPECT_EQ(result.failure, TrashFailure::kindChanged);
            EXPECT_EQ(readText(path), "swapped in");
            EXPECT_EQ(entries(f.home + "/files"), (std::vector<std::string>{}));
            EXPECT_EQ(entries(f.home + "/info"), (std::vector<std::string>{}));
        } else {
            // It could not go back: it stays in the Trash with a record that can put it back.
            EXPECT_EQ(result.failure, TrashFailure::swapped);
            EXPECT_EQ(readText(path), "newcomer");
            EXPECT_EQ(readText(f.home + "/files/item"), "swapped in");
            EXPECT_EQ(infoValue(f.home + "/info/item.trashinfo", "Path"), path);
        }
    }
}

// As on a file system without RENAME_NOREPLACE: both directions work, and nothing that stands
// at the destination is ever replaced.
TEST(TrashSafety, WithoutTheNoReplaceFlagMovesAreUndoneAndNeverOverwrite) {
    TrashFixture f;
    FreedesktopTrash trash(f.home, {}, FreedesktopTrashOptions{.useNoReplaceFlag = false});
    fixtures::writeFile(f.work / "src/folder/inner/deep", 50);
    // The target does not exist, so a move that followed the link instead of moving the link
    // itself would fail.
    fixtures::makeSymlink("nowhere", f.work / "src/link");
    fixtures::makeFifo(f.work / "src/pipe");
    fixtures::writeFile(f.work / "src/file", 30);
    for (auto [name, kind] : {std::pair{"folder", Kind::folder},
                              {"link", Kind::symlink},
                              {"pipe", Kind::other},
                              {"file", Kind::file}}) {
        SCOPED_TRACE(name);
        const std::string path = f.work / (std::string("src/") + name);
        // modeOf uses lstat, so for the link this is the type of the link and not of its target.
        const mode_t type = modeOf(path) & S_IFMT;
        TrashResult result = trash.moveToTrash({path, kind});
        ASSERT_TRUE(result.moved()) << result.reason();
        EXPECT_FALSE(exists(path));
        PutBackResult back = trash.putBack(result.item);
        ASSERT_TRUE(back.ok()) << back.reason();
        EXPECT_EQ(modeOf(path) & S_IFMT, type);
        EXPECT_FALSE(exists(result.item.trashedPath));
        EXPECT_FALSE(exists(result.item.infoPath));
    }
    EXPECT_EQ(readText(f.work / "src/folder/inner/deep").size(), 50u);

    // makeOld creates what is moved to the Trash, and makeNew creates what takes its place before
    // the put back. The name also serves as the file name below the work folder, which gives each
    // case its own path.
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(const std::string&)> makeOld;
        std::function<void(const std::string&)> makeNew;
    } cases[] = {
        {"file over file", Kind::file, [](const std::string& p) { writeText(p, "old"); },
         [](const std::string& p) { writeText(p, "new"); }},
        {"file over symlink", Kind::file, [](const std::string& p) { writeText(p, "old"); },
         [](const std::string& p) { fixtures::makeSymlink("somewhere", p); }},
        {"folder over empty folder", Kind::folder,
         [](const std::string& p) { fixtures::writeFile(p + "/kept", 3); },
         [](const std::string& p) { fixtures::makeDirs(p); }},
        {"folder over file", Kind::folder, [](const std::string& p) { fixtures::writeFile(p + "/kept", 3); },
         [](const std::string& p) { writeText(p, "new"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = f.work / c.name;
        c.makeOld(path);
        TrashResult result = trash.moveToTrash({path, c.kind});
        ASSERT_TRUE(result.moved()) << result.reason();
        c.makeNew(path);
        const mode_t newType = modeOf(path) & S_IFMT;
        PutBackResult back = trash.putBack(result.item);
        // A bare rename(2) would silently replace a file, a link or an empty folder at the
        // destination, so the occupied place has to be noticed before the move.
        EXPECT_EQ(back.failure, TrashFailure::occupied);
        EXPECT_EQ(modeOf(path) & S_IFMT, newType);
        // The newcomer must still be empty: finding "kept" in it would mean that the trashed
        // folder had replaced it. For a symlink neither branch applies, and the type check above
        // covers it.
        if (newType == S_IFDIR) {
            EXPECT_EQ(entries(path), (std::vector<std::string>{}));
        } else if (newType == S_IFREG) {
            EXPECT_EQ(readText(path), "new");
        }
        // Item and record both stay after the refusal, so a later put back remains possible.
        EXPECT_TRUE(exists(result.item.infoPath));
        if (c.kind == Kind::folder) {
            EXPECT_EQ(readText(result.item.trashedPath + "/kept"), "xxx");
        } else {
            EXPECT_EQ(readText(result.item.trashedPath), "old");
        }
    }

    // A folder that holds the Trash cannot go into it: the reservation made for it is gone again.
    TrashResult holder = trash.moveToTrash({f.work.path(), Kind::folder});
    EXPECT_EQ(holder.failure, TrashFailure::containsTrash);
    std::vector<std::string> left = entries(f.home + "/files");
    // The refused put backs above left their items in the Trash, so the folder cannot be expected
    // to be empty. Only the last component of the work folder's path is counted, and it must not
    // occur.
    EXPECT_EQ(std::count(left.begin(), left.end(), f.work.path().substr(f.work.path().rfind('/') + 1)), 0);
}

TEST(TrashSafety, LimitsByPathNameTrashFoldersAndMountsInside) {
    // Pure path logic: none of these paths need to exist. One Trash folder is given with a
    // trailing slash, which must make no difference to the answers.
    TrashLimits limits({"/", "/data/scan/media/usb", "/data/scan/media/usb/nested", "/data/scan/disk"},
                       {"/data/home/.local/share/Trash/", "/data/scan/disk/.Trash-0"});
    // /data/scan/disk and /data/home/.local/share each hold a Trash folder and still get `none`:
    // these limits refuse what lies in a Trash, while a folder that contains one is refused by the
    // move itself.
    const Refusal cases[] = {
        {"/data/scan/media", TrashFailure::mountInside},
        {"/data/scan", TrashFailure::mountInside},
        {"/data/scan/media/usb", TrashFailure::mountInside}, // holds the nested mount
        {"/data/scan/media/usb/nested", TrashFailure::none}, // a mount point itself
        {"/data/scan/media/us", TrashFailure::none},         // whole components only
        {"/data/scan/disk", TrashFailure::none},
        {"/data/scan/disk/.Trash-0", TrashFailure::inTrash},
        {"/data/scan/disk/.Trash-0/files/x", TrashFailure::inTrash},
        {"/data/scan/disk/.Trash-00", TrashFailure::none},
        {"/data/home/.local/share/Trash", TrashFailure::inTrash},
        {"/data/home/.local/share/Trash/info/x.trashinfo", TrashFailure::inTrash},
        {"/data/home/.local/share", TrashFailure::none},
        {"/data/other", TrashFailure::none},
        {"/", TrashFailure::mountInside},
    };
    expectRefusals(limits, cases);
    // Limits made with no mounts and no Trash folders refuse nothing.
    EXPECT_EQ(TrashLimits().refusal("/data/scan"), TrashFailure::none);
}

// Paths of a second view (/data/scan shows /srv/real) are known by the place they show: the
// disk mounted in the other view and the Trash named by the other path both count.
TEST(TrashSafety, LimitsKnowAPlaceByEveryPathThatShowsIt) {
    // The second line shows /srv/real of device 8:1 at /data/scan, and the third mounts a tmpfs at
    // /srv/real/par/c/m. So /data/scan/par/c is the same place as /srv/real/par/c, which has that
    // mount inside it.
    const TrashLimits limits(MountTable::parse("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                               "2 1 8:1 /srv/real /data/scan rw - ext4 /dev/sda1 rw\n"
                                               "3 1 0:50 / /srv/real/par/c/m rw - tmpfs tmpfs rw\n"),
                             {"/srv/real/home/.local/share/Trash"});
    // /data/scan/par/c/m stands for the mount point itself with nothing mounted further below, so
    // it gets `none`, while the folders above it are refused.
    const Refusal cases[] = {
        {"/data/scan/par/c", TrashFailure::mountInside},
        {"/data/scan/par", TrashFailure::mountInside},
        {"/data/scan/par/c/m", TrashFailure::none},
        {"/data/scan/home/.local/share/Trash/files/x", TrashFailure::inTrash},
        {"/data/scan/home/.local/share", TrashFailure::none},
        {"/srv/real/par", TrashFailure::mountInside},
        {"/srv/other", TrashFailure::none},
    };
    expectRefusals(limits, cases);
}

// The Trash names what it refuses by the paths of a scan whose root lies behind a link, by the
// real root recorded with the scan.
TEST(TrashSafety, LimitsFollowAScanRootBehindALink) {
    TempDir work(paths::dataFolder());
    fixtures::makeDirs(work / "real/home/media");
    fixtures::makeSymlink(work / "real/home", work / "home");
    // This folder is never created; the table below merely names it as a mount point.
    const std::string mount = work / "real/home/media/usb";
    FreedesktopTrash trash(work / "real/home/.local/share/Trash", [&] {
        return MountTable::fromMountPoints({"/", mount});
    });
    // The first argument is the root as the scan names it, through the link, and the second is
    // where it really lies. With them, work/home/media is understood as work/real/home/media,
    // which has the mount inside.
    TrashLimits limits = trash.limits(work / "home", work / "real/home");
    EXPECT_EQ(limits.refusal(work / "home/media"), TrashFailure::mountInside);
    EXPECT_EQ(limits.refusal(work / "real/home/media"), TrashFailure::mountInside);
    // No such Trash exists on disk. The name is refused because usb is a mount point in the table,
    // and a top directory's Trash for this user would lie exactly there.
    EXPECT_EQ(limits.refusal(work / "home/media/usb/.Trash-" + uid() + "/files"), TrashFailure::inTrash);
    EXPECT_EQ(limits.refusal(work / "home/.local/share/Trash/files/x"), TrashFailure::inTrash);
    EXPECT_EQ(limits.refusal(work / "home/.local/share"), TrashFailure::none);
}

// A record counts only with exactly one non-empty Path inside the [Trash Info] group, made of
// valid escapes and without a NUL byte. The date may be missing. "rel%2fx%e9" becomes "rel/x" and
// the raw byte E9, kept although it is not valid UTF-8 on its own.
TEST(TrashInfoRecord, ReadsWhatTrashesWriteAndRefusesWhatItCannotTrust) {
    struct Case {
        const char* name;
        std::string text;
        // nullopt means that the whole record is refused, not that a field is left empty.
        std::optional<TrashInfo> expected;
    } cases[] = {
        {"ours", "[Trash Info]\nPath=/a%20b/%C3%A9\nDeletionDate=2024-05-06T07:08:09\n",
         TrashInfo{"/a b/\xc3\xa9", "2024-05-06T07:08:09"}},
        {"CRLF, comments, spaces, lower-case hex, other groups",
         "# note\r\n[Other]\r\nPath=/not/this\r\n\r\n[Trash Info]\r\nDeletionDate = 2024\r\nPath = "
         "rel%2fx%e9\r\n",
         TrashInfo{"rel/x\xe9", "2024"}},
        {"no date", "[Trash Info]\nPath=/x", TrashInfo{"/x", ""}},
        {"no group", "Path=/x\n", std::nullopt},
        {"key of another group", "[Desktop Entry]\nPath=/x\n", std::nullopt},
        {"no path", "[Trash Info]\nDeletionDate=2024\n", std::nullopt},
        {"empty path", "[Trash Info]\nPath=\n", std::nullopt},
        {"path twice", "[Trash Info]\nPath=/x\nPath=/y\n", std::nullopt},
        {"truncated escape", "[Trash Info]\nPath=/x%4\n", std::nullopt},
        {"bad escape", "[Trash Info]\nPath=/x%G1\n", std::nullopt},
        {"NUL byte", "[Trash Info]\nPath=/x%00y\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<TrashInfo> info = TrashInfo::parse(c.text);
        EXPECT_EQ(info, c.expected);
        if (info) {
            // encode need not reproduce the original text, as comments and other groups are not
            // part of a TrashInfo. What must survive is the meaning: reading the encoded form
            // gives the same path and date.
            EXPECT_EQ(TrashInfo::parse(info->encode()), info);
        }
    }
}
