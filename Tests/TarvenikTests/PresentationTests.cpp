// The presentation helpers: byte counts, the change badge, dates, short paths, percentages,
// ring colours, search-kind titles and node URLs.

#include "AppModelTests.h"

#include "Tarvenik/FolderGuideWording.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/FileKindTitle.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Presentation/NodeURL.h"
#include "Tarvenik/Presentation/Palette.h"

#include <QTranslator>

#include <cmath>

namespace tarvenik::testing {
namespace {

// Pins the exact texts, colours and URLs that the presentation helpers give, mostly through tables
// of inputs and expected results. Helpers that take a locale, a home folder or a current time get
// fixed ones, so these results do not depend on the machine. Two tests change state of the whole
// process, the installed translator and the default locale, and put it back at their end. The
// palette tests share a fixture with one small tree, whose node sizes match the earlier sizes
// given to the comparison.
TEST(ByteCountTest, FileStyleExamples) {
    // The decimals depend on the unit: none for KB, at most one for MB, at most two in the GB, PB
    // and EB rows, with trailing zeros dropped, so 1'200'000'000 is "1.2 GB". Rounding comes
    // before the final choice of unit: 999'995'000'000 is 999.995 GB, which would round to 1000 GB
    // and so becomes "1 TB". INT64_MIN is there because its magnitude does not fit into an int64,
    // so simply negating it would overflow.
    const std::vector<std::pair<std::int64_t, const char*>> cases{
        {0, "Zero KB"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1'000, "1 KB"},
        {1'500, "2 KB"},
        {2'500, "2 KB"}, // ties to even
        {999'499, "999 KB"},
        {999'999, "1 MB"}, // rounds into the next unit
        {1'000'000, "1 MB"},
        {1'500'000, "1.5 MB"},
        {1'234'000, "1.2 MB"},
        {1'234'567'890, "1.23 GB"},
        {1'200'000'000, "1.2 GB"},
        {2'000'000'000'000, "2 TB"},
        {999'995'000'000, "1 TB"},
        {3'450'000'000'000'000, "3.45 PB"},
        {INT64_MAX, "9.22 EB"},
        {-1'500, "-2 KB"},
        {INT64_MIN, "-9.22 EB"},
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ByteCount::format(bytes, english), QString::fromUtf8(text)) << bytes;
}

TEST(ByteCountTest, UsesTheLocaleDecimalSeparator) {
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(ByteCount::format(1'500'000, german), QStringLiteral("1,5 MB"));
    EXPECT_EQ(ByteCount::format(1'234'567'890, german), QStringLiteral("1,23 GB"));
}

TEST(DeltaLabelTest, Badges) {
    // The three values are the change in bytes, whether the node is new, and the smallest change
    // worth showing.
    DeltaLabel grown{2'500'000, false, 1'000'000};
    EXPECT_EQ(grown.text(), QStringLiteral("+2.5 MB"));
    EXPECT_EQ(grown.color(), DeltaLabel::systemOrange());
    DeltaLabel shrunk{-1'000'000, false, 1'000'000};
    EXPECT_EQ(shrunk.text(), QStringLiteral("\u22121 MB")); // U+2212, not a hyphen
    EXPECT_EQ(shrunk.color(), DeltaLabel::systemGreen());
    // The minimum is compared with the exact byte count, not the rounded text: 999'999 bytes would
    // read "1 MB" but stay one byte below the limit.
    EXPECT_FALSE((DeltaLabel{-999'999, false, 1'000'000}).isShown());
    EXPECT_FALSE((DeltaLabel{std::nullopt, false, 1'000'000}).isShown());
    // Being new outranks the change. A delta of -5 is negative and far below the minimum, yet the
    // badge reads "New" in blue, and a missing delta makes no difference either.
    DeltaLabel fresh{-5, true, 1'000'000};
    EXPECT_EQ(fresh.text(), QStringLiteral("New"));
    EXPECT_EQ(fresh.color(), DeltaLabel::systemBlue());
    EXPECT_EQ((DeltaLabel{std::nullopt, true, 1'000'000}).text(), QStringLiteral("New"));
}

TEST_F(ModelTest, DeltaLabelWithoutAComparisonShowsNothing) {
    AppModel& m = makeModel();
    fixtures::TreeBuilder builder;
    FileNode* node = builder.file(builder.root(), "a", 5'000'000);
    auto tree = builder.finish();
    // The node's 5 MB are well above the minimum, so an empty label can only come from the missing
    // comparison and not from the size limit. The minimum is filled in all the same.
    const DeltaLabel label = m.deltaLabel(node);
    EXPECT_FALSE(label.isShown());
    EXPECT_FALSE(label.delta);
    EXPECT_FALSE(label.isNew);
    EXPECT_EQ(label.minimum, 1'000'000);
}

TEST(FormatTest, Percent) {
    // A whole of zero or less gives "0%" without a division. Otherwise a part above zero but under
    // 0.1 percent becomes "<0.1%" (1 of 10'000 is 0.01), values below 10 keep one decimal, and
    // from 10 on there is none, so 9 of 100 is "9.0%" but 10 of 100 is "10%". A part of zero is a
    // true "0.0%", not "<0.1%".
    const std::vector<std::tuple<std::int64_t, std::int64_t, const char*>> cases{
        {1, 10'000, "<0.1%"}, {0, 0, "0%"},       {5, 0, "0%"},       {1, -5, "0%"},
        {0, 100, "0.0%"},     {5, 100, "5.0%"},   {9, 100, "9.0%"},   {10, 100, "10%"},
        {50, 100, "50%"},     {1, 1'000, "0.1%"}, {100, 100, "100%"}, {1, 3, "33%"},
    };
    for (const auto& [part, whole, text] : cases)
        EXPECT_EQ(Format::percent(part, whole), QString::fromUtf8(text)) << part << "/" << whole;
}

// Answers one text of the catalogue as a language that puts a space before the percent sign.
class SpacedPercent final : public QTranslator {
public:
    // A QTranslator with no file loaded reports itself as empty, and Qt refuses to install an
    // empty one, so without this override installTranslator would return false.
    bool isEmpty() const override { return false; }
    // A null string tells Qt that there is no translation here, so every other text falls back to
    // its source. U+202F is a narrow no-break space.
    QString translate(const char*, const char* source, const char*, int) const override {
        return qstrcmp(source, "%1%") == 0 ? QStringLiteral("%1\u202F%") : QString();
    }
};

TEST(FormatTest, ThePercentSignIsPlacedByTheCatalogue) {
    SpacedPercent language;
    ASSERT_TRUE(QCoreApplication::installTranslator(&language));
    EXPECT_EQ(Format::percent(50, 100), QStringLiteral("50\u202F%"));
    // The "<0.1" form has to go through the same catalogue text as plain numbers, with "<0.1" put
    // in for %1.
    EXPECT_EQ(Format::percent(1, 10'000), QStringLiteral("<0.1\u202F%"));
    EXPECT_EQ(Format::percent(0, 0), QStringLiteral("0\u202F%"));
    EXPECT_EQ(Format::percentText(QStringLiteral("46")), QStringLiteral("46\u202F%"));
    // The folder guide's "Mostly videos (87%)" too.
    EXPECT_EQ(guideTitle(FolderGuideEntry{FolderTopic::mostlyVideos, std::nullopt, std::nullopt, 87}),
              QStringLiteral("Mostly videos (87\u202F%)"));
    // The translator acts on the whole process and would change the texts in later tests. The
    // check after the removal also shows that the pattern is looked up at each call and not
    // remembered.
    QCoreApplication::removeTranslator(&language);
    EXPECT_EQ(Format::percent(50, 100), QStringLiteral("50%"));
}

TEST(FormatTest, DatesAndTimesNeverShowSeconds) {
    // The seconds are 37 because that number occurs nowhere else in this date and time, so finding
    // it in the text means the seconds were printed.
    const QDateTime date(QDate(2025, 1, 5), QTime(15, 4, 37), Qt::LocalTime);
    // A default-constructed QLocale copies the current default, which is what the end of the test
    // restores.
    const QLocale before;
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fi_FI", "ja_JP", "ar_EG", "fr_FR"}) {
        const QLocale locale(QString::fromLatin1(name));
        // Format::dateTime takes no locale, so the test has to change the process default to reach
        // it.
        QLocale::setDefault(locale);
        const QString shown = Format::dateTime(date);
        // The minutes are there, the seconds are not (in the locale's own digits).
        EXPECT_TRUE(shown.contains(locale.toString(4).rightJustified(2, locale.zeroDigit().at(0))))
            << name << ": " << shown.toStdString();
        EXPECT_FALSE(shown.contains(locale.toString(37))) << name << ": " << shown.toStdString();
        EXPECT_FALSE(Format::scanDate(date, date.addDays(1)).contains(locale.toString(37))) << name;
    }
    QLocale::setDefault(before);
}

TEST(FormatTest, ShortPath) {
    const std::string home = "/home/u";
    // The home folder is replaced only as a whole path component and with exact case: "/home/uv"
    // merely starts with the same letters and "/home/U" is another folder. A trailing slash is
    // kept. Bytes that are not valid UTF-8 show as U+FFFD, so the result is for display and cannot
    // be turned back into a path.
    EXPECT_EQ(Format::shortPath("/home/u", home), QStringLiteral("~"));
    EXPECT_EQ(Format::shortPath("/home/u/Music", home), QStringLiteral("~/Music"));
    EXPECT_EQ(Format::shortPath("/home/u/", home), QStringLiteral("~/"));
    EXPECT_EQ(Format::shortPath("/home/uv", home), QStringLiteral("/home/uv"));
    EXPECT_EQ(Format::shortPath("/home/U/Music", home), QStringLiteral("/home/U/Music"));
    EXPECT_EQ(Format::shortPath("/", home), QStringLiteral("/"));
    EXPECT_EQ(Format::shortPath("/home/u/bad\xff", home), QStringLiteral("~/bad\uFFFD"));
}

TEST(FormatTest, ScanDateHasTheAbbreviatedDateTheShortTimeAndTheRelativeTime) {
    const QDateTime date(QDate(2025, 1, 5), QTime(15, 4), Qt::UTC);
    // The date is given in UTC but shown in local time, so the expected time is converted in the
    // same way and the test does not assume the machine's time zone.
    const QString time = QLocale().toString(date.toLocalTime().time(), QLocale::ShortFormat);
    EXPECT_EQ(Format::scanDate(date, date.addDays(1)),
              QStringLiteral("Jan 5, 2025, ") + time + QStringLiteral(" (yesterday)"));
}

TEST(FormatTest, RelativeDates) {
    const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    // Offsets are in seconds from now, negative for the past. The largest unit that fits is used
    // and the count is cut down to whole units: 15 days are "2 weeks ago" and 100 days "3 months
    // ago". A count of one day, week, month or year has its own wording, such as "yesterday" or
    // "last year", while one minute keeps its number.
    const std::vector<std::pair<qint64, const char*>> cases{
        {0, "now"},
        {-30, "30 seconds ago"},
        {-60, "1 minute ago"},
        {-3 * 3600, "3 hours ago"},
        {-86400, "yesterday"},
        {-3 * 86400, "3 days ago"},
        {-8 * 86400, "last week"},
        {-15 * 86400, "2 weeks ago"},
        {-40 * 86400, "last month"},
        {-100 * 86400, "3 months ago"},
        {-400 * 86400, "last year"},
        {-800 * 86400, "2 years ago"},
        {120, "in 2 minutes"},
        {86400, "tomorrow"},
    };
    for (const auto& [offset, text] : cases)
        EXPECT_EQ(Format::relativeDate(now.addSecs(offset), now), QString::fromUtf8(text)) << offset;
}

TEST(FileKindTitleTest, Titles) {
    const std::vector<std::pair<FileKind, const char*>> cases{
        {FileKind::video, "Video"},
        {FileKind::images, "Photos & Images"},
        {FileKind::audio, "Music & Audio"},
        {FileKind::documents, "Documents"},
        {FileKind::archives, "Archives & Disk Images"},
        {FileKind::apps, "Apps"},
        {FileKind::developer, "Developer"},
    };
    for (const auto& [kind, title] : cases)
        EXPECT_EQ(fileKindTitle(kind), QString::fromUtf8(title));
}

// ---- Palette ------------------------------------------------------------------------------------

void expectHsb(const QColor& color, double hue, double saturation, double brightness) {
    float h = 0, s = 0, v = 0, a = 0;
    // QColor keeps its components as 16-bit integers, so the values come back slightly rounded and
    // are compared with a tolerance.
    color.getHsvF(&h, &s, &v, &a);
    EXPECT_NEAR(h, hue, 1e-3);
    EXPECT_NEAR(s, saturation, 1e-3);
    EXPECT_NEAR(v, brightness, 1e-3);
    EXPECT_NEAR(a, 1.0, 1e-6);
}

// Compares red, green and blue rather than hue, because a grey has no hue and Qt reports it as -1.
void expectGrey(const QColor& color, double white) {
    EXPECT_NEAR(color.redF(), white, 1e-3);
    EXPECT_NEAR(color.greenF(), white, 1e-3);
    EXPECT_NEAR(color.blueF(), white, 1e-3);
    EXPECT_NEAR(color.alphaF(), 1.0, 1e-6);
}

class PaletteTest : public ::testing::Test {
protected:
    // The sizes are the current ones. ChangeColours sets them against an earlier size of 100,
    // which makes one file shrink to 50 and another grow to 110.
    PaletteTest() {
        folder = builder.folder(builder.root(), "folder");
        file = builder.file(folder, "file", 100);
        shrunk = builder.file(builder.root(), "shrunk", 50);
        grown = builder.file(builder.root(), "grown", 110);
        fresh = builder.file(builder.root(), "fresh", 10);
        same = builder.file(builder.root(), "same", 10);
        hidden = builder.file(builder.root(), "Hidden Space", 10, 0, FileNode::Kind::hidden);
        tree = builder.finish();
    }
    fixtures::TreeBuilder builder;
    // Taken from the builder before finish() and used by the tests afterwards, so the nodes have
    // to keep their addresses when the tree is finished.
    FileNode *folder, *file, *shrunk, *grown, *fresh, *same, *hidden;
    std::shared_ptr<FileTree> tree;
};

TEST_F(PaletteTest, RingColours) {
    // The hue is passed through and the depth sets the rest. For folders each ring takes 0.08 off
    // the saturation and adds 0.03 to the brightness: depth 3 gives 0.72 - 0.16 = 0.56 and 0.82 +
    // 0.06 = 0.88. Depth 7 would give 0.24 and 1.00, which are held at 0.28 and 0.98.
    expectHsb(Palette::color(folder, 0.5, 1), 0.5, 0.72, 0.82);
    expectHsb(Palette::color(folder, 0.5, 7), 0.5, 0.28, 0.98); // both clamped
    expectHsb(Palette::color(folder, 0.25, 3), 0.25, 0.56, 0.88);
    // Files keep a saturation of 0.16 and gain 0.02 brightness per ring: depth 4 gives 0.74 + 0.06
    // = 0.80, and depth 10 would give 0.92 but stops at 0.90.
    expectHsb(Palette::color(file, 0.3, 1), 0.3, 0.16, 0.74);
    expectHsb(Palette::color(file, 0.3, 10), 0.3, 0.16, 0.9); // clamped
    expectHsb(Palette::color(file, 0.3, 4), 0.3, 0.16, 0.80);
    expectGrey(Palette::color(hidden, 0.3, 1), 0.42);
}

TEST_F(PaletteTest, ChangeColours) {
    // Maps nodes to their earlier sizes, with newMarker for a node that did not exist then. The
    // nodes "same" and "hidden" are left out on purpose, to cover nodes that the comparison has no
    // entry for.
    ScanComparison comparison(std::chrono::system_clock::now(),
                              {{shrunk, 100}, {grown, 100}, {fresh, ScanComparison::newMarker}});
    auto segment = [](FileNode* node, int depth) {
        SunburstSegment s;
        s.node = node;
        s.depth = depth;
        return s;
    };
    // Shrank from 100 to 50: B = 100, f = min(50 × 2.5 / 100 + 0.25, 1) = 1.
    expectHsb(Palette::changeColor(segment(shrunk, 1), comparison), 0.36, 0.75, 0.83);
    // Grew from 100 to 110: B = 110, f = 10 × 2.5 / 110 + 0.25.
    const double f = 10 * 2.5 / 110 + 0.25;
    // With f at about 0.477 this expects a saturation near 0.436 and a brightness near 0.893, so a
    // small growth is paler and lighter than a large one.
    expectHsb(Palette::changeColor(segment(grown, 1), comparison), 0.07, 0.15 + 0.6 * f, 0.95 - 0.12 * f);
    expectHsb(Palette::changeColor(segment(fresh, 2), comparison), 0.58, 0.55, 0.92);
    // Unchanged nodes are grey and get 0.03 lighter per ring: 0.70 at depth 1, 0.76 at depth 3.
    // Depth 9 would reach 0.94 but is held at 0.86.
    expectGrey(Palette::changeColor(segment(same, 1), comparison), 0.70);
    expectGrey(Palette::changeColor(segment(same, 3), comparison), 0.76);
    expectGrey(Palette::changeColor(segment(same, 9), comparison), 0.86);
    // A segment without a node must not be dereferenced. It gets the same fixed grey as hidden
    // space.
    expectGrey(Palette::changeColor(segment(nullptr, 1), comparison), 0.55);
    expectGrey(Palette::changeColor(segment(hidden, 1), comparison), 0.55);
}

// ---- Node URL -------------------------------------------------------------------------------------

TEST(NodeURLTest, MarksFoldersByKind) {
    fixtures::TreeBuilder builder("/data/scan", "scan");
    FileNode* folder = builder.folder(builder.root(), "sub dir");
    FileNode* empty = builder.folder(builder.root(), "empty");
    FileNode* file = builder.file(folder, "a#b.txt", 1);
    FileNode* odd = builder.file(folder, "bad\xff", 1);
    FileNode* link = builder.file(folder, "link", 1, 0, FileNode::Kind::symlink);
    FileNode* hidden = builder.file(builder.root(), "Hidden Space", 1, 0, FileNode::Kind::hidden);
    auto tree = builder.finish();

    EXPECT_EQ(fileURL(tree->root()).toString(), QStringLiteral("file:///data/scan/"));
    // The trailing slash marks a folder. toString() shows the space decoded.
    EXPECT_EQ(fileURL(folder).toString(), QStringLiteral("file:///data/scan/sub dir/"));
    EXPECT_EQ(fileURL(empty).toString(), QStringLiteral("file:///data/scan/empty/"))
        << "by kind, not children";
    // Unless it is encoded, a "#" in a name would start the URL's fragment and cut the path to
    // "/data/scan/sub dir/a".
    EXPECT_EQ(fileURL(file).toLocalFile(), QStringLiteral("/data/scan/sub dir/a#b.txt"));
    EXPECT_EQ(fileURL(link).toString(), QStringLiteral("file:///data/scan/sub dir/link"));
    // The byte 0xFF is not valid UTF-8 and would be lost in a QString, so it has to travel
    // percent-encoded. The comparison is therefore made on raw bytes after decoding.
    EXPECT_EQ(QByteArray::fromPercentEncoding(fileURL(odd).path(QUrl::FullyEncoded).toLatin1()),
              QByteArray("/data/scan/sub dir/bad\xff"));
    // Hidden space is an entry in the tree without a file behind it, so it has no URL, and neither
    // has a null node.
    EXPECT_TRUE(fileURL(hidden).isEmpty());
    EXPECT_TRUE(fileURL(nullptr).isEmpty());
}

} // namespace
} // namespace tarvenik::testing
