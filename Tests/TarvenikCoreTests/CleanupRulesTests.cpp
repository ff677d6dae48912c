// Cleanup rules: patterns, validity, the wildcard matcher, the folder limit, and the rule
// file (lenient reader, writer, keeping an undecodable file aside).
#include "Support/Fixtures.h"
#include "TarvenikCore/CleanupRules.h"
#include "TarvenikCore/Platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

using namespace tarvenik;
namespace fx = tarvenik::fixtures;

namespace {

// Target any, zero limits and the enabled flag are also what the reader gives for absent fields,
// so only the pattern and the folder tell these rules apart from a default one.
CleanupRule ruleWith(std::string pattern, std::string folder = "") {
    return CleanupRule(Uuid::random(), "r", std::move(pattern), CleanupRule::Target::any, std::move(folder),
                       0, 0, true);
}

std::string readAll(const std::string& path) {
    std::string out;
    EXPECT_FALSE(readRegularFile(path, out));
    return out;
}

// readdir promises no order, so callers check the number of names before they use the first. A
// folder that cannot be opened gives an empty list.
std::vector<std::string> entriesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> out;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (std::string_view(e->d_name).starts_with(prefix))
                out.emplace_back(e->d_name);
        ::closedir(dir);
    }
    return out;
}

// The same identifier appears in lower case in the reader's cases below, where it has to compare
// equal to this one.
const Uuid knownId = *Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");

// A store folder in dir holding an undecodable rule file, writable by the owner only: another
// user may read the file but can neither move it aside nor replace it.
void makeStoreWithBadFile(const fx::TempDir& dir, const std::string& folder) {
    // The other user needs search permission on every folder along the path, so both the store and
    // the temporary folder above it are set to 0755. Without write permission on the store that
    // user can neither rename nor create entries there.
    fx::makeDirs(folder);
    ::chmod(folder.c_str(), 0755);
    ::chmod(dir.path().c_str(), 0755);
    const std::string path = CleanupRuleList::filePath(folder);
    // A failure here returns only from this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_FALSE(writeFileAtomically(path, "not json"));
    ::chmod(path.c_str(), 0644);
}

} // namespace

TEST(CleanupRule, PatternListSplitsTrimsAndDropsEmptyPieces) {
    // The first case splits into " *.log ", " ", "*.tmp" and "", and trimming then leaves two
    // patterns. Duplicates are kept. Separators are compared as whole characters with their
    // combining marks, so a comma carrying U+0301 does not split.
    struct Case {
        const char* pattern;
        std::vector<std::string> expected;
    } cases[] = {
        {" *.log ; ;*.tmp,", {"*.log", "*.tmp"}},
        {"", {}},
        {", ; ,", {}},
        {"a,a", {"a", "a"}},
        {"\t*.x\u3000,\u00a0y", {"*.x", "y"}}, // tab, ideographic and no-break spaces are trimmed
        {"a\n, b", {"a\n", "b"}},              // line breaks are not
        {"a\u037eb", {"a", "b"}},              // U+037E is canonically ";"
        {"a,\u0301b", {"a,\u0301b"}},          // "," with a combining mark is another character
    };
    for (const auto& c : cases)
        EXPECT_EQ(ruleWith(c.pattern).patternList(), c.expected) << fx::escapeBytes(c.pattern);
}

TEST(CleanupRule, ValidityNeedsAPatternWithoutSlashes) {
    EXPECT_TRUE(ruleWith("*.log").isValid());
    EXPECT_FALSE(ruleWith("").isValid());
    // Only separators and spaces, so the pattern list is empty and the rule is as invalid as one
    // with an empty text.
    EXPECT_FALSE(ruleWith(", ; ,").isValid());
    // One piece with a slash makes the whole rule invalid, even though *.log would be fine on its
    // own.
    EXPECT_FALSE(ruleWith("*.log, a/b").isValid());
    // A backslash is refused just like a forward slash.
    EXPECT_FALSE(ruleWith("x\\y").isValid());
}

