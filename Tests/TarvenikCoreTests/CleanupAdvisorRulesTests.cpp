// The cleanup engine's rule walk (name matching, folder, size and age limits, bundles and
// system roots) and the list merged with the built-in kinds.
#include "CleanupAdvisorFixture.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <algorithm>

using namespace tarvenik;
using namespace tarvenik::cleanuptests;

// ---- Rules ---------------------------------------------------------------------------------

TEST(CleanupRules, NoUsableRulesGiveNothingAndTheBuiltInList) {
    Tree t("/Users/u");
    t.file("node_modules/x", 2 * MB);
    t.file("a.log", 10);
    t.finish();
    // The pattern does match a.log, so an empty result can only come from the switch being off.
    CleanupRule disabled = rule("off", "*.log");
    disabled.isEnabled = false;
    EXPECT_TRUE(byRules(t, {}).empty());
    // Each of the three is unusable for its own reason: switched off, a slash in the pattern, and
    // a pattern list of nothing but a separator and blanks.
    EXPECT_TRUE(byRules(t, {disabled, rule("invalid", "a/b"), rule("empty", " , ")}).empty());
    // An unusable rule must not disturb the merged list: the 2 MB node_modules folder is still
    // offered, and no empty category is added for the rule.
    EXPECT_EQ(idsOf(merged(t, {disabled})), idsOf(builtIn(t)));
}

TEST(CleanupRules, NamesMatchFoldedAndComposed) {
    Tree t("/Users/u");
    t.file("x.log", 10);
    // Stored decomposed, as e followed by U+0301, while the pattern below has the composed capital
    // U+00C9. The match needs both composing and lower-casing, and the reported path keeps the
    // stored spelling.
    t.file("cafe\u0301.txt", 20);
    t.file("STRASSE", 30);
    t.file("\u0130stanbul", 40);
    t.finish();
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("logs", "*.LOG")}), "logs"), (Paths{"/Users/u/x.log"}));
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("cafe", "CAF\u00c9.*")}), "cafe"),
              (Paths{"/Users/u/cafe\u0301.txt"}));
    // Lower-casing turns the name into "strasse" and leaves the sharp s of the pattern alone. Full
    // case folding would turn it into "ss" and match.
    EXPECT_TRUE(byRules(t, {rule("sharp s", "stra\u00dfe")}).empty()); // lower-casing, not case folding
    // U+0130 lower-cases to i followed by U+0307, so a pattern already written in that form meets
    // the folded name.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("dotted", "i\u0307stanbul")}), "dotted"),
              (Paths{"/Users/u/\u0130stanbul"}));
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("q", "?stanbul")}), "q").size(),
              1u); // i + U+0307 is one character
}

