// The cleanup history: the cap, the newest-first view, removal, and the strict JSON file.
#include "Support/Fixtures.h"
#include "TarvenikCore/CleanupHistory.h"
#include "TarvenikCore/Platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <limits>

using namespace tarvenik;
namespace fx = tarvenik::fixtures;

namespace {

// The random identifier is all that differs between two records made from equal arguments, so
// tests can tell such records apart and address one by its id.
CleanupRecord record(double date, std::int64_t bytes = 1, std::vector<std::string> names = {"a"}) {
    return CleanupRecord(Uuid::random(), date, bytes, 1, std::move(names));
}

// Record i gets date i and bytes i, so the bytes of a surviving record tell its original position.
// Records are pushed directly and not through add, so the cap does not apply and a history of 520
// can be built.
CleanupHistory historyOf(std::size_t count) {
    CleanupHistory h;
    for (std::size_t i = 0; i < count; ++i)
        h.records.push_back(record(static_cast<double>(i), static_cast<std::int64_t>(i)));
    return h;
}

// Returns a value, so a failed read can only be reported with EXPECT; gtest's ASSERT macros need a
// void function.
std::string readAll(const std::string& path) {
    std::string out;
    EXPECT_FALSE(readRegularFile(path, out));
    return out;
}

// Each matching name adds true, that is 1. A folder that cannot be opened counts as 0.
std::size_t asideCount(const std::string& folder) {
    std::size_t n = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            n += std::string_view(e->d_name).starts_with("cleanup-history.json.bad-");
        ::closedir(dir);
    }
    return n;
}

// Parsed from lower-case text, while the golden file below expects the same identifier in upper
// case.
const Uuid knownId = *Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3");

} // namespace

TEST(CleanupHistory, AddKeepsAtMost500DroppingTheEarliestAdditions) {
    CleanupHistory h = historyOf(499);
    // 499 + 1 reaches the cap exactly, so nothing is dropped and the record with bytes 0 is still
    // in front.
    h.add(record(1000));
    EXPECT_EQ(h.records.size(), 500u);
    EXPECT_EQ(h.records.front().bytes, 0);

    // Taken before the addition, because dropping the front moves the second record into its
    // place.
    Uuid firstKept = h.records[1].id;
    h.add(record(1001));
    EXPECT_EQ(h.records.size(), 500u);
    EXPECT_EQ(h.records.front().id, firstKept);

    // A loaded file of 520 keeps all of them until the next addition drops 21.
    fx::TempDir dir;
    // Neither save nor load may apply the cap; only add does.
    ASSERT_FALSE(historyOf(520).save(dir.path()));
    CleanupHistory loaded = CleanupHistory::load(dir.path());
    ASSERT_EQ(loaded.records.size(), 520u);
    loaded.add(record(5000));
    ASSERT_EQ(loaded.records.size(), 500u);
    // 520 + 1 = 521, which is 21 over the cap. The records with bytes 0 to 20 go, so 21 is now in
    // front.
    EXPECT_EQ(loaded.records.front().bytes, 21);
}

TEST(CleanupHistory, OlderReplacementIsStoredLastButListedByDate) {
    CleanupHistory h = historyOf(500);
    // Date -10 is older than all of the dates 0 to 499 in the history, so stored order and date
    // order disagree about this record.
    CleanupRecord replacement = record(-10);
    // Leaves 499 records, so adding the replacement brings the count back to 500 without dropping
    // another one.
    h.records.erase(h.records.begin()); // the model removes the old record first
    h.add(replacement);
    EXPECT_EQ(h.records.back(), replacement);
    EXPECT_EQ(h.recent().back(), replacement);
    // Further additions drop records in stored order, so it outlives older dates.
    for (int i = 0; i < 499; ++i)
        h.add(record(2000 + i));
    // Each of the 499 additions to a full history dropped one of the 499 records stored ahead of
    // the replacement, which is now first and the next to go.
    EXPECT_EQ(h.records.front(), replacement);
    h.add(record(3000));
    EXPECT_NE(h.records.front(), replacement);
}