TEST(CleanupRule, GlobMatchesAsSpecifiedIncludingLiteralStars) {
    // A star in the pattern that meets a star in the name is used up on it as an ordinary
    // character. So "*x" against "*yx" is left with x against yx and fails, while "ayx" matches.
    // Matching is case-sensitive and covers the whole name, so "*.log" does not accept "x.log.gz".
    struct Case {
        const char* pattern;
        const char* name;
        bool expected;
    } cases[] = {
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"?", "", false},
        {"**", "", true},
        {"a?c", "abc", true},
        {"a*", "A", false},
        {"*.LOG", "x.log", false},
        {"*x", "*yx", false},
        {"*x", "ayx", true},
        {"a*b*c", "aXbYc", true},
        {"a*b", "ab", true},
        {"*.log", "x.log.gz", false},
        // Characters are grapheme clusters, equal by canonical equivalence.
        {"?", "e\u0301", true},
        {"caf\u00e9", "cafe\u0301", true},
        {"?", "\r\n", true},
        {"??", "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", false}, // one flag is one character
        {"\u00df", "ss", false},                           // no case folding
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanupRule::globMatches(c.pattern, c.name), c.expected)
            << "pattern " << fx::escapeBytes(c.pattern) << " name " << fx::escapeBytes(c.name);
}

TEST(CleanupRule, ResolvedFolderExpandsHomeAndTrimsSlashes) {
    // No value means that the rule has no folder limit. Outer spaces go first, then a leading ~ is
    // expanded, but only when it stands alone or before a slash, so ~b/x stays as it is. Trailing
    // slashes are cut except for the root, and a relative folder is not made absolute.
    struct Case {
        const char* folder;
        std::optional<std::string> expected;
    } cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"~", "/Users/a"},
        {"~/", "/Users/a"},
        {" ~/Library/Caches/ ", "/Users/a/Library/Caches"},
        {"/tmp///", "/tmp"},
        {"/", "/"},
        {"//", "/"},
        {"Downloads", "Downloads"},
        {"~b/x", "~b/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ruleWith("*", c.folder).resolvedFolder("/Users/a"), c.expected) << c.folder;
    // A home given with a trailing "/" does not double the separator.
    EXPECT_EQ(ruleWith("*", "~/Downloads").resolvedFolder("/Users/a/"), "/Users/a/Downloads");
    // With the root as home, joining must not give //x.
    EXPECT_EQ(ruleWith("*", "~/x").resolvedFolder("/"), "/x");
    // A bare ~ gives the home itself, which also loses its trailing slash.
    EXPECT_EQ(ruleWith("*", "~").resolvedFolder("/Users/a/"), "/Users/a");
}

TEST(CleanupRule, TargetsReadOnlyTheirExactTexts) {
    EXPECT_EQ(CleanupRule::targetFromRawValue("files"), CleanupRule::Target::files);
    EXPECT_EQ(CleanupRule::targetFromRawValue("folders"), CleanupRule::Target::folders);
    EXPECT_EQ(CleanupRule::targetFromRawValue("any"), CleanupRule::Target::any);
    // The conversion itself reports an unknown text. It is the file reader that turns such a text
    // into any.
    EXPECT_EQ(CleanupRule::targetFromRawValue("FILES"), std::nullopt);
    EXPECT_EQ(CleanupRule::rawValue(CleanupRule::Target::folders), "folders");
}