TEST(CleanupRules, NameMatchingAgreesWithTheMatcherOnFoldedText) {
    // The walk's shortcuts for literal, prefix, suffix and infix patterns must give what the
    // character matcher gives on canonically composed, lower-cased text.
    const std::vector<std::string> patterns = {
        "*.log", "*.LOG", "build", "build*",  "*cache*", "a*b",      "*",
        "**",    "?",     "*x",    "x*",      "*.k",     "\u212a*",  "caf\u00e9*",
        "*.t?p", "",      "*\r\n", "e\u0301", "\u00e9",  "J\u030c*", "\u01f0"};
    // Many of these put a combining mark, a CR LF pair or an invalid byte right where a literal
    // part of a pattern begins or ends, which is where comparing bytes and comparing characters
    // can differ. J with U+030C has no composed capital, yet its lower-case form composes to
    // U+01F0, so the order of folding and composing matters as well.
    const std::vector<std::string> names = {"x.log",
                                            "X.LOG",
                                            "x.log.gz",
                                            ".log",
                                            "log",
                                            "build",
                                            "BUILD",
                                            "builds",
                                            "rebuild",
                                            "my-cache-dir",
                                            "ab",
                                            "a*b",
                                            "*b",
                                            "*yx",
                                            "*x",
                                            "x*",
                                            "x**",
                                            "x",
                                            "",
                                            "a.k",
                                            "a.\u212a",
                                            "\u212aelvin",
                                            "kelvin",
                                            "Caf\u00e9 au lait",
                                            "Cafe\u0301 au lait",
                                            "\u0600.log",
                                            "x.lo\u0301g",
                                            "a.tmp",
                                            "a.tXp",
                                            "line\r\n",
                                            "\r\n",
                                            "e\u0301",
                                            "\u00e9",
                                            "\xff.log",
                                            "bad\xfe",
                                            "\u0130.log",
                                            "t\u0130",
                                            "\u01f0x",
                                            "J\u030c"};
    Tree t("/r");
    std::vector<FileNode*> files;
    // Every name gets a folder of its own (d0, d1 and so on), so names that are equal once folded
    // or composed never become siblings, and the index leads from a name to its node.
    for (std::size_t i = 0; i < names.size(); ++i)
        files.push_back(t.file("d" + std::to_string(i) + "/" + names[i], 1));
    t.finish();
    for (const std::string& pattern : patterns) {
        // Files only: if folders could match, "*" would take d0, d1 and the rest, and since a
        // matched folder is not entered, the files inside would never be tested.
        CleanupRule r = rule("r", pattern, Target::files);
        // The walk passes over invalid rules, so whatever the matcher says about their patterns
        // has no counterpart to compare with.
        if (!r.isValid())
            continue;
        auto found = byRules(t, {r});
        for (std::size_t i = 0; i < names.size(); ++i) {
            bool expected = false;
            // A rule matches when any pattern of its list does. Both sides are lower-cased here by
            // hand: for "*.k" and the name "a." plus U+212A, the Kelvin sign becomes a plain k,
            // and a match is expected.
            for (const std::string& p : r.patternList())
                expected = expected ||
                           CleanupRule::globMatches(unicode::lowercased(p), unicode::lowercased(names[i]));
            // A rule without matches has no category at all, so the first element may be read only
            // after the empty check. Counting exactly one also catches a file that is listed
            // twice.
            bool actual =
                !found.empty() && std::count(found[0].items.begin(), found[0].items.end(), files[i]) == 1;
            // Escaped, because some names hold line breaks or bytes that are not valid UTF-8 and
            // would garble the failure message.
            EXPECT_EQ(actual, expected)
                << "pattern " << fx::escapeBytes(pattern) << " name " << fx::escapeBytes(names[i]);
        }
    }
}

TEST(CleanupRules, FolderLimitMatchesStrictlyInsideAtAnyDepth) {
    Tree t;
    t.file("Users/u/Downloads/a.zip", 10);
    t.file("Users/u/Downloads/deep/er/b.zip", 10);
    t.file("Users/u/Documents/c.zip", 10);
    // Its path begins with the same text as the Downloads folder. A plain prefix comparison
    // without the separator would wrongly count it as inside.
    t.file("Users/u/Downloads.zip", 10);
    // A folder whose name fits the pattern: with the target `any` it is an item just like the two
    // files.
    t.dir("Users/u/Downloads/sub.zip");
    t.finish();
    Paths inside{"/Users/u/Downloads/a.zip", "/Users/u/Downloads/deep/er/b.zip",
                 "/Users/u/Downloads/sub.zip"};
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("zips", "*.zip", Target::any, "~/Downloads")}), "zips"), inside);
    // Blanks around the folder text and a slash at its end make no difference to the limit.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("zips", "*.zip", Target::any, " ~/Downloads/ ")}), "zips"),
              inside);
    // The same holds for a home folder given with a slash at its end: "~" must not expand to a
    // path with a doubled separator that then matches nothing.
    EXPECT_EQ(
        itemsOfRule(byRules(t, {rule("zips", "*.zip", Target::any, "~/Downloads")}, "/Users/u/"), "zips"),
        inside);
    // The limit folder "deep" is not an item itself, as only what lies inside it counts. "er" is
    // taken whole, so b.zip below it is not listed separately.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("zips", "*", Target::any, "/Users/u/Downloads/deep")}), "zips"),
              (Paths{"/Users/u/Downloads/deep/er"}));
    // A limit that is neither absolute nor under "~" makes the rule find nothing; it is not taken
    // as relative to the home or to the scanned root.
    EXPECT_TRUE(byRules(t, {rule("rel", "*", Target::any, "Downloads")}).empty());
}