TEST(CleanupHistory, RecentIsNewestFirstAndStableForEqualDates) {
    CleanupRecord a = record(5), b = record(7), c = record(5), d = record(9);
    CleanupHistory h({a, b, c, d});
    // a and c share date 5 and must keep their stored order. Sorting oldest first and then
    // reversing the result would put c before a.
    EXPECT_EQ(h.recent(), (std::vector<CleanupRecord>{d, b, a, c}));
    EXPECT_EQ(h.records, (std::vector<CleanupRecord>{a, b, c, d})); // unchanged
}

TEST(CleanupHistory, TotalBytesSumsAndHoldsAtTheLimit) {
    EXPECT_EQ(CleanupHistory().totalBytes(), 0);
    EXPECT_EQ(CleanupHistory({record(0, 5), record(0, 7)}).totalBytes(), 12);
    // INT64_MAX + 7 would overflow a signed integer, which is undefined behaviour, so the sum has
    // to stop at the limit.
    EXPECT_EQ(CleanupHistory({record(0, INT64_MAX), record(0, 7)}).totalBytes(), INT64_MAX);
}

TEST(CleanupHistory, RemoveTakesEveryRecordWithTheIdentifier) {
    CleanupRecord a = record(1), b = record(2);
    // Shares nothing with a but the identifier, so its removal shows that the other fields are not
    // compared.
    CleanupRecord twin(a.id, 3, 4, 5, {});
    CleanupHistory h({a, b, twin});
    h.remove(a.id);
    EXPECT_EQ(h.records, (std::vector<CleanupRecord>{b}));
    // An identifier that no record has leaves the history as it was.
    h.remove(Uuid::random());
    EXPECT_EQ(h.records.size(), 1u);
}

TEST(CleanupHistory, DatesCountFromTheStartOf2001) {
    EXPECT_EQ(CleanupRecord::unixSecondsFromDate(0), 978307200.0);
    // 978307201.5 and 1.5 are both exact in binary, so the doubles can be compared without a
    // tolerance.
    EXPECT_EQ(CleanupRecord::dateFromUnixSeconds(978307200.0 + 1.5), 1.5);
}

TEST(CleanupHistory, GoldenFileIsCompactAndReadsBackEqual) {
    CleanupHistory h({CleanupRecord(knownId, 0.5, 1234, 2, {"a.txt", "caf\u00e9"})});
    const std::string golden =
        R"({"records":[{"bytes":1234,"date":0.5,"id":"0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3","itemCount":2,)"
        R"("sampleNames":["a.txt","caf)"
        "\u00e9"
        R"("]}]})";
    ASSERT_TRUE(h.encode());
    EXPECT_EQ(*h.encode(), golden);
    fx::TempDir dir;
    // Neither a nor a/b exists yet, so save has to create the whole chain of folders.
    const std::string folder = dir / "a/b";
    ASSERT_FALSE(h.save(folder));
    EXPECT_EQ(CleanupHistory::load(folder), h);

    // Dates survive load, save and load exactly.
    CleanupHistory odd({CleanupRecord(knownId, 1.0 / 3.0, -1, 0, {}),
                        CleanupRecord(Uuid::random(), 7.123456789012345e8, INT64_MAX, INT64_MIN, {"x"}),
                        CleanupRecord(Uuid::random(), -1e300, 0, 0, {"", "y"})});
    // 1/3 has no finite decimal form, so the writer must print enough digits for the reader to get
    // the same double back. The other values cover both ends of int64, a huge negative date and an
    // empty sample name.
    ASSERT_FALSE(odd.save(folder));
    CleanupHistory once = CleanupHistory::load(folder);
    EXPECT_EQ(once, odd);
    // A second round would show a value that drifts a little each time it is written and read.
    ASSERT_FALSE(once.save(folder));
    EXPECT_EQ(CleanupHistory::load(folder), odd);
    EXPECT_EQ(CleanupHistory::filePath("/p"), "/p/cleanup-history.json");
}

