// At the application fonts desktops set (17 and 18 px, set in points as a desktop does): the home
// screen's cards keep enough of every name and path to tell them apart at every window width,
// the settings window's switches stay whole at every width, and the capacity ring's figure stays
// inside its hole.
#include "AppModelTests.h"
#include "FontScale.h"

#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Views/Home/CapacityRing.h"
#include "Tarvenik/Views/Home/FolderCard.h"
#include "Tarvenik/Views/Home/HomeView.h"
#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/MenuBar/GeneralSettingsView.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"

#include "TarvenikCore/ScanCache.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QImage>
#include <QTest>

#include <cmath>

namespace tarvenik::testing {
namespace {

constexpr int desktopFonts[] = {17, 18};

std::string describe(const std::vector<textfit::Finding>& findings) {
    std::string all;
    for (const textfit::Finding& finding : findings)
        all += "\n  " + finding.describe().toStdString();
    return all;
}

class DesktopFonts : public ModelTest {
protected:
    // Two disks, three saved folders (Projects scanned twice with a change, Pictures never, one
    // whose disk is gone).
    void furnish() {
        const std::string projects = platform.folders.home + "/Projects";
        const std::string pictures = platform.folders.home + "/Pictures";
        fixtures::makeDirs(projects);
        fixtures::makeDirs(pictures);
        storeOneFileScan(projects, false, 1.7e9, 41'000'000'000);
        ScanCache::rotateToPrevious(projects);
        storeOneFileScan(projects, false, 1.7e9 + 86400, 38'400'000'000);
        platform.volumes->volumes =
            std::vector<VolumeValues>{volumeValues("/", "System", 512'000'000'000, 143'000'000'000),
                                      volumeValues("/media/me/Backup Photos 2024", "Backup Photos 2024",
                                                   2'000'000'000'000, 1'240'000'000'000)};
        platform.settings->setValue(QStringLiteral("SavedFolders"),
                                    QStringList{QString::fromStdString(projects),
                                                QString::fromStdString(pictures),
                                                QStringLiteral("/media/me/Old Disk/Archive 2019")});
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        makeModel();
    }
};

// Every width from the smallest window to 1600 px, at 720 px high (the reported size included):
// no name or path cut to fewer than four characters, no text cut or running out of its box.
TEST_F(DesktopFonts, HomeCardsKeepEveryNameAndPathAtEveryWidth) {
    furnish();
    for (const int pixels : desktopFonts) {
        const DesktopFont font(pixels);
        ASSERT_EQ(QFontInfo(QApplication::font()).pixelSize(), pixels);
        AppCommands commands(*model, {});
        MainWindow window(*model, &commands);
        window.resize(1100, 720);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QList<FolderCard*> cards = window.findChildren<FolderCard*>();
        ASSERT_EQ(cards.size(), 3);
        for (int width = window.minimumWidth(); width <= 1600; width += 20) {
            window.resize(width, 720);
            settle(10);
            const std::string where = std::to_string(pixels) + " px, " + std::to_string(width) + " wide";
            for (const FolderCard* card : cards)
                for (const ElidedLabel* label : card->findChildren<ElidedLabel*>()) {
                    if (label->text().isEmpty())
                        continue;
                    EXPECT_GE(textfit::keptCharacters(label->shownText(), label->text()),
                              std::min(4, textfit::characterCount(label->text())))
                        << where << ": \"" << label->shownText().toStdString() << "\" for \""
                        << label->text().toStdString() << "\"";
                }
            const std::vector<textfit::Finding> found = textfit::check(window);
            EXPECT_TRUE(found.empty()) << where << describe(found);
        }
    }
}

// The general tab from the window's least width to 1600 px: every switch's text whole (wrapped,
// never cut), the notes too, the window as tall as they are.
TEST_F(DesktopFonts, SettingsSwitchesStayWholeAtEveryWidth) {
    makeModel();
    for (const int pixels : desktopFonts) {
        const DesktopFont font(pixels);
        SettingsWindow window(*model);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QList<QCheckBox*> switches = window.view()->general()->findChildren<QCheckBox*>();
        ASSERT_EQ(switches.size(), 3);
        for (int width = window.minimumWidth(); width <= 1600; width += 40) {
            window.resize(width, window.height());
            settle(10);
            const std::string where = std::to_string(pixels) + " px, " + std::to_string(width) + " wide";
            EXPECT_GE(window.width(), width) << where;
            const std::vector<textfit::Finding> found = textfit::check(window);
            EXPECT_TRUE(found.empty()) << where << describe(found);
            for (const QCheckBox* box : switches)
                EXPECT_LE(box->geometry().bottom(), window.view()->general()->height()) << where;
        }
    }
}

// The figure's pixels lie inside the ring's hole, never over the stroke, at 18 px (the ring
// keeps its size; the figure's type gets smaller), for a short figure and the longest one.
TEST_F(DesktopFonts, CapacityRingFigureStaysInsideTheHole) {
    const DesktopFont font(18);
    const QColor text(0, 200, 0);
    for (const double fraction : {0.25, 0.95, 1.0}) {
        CapacityRing ring(fraction);
        QPalette palette = ring.palette();
        palette.setColor(QPalette::WindowText, text);
        ring.setPalette(palette);
        QImage image(ring.size() * 4, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(4);
        image.fill(Qt::white);
        ring.render(&image);
        const QPointF centre = QRectF(ring.rect()).center();
        const double hole = std::min(ring.width(), ring.height()) / 2.0 - CapacityRing::lineWidth;
        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (!(c.green() > 120 && c.red() < 100 && c.blue() < 100))
                    continue;
                const double reach = std::hypot((x + 0.5) / 4 - centre.x(), (y + 0.5) / 4 - centre.y());
                EXPECT_LE(reach, hole + 0.25)
                    << CapacityRing::percentText(fraction).toStdString() << ": figure pixel at " << x / 4.0
                    << "," << y / 4.0 << " over the stroke";
                ++inside;
            }
        EXPECT_GT(inside, 40) << "the figure " << CapacityRing::percentText(fraction).toStdString()
                              << " is drawn";
    }
}

} // namespace
} // namespace tarvenik::testing