// Folder limits go by whole components compared case-sensitively, composed; the patterns fold
// case as before.
TEST(CleanupRules, FolderLimitsAreCaseSensitiveAndComposedPatternsAreNot) {
    Tree t("/home/u");
    t.file("Logs/other.log", 10);
    t.file("logs/x", 10);
    t.file("logs/x.log", 10);
    t.file("logsx/y", 10);
    t.file("cafe\u0301/z", 10);
    t.finish();
    // The rows vary one side at a time. "~/LOGS" finds nothing though Logs and logs both exist,
    // while the pattern "*.LOG" still finds x.log. The folder with U+00E9 reaches the one stored
    // as e plus U+0301, and "/HOME" shows that the components above the home are compared by case
    // too.
    struct Case {
        const char* folder;
        const char* pattern;
        Paths expected;
    } cases[] = {
        {"~/logs", "*", {"/home/u/logs/x", "/home/u/logs/x.log"}},
        {"~/Logs", "*", {"/home/u/Logs/other.log"}},
        {"~/LOGS", "*", {}},
        {"~/logs", "*.LOG", {"/home/u/logs/x.log"}},
        {"/home/u/caf\u00e9", "*", {"/home/u/cafe\u0301/z"}},
        {"/HOME/u/logs", "*", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(itemsOfRule(byRules(t, {rule("r", c.pattern, Target::any, c.folder)}, "/home/u"), "r"),
                  c.expected)
            << c.folder << " " << c.pattern;
}

// The Trash folders the Trash layer knows are never entered; folders of their names elsewhere are.
TEST(CleanupRules, TrashFoldersAreNotWalked) {
    Tree t("/");
    t.file("home/u/.local/share/Trash/files/a.iso", 10);
    t.file("data/u-trash/files/b.iso", 10); // the home Trash's real path
    t.file("mnt/disk/.Trash-0/files/c.iso", 10);
    t.file("mnt/disk/.Trash/0/files/d.iso", 10);
    t.file("home/u/Trash/e.iso", 10);
    t.file("mnt/disk/sub/.Trash-0/f.iso", 10);
    t.file("mnt/disk/g.iso", 10);
    t.finish();
    UserPlaces places("/home/u");
    // The last entry ends in a slash and must still cover /mnt/disk/.Trash with the per-user
    // folder 0 inside it. Neither /home/u/Trash nor /mnt/disk/sub/.Trash-0 is listed, so both are
    // walked.
    places.trashFolders = {"/home/u/.local/share/Trash", "/data/u-trash", "/mnt/disk/.Trash-0",
                           "/mnt/disk/.Trash/"};
    auto result =
        CleanupAdvisor::ruleSuggestions(t.root(), std::vector{rule("isos", "*.iso")}, places, someNow);
    ASSERT_TRUE(result);
    Paths found = itemsOfRule(*result, "isos");
    // All items are 10 bytes, so their order is only that of the walk. Sorting keeps the test from
    // depending on it.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Paths{"/home/u/Trash/e.iso", "/mnt/disk/g.iso", "/mnt/disk/sub/.Trash-0/f.iso"}));
    // A walk of a Trash folder itself finds nothing.
    Tree inTrash("/mnt/disk/.Trash-0");
    inTrash.file("files/x.iso", 10);
    inTrash.finish();
    auto none =
        CleanupAdvisor::ruleSuggestions(inTrash.root(), std::vector{rule("isos", "*.iso")}, places, someNow);
    // A result must be present and empty: no value at all would mean an interrupted walk, not a
    // Trash folder that was passed over.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(CleanupRules, FolderLimitsKeepTheWalkOutOfOtherFolders) {
    Tree t("/Users/u");
    // The number of files is what makes the polls countable: 50,000 visited nodes at one poll per
    // few thousand give at least 12, against at most 4 when this folder is left out.
    for (int i = 0; i < 50000; ++i)
        t.file("Documents/f" + std::to_string(i), 1);
    t.file("Downloads/x", 1);
    t.finish();
    auto pollsFor = [&](std::string folder) {
        // The stop condition counts its own calls and, through the comma operator, answers false
        // each time, so the walk runs to its end.
        int polls = 0;
        auto result =
            CleanupAdvisor::ruleSuggestions(t.root(), std::vector{rule("r", "x", Target::any, folder)},
                                            "/Users/u", someNow, [&] { return ++polls, false; });
        EXPECT_TRUE(result);
        return polls;
    };
    // Polled once per few thousand visited nodes (and a few times at the end): the limited
    // walk never visits Documents.
    EXPECT_LE(pollsFor("~/Downloads"), 4);
    // An empty folder text sets no limit, so here the walk has to pass through all of Documents.
    EXPECT_GE(pollsFor(""), 12);
}

TEST(CleanupRules, FirstMatchingRuleTakesTheNodeAndMatchedFoldersAreNotEntered) {
    Tree t("/Users/u");
    t.file("a.log", 10);
    t.file("logs/b.log", 10);
    t.file("logs/c.tmp", 10);
    t.file("link.log", 10, 0, Kind::symlink);
    t.file("pipe.log", 10, 0, Kind::other);
    t.finish();
    // "folders" takes logs whole, which hides b.log and c.tmp from the later rules, and "first"
    // takes a.log before "second" is asked. That leaves "second" with nothing, although its
    // patterns fit three of the files.
    auto result = byRules(t, {rule("folders", "logs", Target::folders), rule("first", "*.log", Target::files),
                              rule("second", "*.log, *.tmp")});
    EXPECT_EQ(itemsOfRule(result, "folders"), (Paths{"/Users/u/logs"}));
    EXPECT_EQ(itemsOfRule(result, "first"), (Paths{"/Users/u/a.log"}));
    EXPECT_TRUE(itemsOfRule(result, "second").empty());
    // "second" has no items and therefore no category; an empty one would make this 3.
    EXPECT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].rule->name, "folders"); // rule order, not size order
    // `any` never matches links or other entries; `files` never folders.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("any", "*.log")}), "any"),
              (Paths{"/Users/u/logs/b.log", "/Users/u/a.log"}));
    EXPECT_TRUE(byRules(t, {rule("files", "logs", Target::files)}).empty());
}

