// Where a stored scan was made: the record beside each stored file, how it follows its file
// through rotation, moves and removal, and when it lets a result be shown over a folder.
#include "ScanCacheTestSupport.h"
#include "Support/Fixtures.h"
#include "Support/PrivateMounts.h"
#include "TarvenikCore/ScanCache.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace tarvenik;
using namespace tarvenik::scan_cache_tests;

namespace {

class ScanCachePlaces : public ::testing::Test {
protected:
    ScopedCacheFolder scope;

    static std::string text(const std::string& path) {
        std::ifstream in(path);
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void save(const std::string& path, std::optional<ScanPlace> place, double date = 1.0) {
        auto tree = mixedTree(path);
        ASSERT_FALSE(ScanCache::save(*tree->root(), ScanSnapshotInfo(path, "p", date, std::nullopt, false, 0),
                                     {}, place));
    }
    static std::string kind(const RecordedPlace& record) {
        switch (record.kind) {
        case RecordedPlace::Kind::absent:
            return "absent";
        case RecordedPlace::Kind::recorded:
            return "recorded " + std::to_string(record.place.device) + ":" +
                   std::to_string(record.place.inode) +
                   (record.place.bootId == ScanCache::bootId() ? " this boot"
                                                               : " boot " + record.place.bootId);
        case RecordedPlace::Kind::unusable:
            return "unusable";
        }
        return "?";
    }
};

const ScanPlace here{7, 42, ScanCache::bootId()};

} // namespace

// The record is written with its file, goes with it to the previous generation and to another
// path, names only the file it was written for, and goes when the file goes.
TEST_F(ScanCachePlaces, TheRecordFollowsItsStoredFile) {
    ASSERT_FALSE(ScanCache::bootId().empty()) << "no boot id on this system";
    save("/p", here);
    EXPECT_EQ(kind(ScanCache::recordedPlace("/p")), "recorded 7:42 this boot");
    EXPECT_EQ(ScanCache::placeFilePath("/p"), ScanCache::filePath("/p") + ".place");
    EXPECT_EQ(ScanCache::allInfos().size(), 1u) << "the record is no stored scan";

    ScanCache::rotateToPrevious("/p");
    EXPECT_EQ(kind(ScanCache::recordedPlace("/p")), "recorded 7:42 this boot") << "stays until the next save";
    EXPECT_EQ(kind(ScanCache::recordedPreviousPlace("/p")), "recorded 7:42 this boot");
    save("/p", ScanPlace{7, 43, ScanCache::bootId()}, 2.0);
    EXPECT_EQ(kind(ScanCache::recordedPlace("/p")), "recorded 7:43 this boot");

    // Saved again without a place (a tool): the record of the file it replaced goes.
    save("/p", std::nullopt, 3.0);
    EXPECT_EQ(kind(ScanCache::recordedPlace("/p")), "absent");
    save("/p", here, 4.0);

    // A record that names another file than the one beside it vouches for nothing.
    const std::string record = text(ScanCache::placeFilePath("/p"));
    save("/p", std::nullopt, 5.0);
    std::ofstream(ScanCache::placeFilePath("/p")) << record;
    EXPECT_EQ(kind(ScanCache::recordedPlace("/p")), "unusable");
    for (const std::string& damaged : {std::string("tarvenik-scan-place 2\n"), record + "more\n",
                                       record.substr(0, record.size() / 2), std::string()}) {
        std::ofstream(ScanCache::placeFilePath("/p"), std::ios::trunc) << damaged;
        EXPECT_EQ(kind(ScanCache::recordedPlace("/p")), "unusable") << damaged;
    }

    // The stored file's device is compared only within the boot the record was made in: after
    // a reboot that renumbered the data disk the record still names its file.
    save("/p", here, 5.5);
    const std::string fresh = text(ScanCache::placeFilePath("/p"));
    const std::size_t fileField = fresh.find("file ") + 5;
    const std::string otherDevice =
        fresh.substr(0, fileField) + "1" + fresh.substr(fileField); // another number, same stamp
    const std::size_t bootField = otherDevice.find("boot ") + 5;
    const std::string otherBoot = otherDevice.substr(0, bootField) + "0123-abcd" +
                                  otherDevice.substr(otherDevice.find('\n', bootField));
    for (const auto& [edited, expected] :
         {std::pair{otherDevice, std::string("unusable")},
          std::pair{otherBoot, std::string("recorded 7:42 boot 0123-abcd")}}) {
        std::ofstream(ScanCache::placeFilePath("/p"), std::ios::trunc) << edited;
        EXPECT_EQ(kind(ScanCache::recordedPlace("/p")), expected) << edited;
    }

    // Moved to another path with both generations: each keeps its own record.
    save("/p", here, 6.0);
    ScanCache::rotateToPrevious("/p");
    save("/p", ScanPlace{7, 43, ScanCache::bootId()}, 7.0);
    ASSERT_TRUE(ScanCache::move("/p", "/q", "q"));
    EXPECT_EQ(kind(ScanCache::recordedPlace("/q")), "recorded 7:43 this boot");
    EXPECT_EQ(kind(ScanCache::recordedPreviousPlace("/q")), "recorded 7:42 this boot");
    EXPECT_EQ(kind(ScanCache::recordedPlace("/p")), "absent");
    ScanCache::remove("/q");
    EXPECT_EQ(::access(ScanCache::placeFilePath("/q").c_str(), F_OK), -1);
    EXPECT_EQ(::access((ScanCache::previousFilePath("/q") + ".place").c_str(), F_OK), -1);
}

TEST_F(ScanCachePlaces, AResultBelongsToTheFolderItWasMadeAtWithinOneBoot) {
    using Kind = RecordedPlace::Kind;
    const std::string boot = ScanCache::bootId();
    struct Case {
        const char* name;
        RecordedPlace record;
        std::uint64_t device, inode;
        bool belongs;
    } cases[] = {
        {"the same folder", {Kind::recorded, {7, 42, boot}}, 7, 42, true},
        {"another folder at the path", {Kind::recorded, {7, 43, boot}}, 7, 42, false},
        {"another disk, the same inode", {Kind::recorded, {8, 42, boot}}, 7, 42, false},
        {"a link at the path now (not known)", {Kind::recorded, {7, 42, boot}}, 0, 0, false},
        {"made where the folder was not known", {Kind::recorded, {0, 0, boot}}, 0, 0, false},
        {"another boot: the folder there now", {Kind::recorded, {7, 43, "another-boot"}}, 7, 42, true},
        {"a boot not recorded counts as this one", {Kind::recorded, {7, 43, ""}}, 7, 42, false},
        {"an older file without a record", {Kind::absent, {}}, 7, 42, true},
        {"a record that cannot vouch", {Kind::unusable, {}}, 7, 42, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanCache::belongs(c.record, c.device, c.inode), c.belongs) << c.name;
}

// The marks tell apart what the numbers cannot: another volume in the same slot, a folder made
// again at the same inode; across a reboot as well, except ids that may be made from the device.
TEST_F(ScanCachePlaces, TheMarksTellAnotherVolumeOrAFolderMadeAgain) {
    const std::string boot = ScanCache::bootId();
    const FolderMark card1{"sb:01", 100, 5}, card2{"sb:02", 100, 5}, madeAgain{"sb:01", 200, 7};
    const FolderMark statfs1{"fsid:01", 0, 0}, statfs2{"fsid:02", 0, 0}, database{"uuid:AB-01", 100, 5};
    const auto belongs = [](std::uint64_t device, const std::string& bootId, const FolderMark& was,
                            const FolderMark& now) {
        RecordedPlace record;
        record.kind = RecordedPlace::Kind::recorded;
        record.place = ScanPlace{device, 42, bootId, was};
        return ScanCache::belongs(record, ScanPlace{7, 42, {}, now});
    };
    EXPECT_TRUE(belongs(7, boot, card1, card1)) << "the same volume and birth";
    EXPECT_FALSE(belongs(7, boot, card1, card2)) << "another volume, the same numbers";
    EXPECT_FALSE(belongs(7, boot, card1, madeAgain)) << "made again, the same numbers";
    EXPECT_TRUE(belongs(7, boot, card1, FolderMark{})) << "marks not known now";
    EXPECT_TRUE(belongs(7, boot, FolderMark{"uuid:AB-02", 0, 0}, FolderMark{"sb:02", 0, 0}))
        << "ids of another kind are not compared";
    EXPECT_FALSE(belongs(7, boot, statfs1, statfs2)) << "a statfs id within the boot";
    EXPECT_FALSE(belongs(9, "another-boot", card1, card2)) << "another boot: another volume";
    EXPECT_FALSE(belongs(9, "another-boot", card1, madeAgain)) << "another boot: made again";
    EXPECT_TRUE(belongs(9, "another-boot", database, database)) << "another boot: the same volume and birth";
    EXPECT_TRUE(belongs(9, "another-boot", statfs1, statfs2)) << "another boot: a statfs id need not survive";
}

// The marks are recorded and read back; a record of the first version, without them, still
// vouches for its file.
TEST_F(ScanCachePlaces, TheMarksAreRecordedAndAnOlderRecordStillReads) {
    const ScanPlace marked{7, 42, ScanCache::bootId(), FolderMark{"uuid:1234-ABCD", 1700000000, 123456789}};
    save("/p", marked);
    RecordedPlace read = ScanCache::recordedPlace("/p");
    ASSERT_EQ(read.kind, RecordedPlace::Kind::recorded);
    EXPECT_EQ(read.place, marked);
    std::string record = text(ScanCache::placeFilePath("/p"));
    record = "tarvenik-scan-place 1" + record.substr(record.find('\n'), record.find("volume ") - record.find('\n'));
    std::ofstream(ScanCache::placeFilePath("/p"), std::ios::trunc) << record;
    read = ScanCache::recordedPlace("/p");
    ASSERT_EQ(read.kind, RecordedPlace::Kind::recorded) << record;
    EXPECT_EQ(read.place, (ScanPlace{7, 42, ScanCache::bootId(), {}}));
}

// The folders' identities (and the other nodes' lengths) are kept beside the stored file, follow
// it to the previous generation, and come back on the loaded tree's folders; a record that is
// missing, damaged or left by another file gives none, and the stored scan still opens.
TEST_F(ScanCachePlaces, TheFoldersIdentitiesComeBackWithTheirStoredScan) {
    auto tree = mixedTree("/p");
    std::uint32_t next = 11;
    std::vector<std::uint32_t> given;
    std::vector<FileNode*> stack{tree->root()};
    while (!stack.empty()) {
        FileNode* node = stack.back();
        stack.pop_back();
        if (!node->isDirectory()) {
            node->setLengthStamp(lengthStamp(static_cast<std::uint64_t>(node->size())));
            continue;
        }
        tree->setFolderId(node, next);
        given.push_back(next++);
        for (FileNode* child : node->children())
            stack.push_back(child);
    }
    ASSERT_EQ(given.size(), 3u); // the root, odd and the empty unreadable folder
    // A volume's hidden space has no length of its own, and keeps no record from being written.
    tree->root()->appendSyntheticChild(*tree, FileNode::hiddenSpaceName, 4096);
    auto idsOf = [](const std::optional<ScanCache::Loaded>& loaded) {
        std::vector<std::uint32_t> ids;
        std::vector<const FileNode*> stack{loaded->root()};
        while (!stack.empty()) {
            const FileNode* node = stack.back();
            stack.pop_back();
            if (!node->isDirectory())
                continue;
            ids.push_back(node->folderId());
            for (const FileNode* child : node->children())
                stack.push_back(child);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto info = ScanSnapshotInfo("/p", "p", 1.0, std::nullopt, false, 0);
    ASSERT_FALSE(ScanCache::save(*tree->root(), info, {}, here));
    EXPECT_EQ(idsOf(ScanCache::load("/p")), given);
    ScanCache::rotateToPrevious("/p");
    EXPECT_EQ(idsOf(ScanCache::loadPrevious("/p")), given);
    const std::vector<std::uint32_t> none(3, 0);

    ASSERT_FALSE(ScanCache::save(*tree->root(), info, {}, here));
    const std::string folders = ScanCache::filePath("/p") + ".folders";
    const std::string kept = text(folders);
    for (const std::string& damaged : {kept.substr(0, kept.size() - 1), kept + "x", std::string("junk")}) {
        std::ofstream(folders, std::ios::trunc) << damaged;
        EXPECT_EQ(idsOf(ScanCache::load("/p")), none);
    }
    ASSERT_FALSE(ScanCache::save(*tree->root(), ScanSnapshotInfo("/p", "p", 2.0, std::nullopt, false, 0), {}, here));
    std::ofstream(folders, std::ios::trunc) << kept; // names the file before
    EXPECT_EQ(idsOf(ScanCache::load("/p")), none);
    ::unlink(folders.c_str());
    EXPECT_EQ(idsOf(ScanCache::load("/p")), none);
    ScanCache::remove("/p");
    EXPECT_EQ(::access(ScanCache::previousFilePath("/p").append(".folders").c_str(), F_OK), -1);
}

// A save that fails on a full disk leaves the file it would have replaced with its own record:
// that result is still refused over any other folder (a record removed early would have let it
// be shown over any).
TEST_F(ScanCachePlaces, AFailedSaveKeepsTheRecordOfTheFileItLeaves) {
    const std::string folder = scope.dir() / "full";
    fixtures::makeDirs(folder);
    std::optional<std::string> out = fixtures::runInPrivateMounts([&]() -> std::string {
        if (mount("tarvenik-test", folder.c_str(), "tmpfs", 0, "size=256k") != 0)
            return "unsupported";
        ScanCache::setDirectory(folder);
        auto tree = mixedTree("/p");
        if (ScanCache::save(*tree->root(), ScanSnapshotInfo("/p", "p", 1.0, std::nullopt, false, 0), {},
                            here))
            return "the first save failed";
        {
            std::ofstream filler(folder + "/filler");
            const std::string block(4096, 'f');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
            }
        }
        // A larger scan than the space the old record would free.
        fixtures::TreeBuilder larger("/p", "p");
        for (int i = 0; i < 400; ++i)
            larger.file(larger.root(), "a file with a long enough name " + std::to_string(i), 100, 1);
        auto largerTree = larger.finish();
        const std::error_code failed =
            ScanCache::save(*largerTree->root(), ScanSnapshotInfo("/p", "p", 2.0, std::nullopt, false, 0), {},
                            ScanPlace{7, 43, here.bootId});
        const RecordedPlace left = ScanCache::recordedPlace("/p");
        return "save: " + failed.message() + "; left: " + kind(left) +
               "; over another folder: " + std::to_string(ScanCache::belongs(left, 7, 43)) +
               "; date: " + std::to_string(ScanCache::info("/p") ? ScanCache::info("/p")->date : 0.0);
    });
    if (!out || *out == "unsupported")
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*out, "save: No space left on device; left: recorded 7:42 this boot; over another folder: 0; "
                    "date: 1.000000");
}