TEST(CleanupHistory, StrictReaderRejectsAnyBadField) {
    // The values are raw JSON text, which is why the strings carry their own quotes. A case can
    // then swap in a value of any type.
    const std::vector<std::pair<std::string, std::string>> members = {
        {"id", "\"0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3\""},
        {"date", "10"},
        {"bytes", "5"},
        {"itemCount", "1"},
        {"sampleNames", "[\"n\"]"},
    };
    // The good record with one member replaced, or left out when `value` is empty.
    auto recordWith = [&](const std::string& key, const std::string& value) {
        std::string out = "{";
        for (const auto& [k, v] : members) {
            if (k == key && value.empty())
                continue;
            // Tests for more than the opening brace instead of the loop position, so leaving out
            // the first member gives no leading comma.
            if (out.size() > 1)
                out += ",";
            out += "\"" + k + "\":" + (k == key ? value : v);
        }
        return out + "}";
    };
    // No member has an empty key, so nothing is replaced or left out.
    const std::string good = recordWith("", "");
    auto with = [&](const std::string& key, const std::string& value) {
        return "{\"records\":[" + recordWith(key, value) + "]}";
    };
    // A single bad field empties the whole history. 18446744073709551615 is 2^64 - 1, too large
    // for the int64 itemCount but acceptable as a date, which is a double. 5.0 passes for bytes
    // because it is whole, 1.5 does not.
    struct Case {
        std::string json;
        std::size_t records; // 0: empty history
    } cases[] = {
        {"{\"records\":[" + good + "]}", 1},
        {"{\"records\":[" + good + "," + good + "]}", 2},
        {R"({"records":[]})", 0},
        {"{}", 0},
        {"", 0},
        {"not json", 0},
        {"[]", 0},
        {R"({"records":null})", 0},
        {R"({"records":[null]})", 0},
        {with("sampleNames", ""), 0},
        {with("id", ""), 0},
        {with("date", ""), 0},
        {with("bytes", "1.5"), 0},
        {with("bytes", "\"5\""), 0},
        {with("bytes", "null"), 0},
        {with("itemCount", "18446744073709551615"), 0},
        {with("id", "\"0a1b2c3d4e5f4a6b8c7d8e9fa0b1c2d3\""), 0},
        {with("date", "\"10\""), 0},
        {with("date", "null"), 0},
        {with("sampleNames", "[1]"), 0},
        {with("sampleNames", "\"n\""), 0},
        {with("bytes", "5.0"), 1},
        {with("date", "1e3"), 1},
        {with("date", "18446744073709551615"), 1},
        {"{\"records\":[" + good + "],\"other\":{}}", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        fx::TempDir dir;
        // Written directly and not through save, so the reader meets exactly these bytes.
        ASSERT_FALSE(writeFileAtomically(CleanupHistory::filePath(dir.path()), c.json));
        CleanupHistory h = CleanupHistory::load(dir.path());
        EXPECT_EQ(h.records.size(), c.records);
        // load returns an empty history both for a rejected text and for a valid empty list;
        // decode tells them apart. Of the cases with 0 records only the explicit empty list
        // decodes, so even {} is rejected.
        EXPECT_EQ(CleanupHistory::decode(c.json).has_value(), c.records > 0 || c.json == R"({"records":[]})");
    }
    auto h = CleanupHistory::decode("{\"records\":[" + good + "]}");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->records[0].id, knownId);
    EXPECT_EQ(h->records[0].date, 10.0);
    EXPECT_EQ(h->records[0].sampleNames, std::vector<std::string>{"n"});
    // A missing folder is no error for load, it just gives an empty history.
    EXPECT_EQ(CleanupHistory::load("/nonexistent/folder").records.size(), 0u);
}

TEST(CleanupHistory, InvalidUtf8NamesAreReplacedSoSavesKeepWorking) {
    fx::TempDir dir;
    // The bytes 0xFF and 0xFE never occur in UTF-8. Each one is replaced by its own U+FFFD, hence
    // two of them below.
    CleanupHistory h({CleanupRecord(knownId, 1, 1, 1, {"bad\xff\xfe"})});
    ASSERT_FALSE(h.save(dir.path()));
    CleanupHistory loaded = CleanupHistory::load(dir.path());
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_EQ(loaded.records[0].sampleNames[0], "bad\uFFFD\uFFFD");
    loaded.add(record(2));
    ASSERT_FALSE(loaded.save(dir.path()));
    EXPECT_EQ(CleanupHistory::load(dir.path()).records.size(), 2u);
}