TEST(CleanupRules, SizeAndAgeLimits) {
    const std::int64_t T = 1'700'000'000;
    // 30 days are 2,592,000 seconds, so the cutoff is 1,697,408,000. The limit is inclusive: "old"
    // lies exactly on it and matches, "newer" is one second later and does not.
    const std::int64_t cutoff = T - 30 * 86400;
    Tree t("/r");
    t.file("old", 1, cutoff);
    t.file("newer", 1, cutoff + 1);
    // A time of 0 stands for unknown. Taken literally it would be older than any cutoff and match
    // every age limit.
    t.file("unknown", 1, 0);
    t.file("empty", 0, T);
    t.finish();
    // If the 900 ms were rounded up, the cutoff would move one second later and "newer" would
    // wrongly match.
    auto now = CleanupAdvisor::Clock::from_time_t(T) + std::chrono::milliseconds(900); // fraction dropped
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("age", "*", Target::any, "", 0, 30)}, "/h", now), "age"),
              (Paths{"/r/old"}));
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("all", "*")}, "/h", now), "all").size(), 4u);
    // A minimum of 1 byte is met by the three 1-byte files and leaves out only "empty".
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("size", "*", Target::any, "", 1)}, "/h", now), "size").size(), 3u);
    // Ages beyond the signed 64-bit range match nothing.
    EXPECT_TRUE(byRules(t, {rule("huge", "*", Target::any, "", 0, INT64_MAX)}, "/h", now).empty());
    // This is the smallest number of days whose seconds no longer fit a signed 64-bit value. An
    // unchecked product would overflow and could give a cutoff that matches files.
    EXPECT_TRUE(
        byRules(t, {rule("huge", "*", Target::any, "", 0, INT64_MAX / 86400 + 1)}, "/h", now).empty());
    // 10,000 days are 864,000,000 seconds, which puts the cutoff at 836,000,000, still above 0.
    // "unknown" would pass a bare comparison, so the zero count proves that missing times are
    // ruled out on their own.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("big", "*", Target::any, "", 0, 10000)}, "/h", now), "big").size(),
              0u);
}

