// The tray panel: its rows, the nearly-full rule and the refresh on every opening.
#include "AppModelTests.h"
#include "Tarvenik/Views/Home/CapacityBar.h"
#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/PlainToolTip.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/MenuBar/MenuBarLabel.h"
#include "Tarvenik/Views/MenuBar/MenuBarPanel.h"
#include "TarvenikCore/CleanupHistory.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QToolButton>

namespace tarvenik::testing {
namespace {

// Usage is the share of the total that is not available, held at 0 when more is available than the
// total. The nearly-full rule is a strict "more than 90 %", so the rows on either side of the
// limit, 100 and 99 bytes of 1000, pin the comparison.
TEST(MenuBarPanel, UsedShareAndTheNearlyFullRule) {
    const struct {
        std::int64_t total, available;
        double used;
        bool red;
    } cases[] = {
        {0, 0, 0, false},        // no total: empty bar, not red
        {-5, 10, 0, false},      // a negative total counts as none
        {1000, 100, 0.9, false}, // exactly 90 % used is not red
        {1000, 99, 0.901, true}, // one byte more is
        {1000, 2000, 0, false},  // more available than total: empty bar
        {1, 0, 1, true},         // a one-byte volume, full
    };
    for (const auto& c : cases) {
        VolumeInfo v;
        v.total = c.total;
        v.available = c.available;
        // Free and available get the same number, so the expected values hold whichever of the two
        // is read.
        v.free = c.available;
        // Shares such as 0.9 have no exact binary form, hence the tolerance; the red flag is
        // compared exactly.
        EXPECT_NEAR(MenuBarPanel::usedFraction(v), c.used, 1e-9) << c.total << " " << c.available;
        EXPECT_EQ(MenuBarPanel::isNearlyFull(v), c.red) << c.total << " " << c.available;
    }
}

TEST(MenuBarLabel, TheFreeSpaceOnlyOnceRead) {
    EXPECT_TRUE(MenuBarLabel::text(std::nullopt).isEmpty());
    // Units are powers of ten: 1,500,000,000 bytes read 1.5 GB, where steps of 1024 would give
    // about 1.4.
    EXPECT_EQ(MenuBarLabel::text(1'500'000'000), QStringLiteral("1.5 GB"));
    EXPECT_FALSE(MenuBarLabel::icon().isNull());
}

// The pixmap depends on the size alone, so one drawing has to serve all four panels. No single
// grey could: on the 236 panel a counted pixel must be darker than 126, on the 40 panel lighter
// than 150. The icon needs enough dark and enough light pixels at once.
TEST(MenuBarLabel, TheTrayIconReadsOnLightAndDarkPanels) {
    // Whatever the program's own palette says: the panel's colour is not known to it.
    for (const QColor& panel :
         {QColor(Qt::white), QColor(236, 236, 236), QColor(Qt::black), QColor(40, 40, 44)}) {
        for (int size : {16, 22, 32}) {
            QImage shown(size, size, QImage::Format_ARGB32);
            shown.fill(panel);
            {
                // The inner block ends the painter before the image's pixels are read.
                QPainter painter(&shown);
                painter.drawPixmap(0, 0, MenuBarLabel::iconPixmap(size));
            }
            int distinct = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (std::abs(qGray(shown.pixel(x, y)) - qGray(panel.rgb())) > 110)
                        ++distinct;
            // At least an eighth of the square must stand out: 32 pixels at size 16, 60 at 22
            // (60.5 cut down), 128 at 32.
            EXPECT_GE(distinct, size * size / 8) << panel.name().toStdString() << " at " << size;
        }
    }
}

class MenuBarPanelTest : public ModelTest {
protected:
    // Gathers the plain labels first and the elided names after them, so the list does not follow
    // the order on screen. An elided label gives its whole text here, even when it shows a cut
    // one.
    QStringList texts(const QWidget& panel) {
        QStringList all;
        for (const QLabel* label : panel.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                all << label->text();
        for (const ElidedLabel* label : panel.findChildren<ElidedLabel*>())
            all << label->text();
        return all;
    }
};

TEST_F(MenuBarPanelTest, RowsPerVolumeAndTheHistoryLineOnlyWithCleanups) {
    // "System" is 50 % used and stays plain; "Backup" is 95 % used, past the 90 % limit, and turns
    // red.
    platform.volumes->volumes = std::vector<VolumeValues>{volumeValues("/", "System", 1000, 500),
                                                          volumeValues("/media/b", "Backup", 1000, 50)};
    makeModel();
    MenuBarPanel panel(*model);
    // The panel is never shown in this test, so its rows must already exist once it is
    // constructed.
    const QStringList shown = texts(panel);
    EXPECT_TRUE(shown.contains(QStringLiteral("System")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Backup")));
    EXPECT_EQ(panel.findChildren<CapacityBar*>().size(), 2);
    // A row counts only when both its text and its colour are right; a plain row painted red would
    // leave plainRows at 0.
    int redRows = 0, plainRows = 0;
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        const bool red = label->palette().color(QPalette::WindowText) == QColor(0xFF, 0x3B, 0x30);
        if (label->text() == QStringLiteral("50 bytes available"))
            redRows += red ? 1 : 0;
        if (label->text() == QStringLiteral("500 bytes available"))
            plainRows += red ? 0 : 1;
    }
    EXPECT_EQ(redRows, 1);
    EXPECT_EQ(plainRows, 1);
    // Joined into one string because the phrase may be just a part of a label, and a list's
    // contains() matches whole entries only.
    EXPECT_FALSE(shown.join(QLatin1Char('\n')).contains(QStringLiteral("Cleaned up so far")));
    EXPECT_EQ(panel.width(), 300);
}

TEST_F(MenuBarPanelTest, EveryOpeningRefreshesTheVolumesAndTheStartupSpace) {
    platform.volumes->volumes = std::vector<VolumeValues>{volumeValues("/", "System", 1000, 500)};
    // The capacity says 400 where the list says 500, so the last check can tell which of the two
    // the startup space came from.
    platform.volumes->capacities["/"] = VolumeCapacity{1000, 400, 400};
    makeModel();
    MenuBarPanel panel(*model);
    // The second round catches a refresh that happens only the first time. The counters are read
    // just before show(), which leaves out the calls made while the model and panel were built.
    for (int opening = 1; opening <= 2; ++opening) {
        const int lists = platform.volumes->listCalls;
        const int capacities = platform.volumes->capacityCalls;
        panel.show();
        // No events are processed after show(), so the refresh has to happen within the call
        // itself.
        EXPECT_EQ(platform.volumes->listCalls, lists + 1);
        EXPECT_GT(platform.volumes->capacityCalls, capacities);
        // show() on a visible widget does nothing, so without hiding it the next round would not
        // be an opening.
        panel.hide();
    }
    EXPECT_EQ(model->startupAvailable(), 400);
}

TEST_F(MenuBarPanelTest, ButtonsAskTheShell) {
    makeModel();
    MenuBarPanel panel(*model);
    int opened = 0, settings = 0, quit = 0;
    panel.setOpenWindow([&] { ++opened; });
    panel.setOpenSettings([&] { ++settings; });
    panel.setQuit([&] { ++quit; });
    // Every button is clicked once, so a count of 1 each means no callback is left without a
    // button or wired to two. A disabled button would ignore click() and leave its count at 0.
    for (QAbstractButton* button : panel.findChildren<QAbstractButton*>())
        button->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(quit, 1);
}

// Disks named as desktops name them, a distribution's long name and a 32-character label, with
// a cleanup history, at the font DPI the run sets (ctest runs it at 96, 136, 144 and 192): every
// name whole or cut at its end with the whole name its tooltip, never sliced; every button, the
// free space and the history line whole; the lines as tall as their font needs.
TEST_F(MenuBarPanelTest, LongDiskNamesAreCutAtTheirEndNeverSliced) {
    const QString distribution = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    const QString label = QStringLiteral("Backup Photos and Documents 2024");
    // The first disk is about 72 % used and the second about 95 %, so both the plain and the red
    // row are measured.
    platform.volumes->volumes = std::vector<VolumeValues>{
        volumeValues("/", distribution.toStdString(), 512'000'000'000, 143'000'000'000),
        volumeValues("/media/me/" + label.toStdString(), label.toStdString(), 2'000'000'000'000,
                     95'000'000'000)};
    CleanupHistory history({CleanupRecord(Uuid::random(), 0, 3'400'000'000, 5, {"node_modules"})});
    // save() gives a false value on success. The record has to be in the program folder before the
    // model and panel are made, since nothing tells them of it later.
    ASSERT_FALSE(history.save(platform.folders.programFolder()));
    makeModel();
    MenuBarPanel panel(*model);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const std::string dpi = std::to_string(panel.logicalDpiY()) + " dpi";

    // Findings are collected first, so one failure lists every clipped text at this DPI.
    std::string all;
    for (const textfit::Finding& finding : textfit::check(panel))
        all += "\n  " + finding.describe().toStdString();
    EXPECT_TRUE(all.empty()) << dpi << ":" << all;

    QStringList names;
    for (const ElidedLabel* name : panel.findChildren<ElidedLabel*>()) {
        names << name->text();
        const QString shown = name->shownText();
        if (shown != name->text()) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << dpi << ": " << shown.toStdString();
            // Ending in an ellipsis is not enough: a name cut to almost nothing would pass that
            // too, so a least number of its characters must remain.
            EXPECT_GE(textfit::keptCharacters(shown, name->text()), textfit::leastCharacters) << dpi;
            EXPECT_EQ(name->toolTip(), plainToolTip(name->text())) << dpi << ": the whole name a hover away";
        }
        EXPECT_GE(name->height(), TextStyles::lineHeight(name->font())) << dpi;
    }
    // Also proves that the loop above met exactly the two names, in the order of the volumes.
    EXPECT_EQ(names.join(u'|').toStdString(), (distribution + u'|' + label).toStdString()) << dpi;
    for (const QAbstractButton* button : panel.findChildren<QAbstractButton*>())
        EXPECT_GE(button->width(), button->minimumSizeHint().width())
            << dpi << ": \"" << button->text().toStdString() << "\" squeezed";
    for (const QLabel* line : panel.findChildren<QLabel*>())
        if (!line->text().isEmpty()) {
            // A label narrower than its minimum hint would cut its text, and plain labels have no
            // ellipsis to show it.
            EXPECT_GE(line->width(), line->minimumSizeHint().width())
                << dpi << ": " << line->text().toStdString();
            EXPECT_GE(line->height(), TextStyles::lineHeight(line->font()))
                << dpi << ": " << line->text().toStdString();
        }
}

} // namespace
} // namespace tarvenik::testing