TEST(CleanupHistory, NonFiniteDateFailsTheSaveAndLeavesTheFile) {
    fx::TempDir dir;
    CleanupHistory good({record(1)});
    ASSERT_FALSE(good.save(dir.path()));
    const std::string before = readAll(CleanupHistory::filePath(dir.path()));
    // JSON has no notation for NaN or infinity, so encode gives no text and save reports EINVAL.
    for (double date : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        CleanupHistory bad({record(1), record(date)});
        EXPECT_EQ(bad.save(dir.path()), std::error_code(EINVAL, std::generic_category()));
        EXPECT_FALSE(bad.encode());
        // NaN compares false with every number, so a plain less-than on dates is no valid sort
        // order once one is present. The list must still hold both records.
        EXPECT_EQ(bad.recent().size(), 2u);
    }
    // The failed saves must end before the existing file is touched, so its bytes are compared and
    // not just its records.
    EXPECT_EQ(readAll(CleanupHistory::filePath(dir.path())), before);
}

TEST(CleanupHistory, UndecodableFileIsKeptAsideBeforeTheFirstSave) {
    fx::TempDir dir;
    const std::string path = CleanupHistory::filePath(dir.path());
    // Well-formed JSON whose only record has a malformed id and lacks the other fields, so it is
    // the decoding that fails and not the parsing.
    const std::string bad = R"({"records":[{"id":"x"}]})";
    ASSERT_FALSE(writeFileAtomically(path, bad));
    CleanupHistory h = CleanupHistory::load(dir.path());
    EXPECT_TRUE(h.records.empty());
    // load leaves the bad file where it is; the save below moves it aside.
    EXPECT_EQ(asideCount(dir.path()), 0u);
    h.add(record(1));
    ASSERT_FALSE(h.save(dir.path()));
    EXPECT_EQ(asideCount(dir.path()), 1u);
    EXPECT_EQ(CleanupHistory::load(dir.path()), h);
    ASSERT_FALSE(h.save(dir.path())); // a good file is replaced, not kept
    EXPECT_EQ(asideCount(dir.path()), 1u);
}

TEST(CleanupHistory, LoadingAtStartKeepsADamagedFileAsideAndSaysWhere) {
    const std::string good = *historyOf(2).encode();
    // The flag says whether the content counts as damage. An empty file does not, although it
    // decodes no better than garbage. Cutting three characters from the good text takes away the
    // closing }]} and leaves broken JSON.
    const std::vector<std::pair<std::string, bool>> cases{
        {good, false},
        {"", false},
        {"garbage", true},
        {good.substr(0, good.size() - 3), true}, // truncated
        {R"({"records":[{"id":"x"}]})", true},   // a record of the wrong shape
        {R"({"records":"none"})", true},         // a value of the wrong type
    };
    for (const auto& [content, damaged] : cases) {
        SCOPED_TRACE(content);
        fx::TempDir dir;
        const std::string path = CleanupHistory::filePath(dir.path());
        ASSERT_FALSE(writeFileAtomically(path, content));
        std::optional<StoreDamage> damage;
        CleanupHistory loaded = CleanupHistory::loadAtStart(dir.path(), damage);
        EXPECT_EQ(loaded.records.size(), content == good ? 2u : 0u);
        EXPECT_EQ(asideCount(dir.path()), damaged ? 1u : 0u);
        // Must stop the test on a mismatch, because damage is dereferenced below.
        ASSERT_EQ(damage.has_value(), damaged);
        if (damaged) {
            EXPECT_EQ(damage->path, path);
            // rfind with start position 0 can only match at the very beginning, so this tests for
            // a prefix. The rest of the name is left open.
            EXPECT_EQ(damage->keptAs.rfind(path + ".bad-", 0), 0u);
            EXPECT_EQ(readAll(damage->keptAs), content);
        }
    }
}