TEST(CleanupRule, EqualityAndHashTreatCanonicallyEquivalentTextsAsEqual) {
    CleanupRule a(knownId, "caf\u00e9", "*.log", CleanupRule::Target::files, "~/x", 5, 3, true);
    // The accented letter is one code point in a and a letter plus combining mark in b, so the two
    // names differ in their bytes.
    CleanupRule b(knownId, "cafe\u0301", "*.log", CleanupRule::Target::files, "~/x", 5, 3, true);
    EXPECT_EQ(a, b);
    // Unordered containers need equal keys to have equal hashes. Hashing the raw bytes of the name
    // would break that for these two rules.
    EXPECT_EQ(std::hash<CleanupRule>{}(a), std::hash<CleanupRule>{}(b));
    b.isEnabled = false;
    EXPECT_NE(a, b);
    // Undoes the change to isEnabled, so that the next comparison differs in olderThanDays alone.
    b = a;
    b.olderThanDays = 4;
    EXPECT_NE(a, b);
}

TEST(Uuid, ParsesOnlyTheHyphenatedFormAndWritesUpperCase) {
    auto id = Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->text(), "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
    // The last three texts still have the full 36 characters, so a check of the length alone would
    // accept them: one has a digit that is not hexadecimal, one a hyphen in the wrong place, one a
    // leading space instead of a final digit.
    for (const char* bad : {"", "0a1b2c3d4e5f4a6b8c7d8e9fa0b1c2d3", "{0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3}",
                            "0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2dg", "0a1b2c3d-4e5f-4a6b-8c7d8-e9fa0b1c2d3",
                            " 0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d"})
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
    Uuid r = Uuid::random();
    EXPECT_NE(r, Uuid::random());
    // The upper half of byte 6 holds the UUID version, which is 4 for random identifiers.
    EXPECT_EQ(r.bytes()[6] >> 4, 4);
    EXPECT_EQ(Uuid::parse(r.text()), r);
}

// ---- The rule file ------------------------------------------------------------------------

TEST(CleanupRuleList, GoldenFileIsPrettyPrintedWithSortedKeys) {
    CleanupRuleList list({CleanupRule(knownId, "Logs", "*.log", CleanupRule::Target::files, "~/Library/Logs",
                                      1000, 30, false)});
    // Keys are sorted at both levels, so rules comes before version. The indent is two spaces and
    // there is no newline after the last brace. Any change in the layout fails the byte
    // comparison.
    const std::string golden = R"({
  "rules": [
    {
      "folder": "~/Library/Logs",
      "id": "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3",
      "isEnabled": false,
      "minimumSize": 1000,
      "name": "Logs",
      "olderThanDays": 30,
      "pattern": "*.log",
      "target": "files"
    }
  ],
  "version": 1
})";
    EXPECT_EQ(list.encode(), golden);
    fx::TempDir dir;
    // None of the three folders exists, so save has to create them.
    std::string folder = dir / "not/yet/there";
    ASSERT_FALSE(list.save(folder));
    EXPECT_EQ(readAll(CleanupRuleList::filePath(folder)), golden);
    EXPECT_EQ(CleanupRuleList::load(folder), list);
    // Saving again gives the same bytes.
    ASSERT_FALSE(list.save(folder));
    EXPECT_EQ(readAll(CleanupRuleList::filePath(folder)), golden);
    // A folder given with a trailing slash must not lead to a doubled separator.
    EXPECT_EQ(CleanupRuleList::filePath("/x/"), "/x/cleanup-rules.json");
}

TEST(CleanupRuleList, WriterReplacesInvalidUtf8SoLaterSavesStillWork) {
    // 0xFF cannot occur in UTF-8, so the writer puts U+FFFD in its place. The name therefore comes
    // back changed and the loaded list is not equal to this one.
    CleanupRuleList list({CleanupRule(knownId, "bad\xff", "*", CleanupRule::Target::any, "", 0, 0, true)});
    fx::TempDir dir;
    ASSERT_FALSE(list.save(dir.path()));
    auto loaded = CleanupRuleList::load(dir.path());
    ASSERT_EQ(loaded.rules.size(), 1u);
    EXPECT_EQ(loaded.rules[0].name, "bad\uFFFD");
    ASSERT_FALSE(loaded.save(dir.path()));
}