TEST(CleanupRules, BundlesMatchWholeAndSystemRootsAreSkipped) {
    Tree t;
    t.file("Applications/Foo.app/Contents/Info.plist", 10);
    // A bundle is one item or none: "*.app" takes Bar.app as a whole, and the Info.plist inside
    // never appears for "*.plist".
    t.file("work/Bar.app/Contents/Info.plist", 10);
    t.file("work/x.plist", 10);
    t.file("usr/share/y.plist", 10);
    t.file("proc/z.plist", 10);
    t.file("Users/u/Library/Mail/m.plist", 10); // the rule walk has no Library restrictions
    t.file("Users/u/.config/c.plist", 10);
    t.file("var/lib/d.plist", 10);        // a system root
    t.file("var/home/v/e.plist", 10);     // but for the homes inside it
    t.file("var/home/f.plist", 10);       // and only they
    t.file("opt/svc/.cache/g.plist", 10); // and the user's own, given
    t.file("opt/other/h.plist", 10);
    t.finish();
    // Foo.app fits the pattern as well, but it lies in /Applications, which is skipped as a system
    // root.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("apps", "*.app")}), "apps"), (Paths{"/work/Bar.app"}));
    // All finds are 10 bytes, so they stand in walk order: /var holds 30 bytes in total and is
    // walked first, which puts its home's file at the head.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("plists", "*.plist")}), "plists"),
              (Paths{"/var/home/v/e.plist", "/work/x.plist", "/Users/u/Library/Mail/m.plist",
                     "/Users/u/.config/c.plist"}));
    // Naming /opt/svc as the home opens that one folder inside the closed /opt; h.plist beside it
    // stays out.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("plists", "*.plist")}, "/opt/svc"), "plists"),
              (Paths{"/var/home/v/e.plist", "/work/x.plist", "/Users/u/Library/Mail/m.plist",
                     "/Users/u/.config/c.plist", "/opt/svc/.cache/g.plist"}));
    // Nothing of /usr and /proc, though "*" takes every other child of the root; of /var only
    // the homes.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("all", "*")}), "all"), (Paths{"/work", "/Users", "/var/home/v"}));
}

TEST(CleanupMerged, RuleItemsInsideBuiltInItemsAreLeftOut) {
    Tree t;
    t.file("Users/u/Library/Caches/X/inside.log", 2 * MB);
    // Below the minimum size of the built-in kinds, so no built-in item covers it and the log rule
    // may keep it.
    t.file("Users/u/Library/Caches/small.log", 10);
    t.file("Users/u/p/node_modules/a.tmp", 2 * MB);
    t.file("Users/u/p/node_modules/b.tmp", 2 * MB);
    t.finish();
    // X and node_modules are claimed by built-in kinds, and that removes rule items lying inside
    // them. "whole" matches the folder p around node_modules, which is the opposite nesting.
    auto result = merged(t, {rule("logs", "*.log"), rule("tmps", "*.tmp"), rule("whole", "p")});
    EXPECT_EQ(itemsOfRule(result, "logs"), (Paths{"/Users/u/Library/Caches/small.log"}));
    EXPECT_TRUE(itemsOfRule(result, "tmps").empty()); // all claimed: the category is dropped
    // A rule item around built-in items stays.
    EXPECT_EQ(itemsOfRule(result, "whole"), (Paths{"/Users/u/p"}));
    EXPECT_EQ(idsOf(result).size(), 4u); // nodeModules, appCaches, whole, logs
    for (const auto& c : result) {
        if (c.rule && c.rule->name == "logs") {
            // The total has to be worked out again after the removal: with inside.log still
            // counted it would be 2 MB and 10 bytes.
            EXPECT_EQ(c.totalSize, 10); // of the items that stayed
        }
    }
    // The unmerged rule list still has them.
    EXPECT_EQ(itemsOfRule(byRules(t, {rule("tmps", "*.tmp")}), "tmps").size(), 2u);
}

TEST(CleanupMerged, EqualTotalsBuiltInFirstThenRulesInOrder) {
    Tree t("/p");
    t.file("node_modules/x", 2 * MB);
    t.file("a.bin", 2 * MB);
    t.file("b.dat", 2 * MB);
    t.finish();
    CleanupRule second = rule("second", "*.dat");
    CleanupRule first = rule("first", "*.bin");
    // The rule named "second" is passed first, so sorting by name would show up. All three totals
    // are 2 MB, which leaves only the tie order to decide.
    auto result = merged(t, {second, first});
    EXPECT_EQ(idsOf(result),
              (Paths{"builtin.nodeModules", "rule." + second.id.text(), "rule." + first.id.text()}));
}
