// The rule editor: its fields, its status label and the live count of matches.

#include "CleanupScreenFixture.h"

#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"
#include "Tarvenik/Views/CleanupRules/RuleEditorFields.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace tarvenik::testing {
namespace {

namespace F = RuleEditorFields;
using Status = F::Status;
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();

// The order is pattern problems first, then the missing scan, then the count. A slash wins even
// when no scan is shown, and a missing scan wins even when a preview is still held.
TEST(RuleEditorFieldsTest, StatusFollowsItsPrecedence) {
    struct Case {
        const char* pattern;
        bool showsResults;
        bool hasPreview;
        bool isCounting;
        Status expected;
    };
    // The second row holds nothing but separators and spaces, so it counts as no pattern at all.
    // In the fourth, one bad pattern in the list is enough to refuse the whole list. An old
    // preview does not give a result while a new count is running.
    const Case cases[] = {
        {"", true, true, false, Status::enterPattern},
        {" ,;; , ", true, true, false, Status::enterPattern},
        {"a/b", true, true, false, Status::patternHasSlash},
        {"*.mov, a\\b", false, false, false, Status::patternHasSlash},
        {"*.mov", false, true, false, Status::noScan},
        {"*.mov", true, false, false, Status::counting},
        {"*.mov", true, true, true, Status::counting},
        {"*.mov", true, true, false, Status::result},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F::status(makeRule("", c.pattern), c.showsResults, c.hasPreview, c.isCounting), c.expected)
            << c.pattern;
}

// Numbers too large for 64 bits saturate at the nearest limit instead of failing to parse, so an
// oversized entry still ends up as the largest allowed value. Only text that is no number, empty
// or "12a", gives nothing. The grouping sign follows the locale: "1.234" is 1234 in German.
TEST(RuleEditorFieldsTest, NumbersParseInTheLocaleAndClampBeforeMultiplying) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case {
        QString text;
        QLocale locale;
        std::optional<std::int64_t> parsed;
    };
    const Case cases[] = {
        {"12", us, 12},
        {"1,234", us, 1234},
        {"1.234", de, 1234},
        {" -5 ", us, -5},
        {"99999999999999999999", us, int64Max},
        {"-99,999,999,999,999,999,999", us, std::numeric_limits<std::int64_t>::min()},
        {"", us, std::nullopt},
        {"12a", us, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F::parseInteger(c.text, c.locale), c.parsed) << c.text.toStdString();

    EXPECT_EQ(F::minimumSizeForMegabytes(-5), 0);
    EXPECT_EQ(F::minimumSizeForMegabytes(12), 12'000'000);
    // The limit itself still passes unchanged; one more gives the same size. The clamp has to come
    // before the multiplication, since int64Max times 1'000'000 would overflow a signed integer,
    // which is undefined behaviour in C++.
    EXPECT_EQ(F::minimumSizeForMegabytes(F::maxMegabytes), F::maxMegabytes * 1'000'000);
    EXPECT_EQ(F::minimumSizeForMegabytes(F::maxMegabytes + 1), F::maxMegabytes * 1'000'000);
    EXPECT_EQ(F::minimumSizeForMegabytes(int64Max), F::maxMegabytes * 1'000'000);
    // Whole megabytes only: 1'500'000 bytes are 1.5 MB and come back as 1.
    EXPECT_EQ(F::megabytes(1'500'000), 1);
    EXPECT_EQ(F::daysForEntry(-5), 0);
    // Days are capped at the largest number that can still be multiplied by 86'400 within 64 bits.
    EXPECT_EQ(F::daysForEntry(int64Max), int64Max / 86'400);
    EXPECT_EQ(F::daysForEntry(30), 30);
}

TEST(RuleEditorFieldsTest, HomeMapsToTildeOnlyForItselfAndBelowIt) {
    EXPECT_EQ(F::folderLimit("/home/ann", "/home/ann"), "~");
    EXPECT_EQ(F::folderLimit("/home/ann/Movies", "/home/ann"), "~/Movies");
    // "/home/annabel" begins with the text "/home/ann" but is not inside that folder, so a plain
    // prefix comparison would wrongly shorten it. The match has to end at a path separator.
    EXPECT_EQ(F::folderLimit("/home/annabel", "/home/ann"), "/home/annabel");
    EXPECT_EQ(F::folderLimit("/srv/media", "/home/ann"), "/srv/media");
}

TEST(RuleEditorFieldsTest, BlankNamesTakeThePatterns) {
    // A name of spaces and tabs counts as blank. The patterns are split at the semicolon and
    // joined with a comma and a space.
    EXPECT_EQ(F::confirmedName(makeRule(" \t ", "*.mov;*.mp4")), "*.mov, *.mp4");
    // A name with any visible text is kept exactly, its outer spaces included.
    EXPECT_EQ(F::confirmedName(makeRule(" Films ", "*.mov")), " Films ");
}

// Every test here starts with a scan open in which "*.mov" finds one file of 5 MB and "*.rec"
// finds 301 items; the expected counts below rest on that.
class RuleEditorTest : public CleanupScreenTest {
protected:
    void SetUp() override {
        makeModel();
        openTree(cleanupTree());
    }
    // Waits until the editor shows a result.
    bool waitForResult(RuleEditor& editor) {
        return waitFor([&] { return !editor.isCounting() && editor.preview(); });
    }
    // Reads the preview without checking it, so call this only once waitForResult has succeeded.
    static std::pair<std::int64_t, std::int64_t> shown(const RuleEditor& editor) {
        return {editor.preview()->count, editor.preview()->bytes};
    }
};

TEST_F(RuleEditorTest, NumberFieldsStoreClampedValuesAndShowThemInTheLocale) {
    RuleEditor editor(*model, makeRule("", ""), true);
    struct Case {
        const char* text;
        std::int64_t size;
        QString shown;
    };
    const Case cases[] = {
        {"12", 12'000'000, "12"},
        {"-5", 0, "0"},
        {"1,500", 1'500'000'000, "1,500"},
        {"99999999999999999999", F::maxMegabytes * 1'000'000, QLocale().toString(qlonglong(F::maxMegabytes))},
    };
    // One editor serves all the cases, so each entry replaces the one before it.
    for (const Case& c : cases) {
        editor.sizeField()->setText(QString::fromUtf8(c.text));
        // setText does not emit textEdited, and editingFinished needs Return or a loss of focus,
        // so both signals are sent by hand to act as a user would. After them the field shows the
        // stored value: "-5" is stored as 0 and reads "0".
        emit editor.sizeField()->textEdited(editor.sizeField()->text());
        emit editor.sizeField()->editingFinished();
        EXPECT_EQ(editor.rule().minimumSize, c.size) << c.text;
        EXPECT_EQ(editor.sizeField()->text(), c.shown) << c.text;
    }
    editor.setDaysText(QStringLiteral("-5"));
    EXPECT_EQ(editor.rule().olderThanDays, 0);
    editor.setDaysText(QStringLiteral("99999999999999999999"));
    EXPECT_EQ(editor.rule().olderThanDays, int64Max / 86'400);

    CleanupRule stored = makeRule("", "x");
    stored.minimumSize = 1'500'000;
    RuleEditor reopened(*model, stored, false);
    EXPECT_EQ(reopened.sizeField()->text(), QStringLiteral("1"));
}

TEST_F(RuleEditorTest, ChosenFolderUsesTheModelsHome) {
    RuleEditor editor(*model, makeRule("", "*.mov"), true);
    const std::string home = platform.folders.home;
    editor.chooseFolderPath(QString::fromStdString(home + "/Movies"));
    EXPECT_EQ(editor.rule().folder, "~/Movies");
    EXPECT_EQ(editor.folderField()->text(), QStringLiteral("~/Movies"));
    // Appending without a separator gives a sibling of the home folder, which must keep its full
    // path.
    editor.chooseFolderPath(QString::fromStdString(home + "extra"));
    EXPECT_EQ(editor.rule().folder, home + "extra");
}

// The chooser opens where the rule already looks, not in the program's working directory.
TEST_F(RuleEditorTest, FolderChooserOpensAtTheFolderLimitElseHome) {
    const std::string home = platform.folders.home;
    // Creates "Movies" and "Clips" on disk, because the chooser only opens at folders that exist;
    // "~/Missing" is left out on purpose and falls back to home.
    fixtures::makeDirs(home + "/Movies/Clips");
    const fixtures::TempDir elsewhere;
    const struct {
        std::string typed;
        std::string opensAt;
    } cases[] = {
        {"", home},
        {"~", home},
        {"~/Movies/Clips", home + "/Movies/Clips"},
        {"  ~/Movies  ", home + "/Movies"},
        {elsewhere.path(), elsewhere.path()},
        {"~/Missing", home}, // not there (yet)
        {"Movies", home},    // relative: no place to start from
        {home + "/Movies/Clips/", home + "/Movies/Clips"},
    };
    for (const auto& c : cases) {
        // A new editor for each case, so that findChild cannot return the chooser of an earlier
        // one.
        RuleEditor editor(*model, makeRule("", "*.mov"), true);
        editor.folderField()->setText(QString::fromStdString(c.typed));
        emit editor.folderField()->textEdited(editor.folderField()->text());
        // Returns while the chooser is still open, which is what lets the test look at it and
        // dismiss it.
        editor.chooseFolder();
        auto* chooser = editor.findChild<QFileDialog*>();
        ASSERT_TRUE(chooser) << c.typed;
        EXPECT_EQ(chooser->directory().absolutePath().toStdString(), c.opensAt) << c.typed;
        chooser->reject();
    }
}

TEST_F(RuleEditorTest, ABurstOfTypingGivesOneCount) {
    // Listens from before the editor exists, so that no count goes unseen; the five keystrokes
    // below must add up to one.
    QSignalSpy counted(model.get(), &AppModel::ruleMatchesCounted);
    RuleEditor editor(*model, makeRule("", ""), true);
    EXPECT_EQ(editor.statusText(), QStringLiteral("Enter a name pattern."));
    QTest::keyClicks(editor.patternField(), QStringLiteral("*.rec"));
    EXPECT_TRUE(editor.isCounting());
    EXPECT_TRUE(editor.statusText().isEmpty()); // the progress indicator shows
    ASSERT_TRUE(waitForResult(editor));
    EXPECT_EQ(counted.count(), 1);
    std::int64_t bytes = 0;
    // 301 items of 1000 to 1300 bytes: 301'000 + 45'150 = 346'150 bytes.
    for (int i = 0; i < 301; ++i)
        bytes += 1000 + i;
    EXPECT_EQ(shown(editor), std::make_pair(std::int64_t(301), bytes));
    // Stops at "item" so that the check does not depend on the plural ending.
    EXPECT_TRUE(editor.statusText().startsWith(QStringLiteral("In this scan: 301 item")));
    EXPECT_TRUE(editor.statusText().endsWith(QStringLiteral(" · ") + ByteCount::format(bytes)));
    EXPECT_TRUE(editor.confirmButton()->isEnabled());
}

TEST_F(RuleEditorTest, AStaleCountIsDropped) {
    RuleEditor editor(*model, makeRule("", "*.mov"), true);
    editor.flushScheduledCount(); // the count for *.mov is under way
    editor.patternField()->setText(QStringLiteral("*.rec"));
    emit editor.patternField()->textEdited(QStringLiteral("*.rec"));
    model->waitForBackgroundWork(); // the *.mov count arrives, for a rule that is gone
    EXPECT_FALSE(editor.preview());
    // A count that is only scheduled already reads as counting; the flush below starts it without
    // waiting for the delay.
    EXPECT_TRUE(editor.isCounting());
    editor.flushScheduledCount();
    ASSERT_TRUE(waitForResult(editor));
    EXPECT_EQ(editor.preview()->count, 301);
}

TEST_F(RuleEditorTest, CountsAgainForANewScanAndSaysSoWithoutOne) {
    RuleEditor editor(*model, makeRule("", "*.mov", CleanupRule::Target::any, false), false);
    editor.flushScheduledCount();
    ASSERT_TRUE(waitForResult(editor));
    // Switched off, it still counts what it would find.
    EXPECT_EQ(shown(editor), std::make_pair(std::int64_t(1), 5 * MB));

    fixtures::TreeBuilder b("/data/films", "films");
    b.file(b.root(), "a.mov", 10);
    b.file(b.root(), "b.mov", 20);
    openTree(b.finish());
    // A new scan only schedules the count, so the result for the old tree must not be read before
    // the flush. The new tree holds 10 + 20 = 30 bytes in two files.
    EXPECT_TRUE(editor.isCountScheduled());
    editor.flushScheduledCount();
    ASSERT_TRUE(waitForResult(editor));
    EXPECT_EQ(shown(editor), std::make_pair(std::int64_t(2), std::int64_t(30)));

    model->goHome();
    EXPECT_EQ(editor.statusText(), QStringLiteral("Open a scan to see what this rule finds."));
    EXPECT_FALSE(editor.isCountScheduled());
}

TEST_F(RuleEditorTest, CountsAgainAfterTheTrashAndUndo) {
    makeTrashModel();
    openTree(cleanupTree());
    RuleEditor editor(*model, makeRule("", "*.mov"), true);
    editor.flushScheduledCount();
    ASSERT_TRUE(waitForResult(editor));
    EXPECT_EQ(editor.preview()->count, 1);
    model->addToCollector(node("film.mov"), false);
    model->trashCollected();
    // Trashing finishes in the background, and the new count is scheduled by the time this
    // returns.
    model->waitForBackgroundWork();
    EXPECT_TRUE(editor.isCountScheduled());
    editor.flushScheduledCount();
    ASSERT_TRUE(waitForResult(editor));
    // Finding nothing is a result too: the preview exists and holds 0, unlike the empty preview of
    // a count still to come.
    EXPECT_EQ(editor.preview()->count, 0);
    EXPECT_TRUE(editor.statusText().startsWith(QStringLiteral("In this scan: 0 item")));

    model->undoLastTrash();
    model->waitForBackgroundWork();
    EXPECT_TRUE(editor.isCountScheduled());
    editor.flushScheduledCount();
    ASSERT_TRUE(waitForResult(editor));
    EXPECT_EQ(editor.preview()->count, 1);
}

TEST_F(RuleEditorTest, ConfirmSavesTheWholeRuleNamedAfterItsPatterns) {
    // This rule was never stored in the model, yet confirming leaves it there as the only one,
    // with its id, its pattern as typed and its switch still off. Only the blank name is replaced.
    CleanupRule disabled = makeRule(" ", "*.mov;*.mp4", CleanupRule::Target::files, false);
    RuleEditor editor(*model, disabled, false);
    editor.confirmButton()->click();
    ASSERT_EQ(model->cleanupRules().size(), 1u);
    const CleanupRule& saved = model->cleanupRules().front();
    EXPECT_EQ(saved.id, disabled.id);
    EXPECT_EQ(saved.name, "*.mov, *.mp4");
    EXPECT_EQ(saved.pattern, "*.mov;*.mp4");
    EXPECT_FALSE(saved.isEnabled);
    EXPECT_EQ(editor.result(), QDialog::Accepted);

    // A pattern with a slash keeps the confirm button disabled, so such a rule cannot be saved by
    // clicking it.
    RuleEditor invalid(*model, makeRule("x", "a/b"), true);
    EXPECT_FALSE(invalid.confirmButton()->isEnabled());
    EXPECT_EQ(invalid.statusText(), QStringLiteral("A pattern matches names only; leave out / and \\."));
}

} // namespace
} // namespace tarvenik::testing