TEST(CleanupRuleList, LenientReaderGivesDefaultsAndRejectsWrongTypes) {
    struct Case {
        const char* name;
        std::string json;
        bool readable; // false: reads as version 1 with no rules
        // Left null for the unreadable cases, which all expect the same default list. Otherwise it
        // receives the list as loaded from the file.
        std::function<void(const CleanupRuleList&)> check;
    };
    auto single = [](std::function<void(const CleanupRule&)> f) {
        // f is captured by value because the returned function is called long after single has
        // returned.
        return [f](const CleanupRuleList& list) {
            // Protects the access to the first rule. The failure leaves only this lambda, so the
            // loop goes on with the next case.
            ASSERT_EQ(list.rules.size(), 1u);
            f(list.rules[0]);
        };
    };
    // Takes the members without their braces, so an empty text gives a rule object with no keys at
    // all.
    auto ruleJson = [](const std::string& members) { return R"({"rules":[{)" + members + "}]}"; };
    const std::string id = R"("id":"0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3")";
    // An absent or null field takes its default, while a value of the wrong type makes the whole
    // file unreadable, including rules that are fine. The target is the exception, as any unknown
    // value reads as any. 9223372036854775808 is one more than int64 can hold and is refused; 1e3
    // and 7.0 are whole and are accepted.
    std::vector<Case> cases = {
        {"empty file", "", false, nullptr},
        {"array", "[]", false, nullptr},
        {"not JSON", "{rules:", false, nullptr},
        {"null", "null", false, nullptr},
        {"name as number", ruleJson(R"("name":3)"), false, nullptr},
        {"minimumSize as text", ruleJson(R"("minimumSize":"5")"), false, nullptr},
        {"minimumSize fractional", ruleJson(R"("minimumSize":1.5)"), false, nullptr},
        {"minimumSize beyond int64", ruleJson(R"("minimumSize":18446744073709551615)"), false, nullptr},
        {"minimumSize 2^63", ruleJson(R"("minimumSize":9223372036854775808)"), false, nullptr},
        {"isEnabled as number", ruleJson(R"("isEnabled":1)"), false, nullptr},
        {"invalid id", ruleJson(R"("id":"not-a-uuid")"), false, nullptr},
        {"id as number", ruleJson(R"("id":5)"), false, nullptr},
        {"rules not an array", R"({"rules":{}})", false, nullptr},
        {"rule not an object", R"({"rules":[null]})", false, nullptr},
        {"version fractional", R"({"version":1.5})", false, nullptr},
        {"version as text", R"({"version":"1"})", false, nullptr},
        {"one bad rule costs all", R"({"rules":[{"name":"ok"},{"pattern":[]}]})", false, nullptr},
        {"version 7 without rules", R"({"version":7})", true,
         [](const CleanupRuleList& l) {
             // A version other than 1 is kept as read and does not make the file unreadable.
             EXPECT_EQ(l.version, 7);
             EXPECT_TRUE(l.rules.empty());
         }},
        {"null rules and version", R"({"version":null,"rules":null})", true,
         [](const CleanupRuleList& l) {
             EXPECT_EQ(l.version, 1);
             EXPECT_TRUE(l.rules.empty());
         }},
        {"whole float version", R"({"version":2.0})", true,
         [](const CleanupRuleList& l) { EXPECT_EQ(l.version, 2); }},
        {"empty rule object", ruleJson(""), true, single([](const CleanupRule& r) {
             EXPECT_EQ(r.name, "");
             EXPECT_EQ(r.pattern, "");
             EXPECT_EQ(r.folder, "");
             EXPECT_EQ(r.target, CleanupRule::Target::any);
             EXPECT_EQ(r.minimumSize, 0);
             EXPECT_EQ(r.olderThanDays, 0);
             EXPECT_TRUE(r.isEnabled);
             // The default pattern is empty, so a rule can be readable and still not valid.
             EXPECT_FALSE(r.isValid());
         })},
        {"unknown target text", ruleJson(R"("target":"FILES")"), true,
         single([](const CleanupRule& r) { EXPECT_EQ(r.target, CleanupRule::Target::any); })},
        {"target of another type", ruleJson(R"("target":3)"), true,
         single([](const CleanupRule& r) { EXPECT_EQ(r.target, CleanupRule::Target::any); })},
        {"target folders", ruleJson(R"("target":"folders")"), true,
         single([](const CleanupRule& r) { EXPECT_EQ(r.target, CleanupRule::Target::folders); })},
        {"limits below 1 become 0", ruleJson(R"("minimumSize":-5,"olderThanDays":0)"), true,
         single([](const CleanupRule& r) {
             // -5 is raised to 0 and does not cost the file, unlike a value of the wrong type.
             EXPECT_EQ(r.minimumSize, 0);
             EXPECT_EQ(r.olderThanDays, 0);
         })},
        {"whole floats and exponents are integers", ruleJson(R"("minimumSize":1e3,"olderThanDays":7.0)"),
         true, single([](const CleanupRule& r) {
             EXPECT_EQ(r.minimumSize, 1000);
             EXPECT_EQ(r.olderThanDays, 7);
         })},
        {"null fields take defaults",
         ruleJson(R"("isEnabled":null,"name":null,"id":null,"minimumSize":null)"), true,
         single([](const CleanupRule& r) {
             EXPECT_TRUE(r.isEnabled);
             EXPECT_EQ(r.name, "");
         })},
        {"lower-case id, other keys ignored", ruleJson(id + R"(,"Name":5,"extra":[1])"), true,
         single([](const CleanupRule& r) {
             EXPECT_EQ(r.id, knownId);
             // Keys are case-sensitive, so "Name" is an unknown key. Its number is ignored,
             // whereas a number under "name" would make the file unreadable.
             EXPECT_EQ(r.name, "");
         })},
        {"largest integer", ruleJson(R"("minimumSize":9223372036854775807)"), true,
         single([](const CleanupRule& r) { EXPECT_EQ(r.minimumSize, INT64_MAX); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = CleanupRuleList::decode(c.json);
        // load gives a plain list either way, so only decode shows whether the text was rejected
        // or just held no rules.
        EXPECT_EQ(decoded.has_value(), c.readable);
        fx::TempDir dir;
        fx::writeFile(CleanupRuleList::filePath(dir.path()), 0);
        ASSERT_FALSE(writeFileAtomically(CleanupRuleList::filePath(dir.path()), c.json));
        CleanupRuleList loaded = CleanupRuleList::load(dir.path());
        if (!c.readable) {
            EXPECT_EQ(loaded.version, 1);
            EXPECT_TRUE(loaded.rules.empty());
        } else if (c.check) {
            c.check(loaded);
        }
    }
}

TEST(CleanupRuleList, MissingIdGetsAFreshIdentifierEachLoad) {
    fx::TempDir dir;
    ASSERT_FALSE(
        writeFileAtomically(CleanupRuleList::filePath(dir.path()), R"({"rules":[{"pattern":"*"}]})"));
    // Loading does not write the new identifier back, so the file still lacks one at the second
    // load. Identifiers stay the same between loads only once the list has been saved.
    auto first = CleanupRuleList::load(dir.path());
    auto second = CleanupRuleList::load(dir.path());
    ASSERT_EQ(first.rules.size(), 1u);
    EXPECT_NE(first.rules[0].id, second.rules[0].id);
}

TEST(CleanupRuleList, MissingFolderOrFileLoadsEmpty) {
    fx::TempDir dir;
    EXPECT_EQ(CleanupRuleList::load(dir / "nothing"), CleanupRuleList());
    // Makes a folder with the name of the rule file, so the path exists but cannot be read as a
    // regular file.
    fx::makeDirs(CleanupRuleList::filePath(dir.path())); // a folder where the file should be
    EXPECT_EQ(CleanupRuleList::load(dir.path()), CleanupRuleList());
}

TEST(CleanupRuleList, UndecodableFileIsKeptAsideBeforeTheFirstSave) {
    fx::TempDir dir;
    const std::string path = CleanupRuleList::filePath(dir.path());
    // Parses as JSON, but the name has the wrong type, so the file as a whole is undecodable.
    const std::string bad = R"({"rules":[{"name":42}]})";
    ASSERT_FALSE(writeFileAtomically(path, bad));
    EXPECT_TRUE(CleanupRuleList::load(dir.path()).rules.empty());
    EXPECT_EQ(readAll(path), bad); // loading changes nothing

    CleanupRuleList list({ruleWith("*.log")});
    ASSERT_FALSE(list.save(dir.path()));
    auto aside = entriesStartingWith(dir.path(), "cleanup-rules.json.bad-");
    ASSERT_EQ(aside.size(), 1u);
    // The stamp depends on the clock, so only the length of the name is compared with that of a
    // sample.
    EXPECT_EQ(aside[0].size(), std::string("cleanup-rules.json.bad-20260101T000000Z").size());
    EXPECT_EQ(readAll(dir / aside[0]), bad);
    EXPECT_EQ(CleanupRuleList::load(dir.path()), list);

    // A decodable file is simply replaced; so is an empty one.
    ASSERT_FALSE(CleanupRuleList().save(dir.path()));
    ASSERT_FALSE(writeFileAtomically(path, ""));
    ASSERT_FALSE(list.save(dir.path()));
    // Still the one file from before: replacing a decodable file and then an empty one has set
    // nothing aside.
    EXPECT_EQ(entriesStartingWith(dir.path(), "cleanup-rules.json.bad-").size(), 1u);

    // A second bad file in the same second gets its own name.
    ASSERT_FALSE(writeFileAtomically(path, "garbage"));
    ASSERT_FALSE(list.save(dir.path()));
    ASSERT_FALSE(writeFileAtomically(path, "garbage 2"));
    ASSERT_FALSE(list.save(dir.path()));
    // 1 + 2 = 3. With only the time in the name, the two quick saves could pick the same one and
    // the later file would overwrite the earlier.
    EXPECT_EQ(entriesStartingWith(dir.path(), "cleanup-rules.json.bad-").size(), 3u);
}

TEST(CleanupRuleList, SaveFailsWithoutLosingTheBadFile) {
    fx::TempDir dir;
    const std::string folder = dir / "store";
    const std::string path = CleanupRuleList::filePath(folder);
    ASSERT_NO_FATAL_FAILURE(makeStoreWithBadFile(dir, folder));
    // As another user the folder is read-only: neither the set-aside nor the write can happen.
    auto child = fx::runAsNobody([&] {
        // The callback hands back text, so the error is passed on as its number and compared with
        // EACCES below.
        std::error_code ec = CleanupRuleList({ruleWith("*")}).save(folder);
        return std::to_string(ec.value());
    });
    ASSERT_EQ(child.status, 0);
    EXPECT_EQ(child.output, std::to_string(EACCES));
    // The order of steps matters here: a bad file that cannot be moved aside must not be
    // overwritten, so the failed save leaves its content as it was.
    EXPECT_EQ(readAll(path), "not json");
    EXPECT_TRUE(entriesStartingWith(folder, "cleanup-rules.json.bad-").empty());

    // A file in place of the folder.
    fx::writeFile(dir / "file", 1);
    // A regular file in the middle of the path means the folder cannot be created. Only the
    // presence of an error is checked, not which one.
    EXPECT_TRUE(CleanupRuleList().save(dir / "file/sub"));
}

// At start a damaged file is moved aside at once, so the user can be told where it went; what
// is merely missing or empty is no damage, and a folder in the way is left to fail the save.
TEST(CleanupRuleList, LoadingAtStartKeepsADamagedFileAsideAndSaysWhere) {
    const std::string good = CleanupRuleList({ruleWith("*.log")}).encode();
    struct Case {
        const char* name;
        // Kept apart from an empty text, because a missing file and an empty file are separate
        // cases that must both pass as undamaged.
        std::optional<std::string> content; // none: no file
        bool damaged;
    };
    const std::vector<Case> cases{
        {"missing", std::nullopt, false},
        {"empty", "", false},
        {"good", good, false},
        {"garbage", "\x01\xff not json", true},
        {"truncated", good.substr(0, good.size() / 2), true},
        {"wrong type", R"({"rules":[{"name":42}]})", true},
        {"rules not a list", R"({"rules":{}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx::TempDir dir;
        const std::string path = CleanupRuleList::filePath(dir.path());
        if (c.content) {
            ASSERT_FALSE(writeFileAtomically(path, *c.content));
        }
        std::optional<StoreDamage> damage;
        CleanupRuleList loaded = CleanupRuleList::loadAtStart(dir.path(), damage);
        // An optional without a value is unequal to any text, so the missing file expects 0 rules
        // like the damaged ones.
        EXPECT_EQ(loaded.rules.size(), c.content == good ? 1u : 0u);
        ASSERT_EQ(damage.has_value(), c.damaged);
        if (!c.damaged) {
            EXPECT_EQ(entriesStartingWith(dir.path(), "cleanup-rules.json.bad-").size(), 0u);
            continue;
        }
        EXPECT_EQ(damage->path, path);
        // With a successful move the error stays clear, and keptAs gives the full path of the
        // moved file.
        EXPECT_FALSE(damage->error);
        auto aside = entriesStartingWith(dir.path(), "cleanup-rules.json.bad-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(damage->keptAs, dir / aside[0]);
        EXPECT_EQ(readAll(damage->keptAs), *c.content);
        // This prefix fits both the rule file and its set-aside copies. One match means that the
        // file was moved and not copied, so the next save finds its name unused.
        EXPECT_EQ(entriesStartingWith(dir.path(), "cleanup-rules.json").size(), 1u) << "the name is free";
    }

    fx::TempDir dir;
    // Loading gives an empty list here and reports no damage, since only a regular file is ever
    // set aside.
    fx::makeDirs(CleanupRuleList::filePath(dir.path()));
    std::optional<StoreDamage> damage;
    EXPECT_TRUE(CleanupRuleList::loadAtStart(dir.path(), damage).rules.empty());
    EXPECT_FALSE(damage) << "a folder in the way is not moved";
}

TEST(CleanupRuleList, ADamagedFileThatCannotBeMovedStaysAndSaysWhy) {
    fx::TempDir dir;
    const std::string folder = dir / "store";
    const std::string path = CleanupRuleList::filePath(folder);
    ASSERT_NO_FATAL_FAILURE(makeStoreWithBadFile(dir, folder));
    auto child = fx::runAsNobody([&] {
        std::optional<StoreDamage> damage;
        // The returned list is ignored, because this test is about the report: the move fails
        // while the file itself can still be read.
        CleanupRuleList::loadAtStart(folder, damage);
        if (!damage)
            return std::string("no damage");
        // Joins the three fields with bars so that one comparison covers them all. The two
        // adjacent bars expected below stand for an empty keptAs: nothing was moved, so there is
        // no new place to name.
        return damage->path + "|" + damage->keptAs + "|" + std::to_string(damage->error.value());
    });
    ASSERT_EQ(child.status, 0);
    EXPECT_EQ(child.output, path + "||" + std::to_string(EACCES));
    // A start that cannot set the file aside must leave it whole, and no partial copy may remain
    // beside it.
    EXPECT_EQ(readAll(path), "not json");
    EXPECT_TRUE(entriesStartingWith(folder, "cleanup-rules.json.bad-").empty());
}
