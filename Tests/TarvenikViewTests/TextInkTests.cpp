// Every one-line text of the screens drawn whole: names holding an underscore and the tails of
// g, j, p, q and y (which ink below the descent of DejaVu Sans, Noto Sans and Cantarell) keep
// their lowest ink inside what they are drawn in, at the default font and at larger ones.
#include "CleanupScreenFixture.h"
#include "FontScale.h"
#include "ResultsFixture.h"

#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/Cleanup/ItemRow.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/DeleteListChip.h"
#include "Tarvenik/Views/FolderGuide/FolderGuideBar.h"
#include "Tarvenik/Views/FolderGuide/FolderGuideCard.h"
#include "Tarvenik/Views/Home/CleanupHistoryList.h"
#include "Tarvenik/Views/Home/DiskCard.h"
#include "Tarvenik/Views/Home/FolderCard.h"
#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Scanning/ScanningView.h"

#include "TarvenikCore/CleanupHistory.h"

#include <QLabel>
#include <QTest>

namespace tarvenik::testing {
namespace {

const QString probe = QStringLiteral("_gjpqy");

// /data/my_project_files_gjpqy: node_modules (left_pad_gjpqy.js), __pycache__ (plot_modes.pyc),
// typing_gjpqy.txt.
std::shared_ptr<FileTree> underscoreTree() {
    fixtures::TreeBuilder b("/data/my_project_files_gjpqy", "my_project_files_gjpqy");
    b.file(b.folder(b.root(), "node_modules"), "left_pad_gjpqy.js", 3 * MB);
    b.file(b.folder(b.root(), "__pycache__"), "plot_modes_gjpqy.pyc", 2 * MB);
    b.file(b.root(), "typing_gjpqy.txt", 1 * MB);
    return b.finish();
}

struct Element {
    std::string what;
    QWidget* widget;
    QString shows = probe; // a text it must draw
};

class TextInk : public CleanupScreenTest {
protected:
    TextInk() {
        platform.settings->setValue(SettingsKey::coachMarksDone, true);
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        CleanupHistory history;
        history.records.emplace_back(Uuid::random(), 700'000'000.0, 5'000'000, 2,
                                     std::vector<std::string>{"node_modules", "__pycache__"});
        EXPECT_FALSE(history.save(platform.folders.programFolder()));
        platform.volumes->volumes = std::vector<VolumeValues>{
            volumeValues("/media/me/backup_gjpqy", "backup_gjpqy", 2'000'000'000'000, 1'000'000'000'000)};
    }

    // The ink findings of each element, and whether it drew a text holding the probe at all.
    static std::string cutInk(const std::vector<Element>& elements) {
        std::string all;
        for (const Element& element : elements) {
            textfit::Recording recording;
            (void)element.widget->grab();
            bool drawn = false;
            for (const textfit::DrawnText& text : recording.texts())
                drawn = drawn || text.full.contains(element.shows);
            for (const QLabel* label : element.widget->findChildren<QLabel*>())
                drawn =
                    drawn || (label->isVisibleTo(element.widget) && label->text().contains(element.shows));
            if (!drawn)
                all += "\n  " + element.what + ": no text holding \"" + element.shows.toStdString() +
                       "\" was drawn";
            for (const textfit::Finding& finding : textfit::check(*element.widget, recording.texts()))
                if (finding.kind == textfit::Finding::Kind::inkCut)
                    all += "\n  " + element.what + ": " + finding.describe().toStdString();
        }
        return all;
    }

    // Every screen that shows a name in one line, with its names holding the probe.
    std::string everyElement() {
        std::vector<Element> elements;

        // Results: the Delete List chip, the folder guide card, the list rows, the breadcrumb.
        ResultsHost results(*model);
        FileNode* modules = node("node_modules");
        model->addToCollector(node("node_modules/left_pad_gjpqy.js"), false);
        model->setSelected(modules);
        QApplication::processEvents();
        auto* bar = results.view->findChild<DeleteListBar*>();
        auto* guide = results.view->findChild<FolderGuideBar*>();
        if (!bar || bar->chips().isEmpty() || !guide || !guide->card())
            return "\n  the results screen shows no chip or no guide card";
        elements.push_back({"Delete List chip", bar->chips().front()});
        elements.push_back({"folder guide card", guide->card(), QStringLiteral("node_modules")});
        elements.push_back({"results screen", &results.window});

        // The cleanup sheet: a rule's category (its title is the rule's name) opened to its rows.
        CleanupView sheet(*model);
        sheet.show();
        QApplication::processEvents();
        CategoryCard* card = nullptr;
        for (CategoryCard* c : sheet.cards())
            if (c->titleLabel()->text().contains(probe))
                card = c;
        if (!card)
            return "\n  the cleanup sheet shows no category named with the probe";
        QWidget* header = card->header();
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 4, header->height() / 2));
        QApplication::processEvents();
        if (!card->isExpanded() || card->rows().empty())
            return "\n  the rule's category did not open";
        elements.push_back({"cleanup category", card});
        elements.push_back({"cleanup sheet", &sheet});

        // Home: a saved folder's card, a disk's card, the history popover's rows.
        FolderCard folder(*model, SavedFolder{"/data/my_project_files_gjpqy", "my_project_files_gjpqy", false,
                                              std::nullopt, std::nullopt});
        folder.resize(360, folder.sizeHint().height());
        folder.show();
        elements.push_back({"saved folder card", &folder});
        model->refreshVolumes();
        if (model->volumes().empty())
            return "\n  no disk";
        DiskCard disk(*model, model->volumes()[0]);
        disk.resize(320, disk.sizeHint().height());
        disk.show();
        elements.push_back({"disk card", &disk});
        CleanupHistoryList history(*model);
        history.show();
        elements.push_back({"history popover", &history, QStringLiteral("node_modules")});

        // The progress screen's current path.
        ScanningView scanning(*model);
        ScanProgress progress;
        progress.filesScanned = 12;
        progress.currentPath = "/data/my_project_files_gjpqy/__pycache__/plot_modes_gjpqy.pyc";
        scanning.present(ScanTarget{"/data", "data_gjpqy", 100'000'000, true}, progress);
        scanning.resize(1000, 700);
        scanning.show();
        QApplication::processEvents();
        elements.push_back({"progress screen", &scanning});

        return cutInk(elements);
    }
};

TEST_F(TextInk, EveryOneLineTextKeepsItsLowestInkInside) {
    makeTrashModel();
    openTree(underscoreTree());
    addRule(makeRule("my_rule_gjpqy", "*_gjpqy*"));
    EXPECT_EQ(everyElement(), "") << "at the default font";
    // At a desktop's larger fonts (set in points, as a desktop does) and a scaled one.
    for (const int pixels : {17, 18}) {
        DesktopFont font(pixels);
        EXPECT_EQ(everyElement(), "") << "at " << pixels << " px";
    }
    FontScale scaled(1.5);
    EXPECT_EQ(everyElement(), "") << "at 1.5 times the font";
}

// The cleanup sheet's summary beside its buttons, or on a line of its own when a large font
// leaves the row no room: with two picks it reads whole, its unit included.
TEST_F(TextInk, TheCleanupSummaryReadsWholeAtALargeFont) {
    makeTrashModel();
    openTree(cleanupTree());
    for (const double factor : {1.0, 1.5, 1.8}) {
        FontScale scaled(factor);
        CleanupView sheet(*model);
        sheet.show();
        QApplication::processEvents();
        CategoryCard* modules = nullptr;
        for (CategoryCard* c : sheet.cards())
            if (c->id() == "builtin.nodeModules")
                modules = c;
        ASSERT_TRUE(modules);
        QTest::mouseClick(modules->checkBox(), Qt::LeftButton);
        // The new text asks for a layout, which may move the summary, which asks for another.
        settle(20);
        const QLabel* summary = sheet.summaryLabel();
        ASSERT_TRUE(summary->text().startsWith(QStringLiteral("Selected: 2 items")))
            << summary->text().toStdString();
        for (const textfit::Finding& finding : textfit::check(sheet))
            if (finding.shown == summary->text())
                ADD_FAILURE() << "at " << factor << " times the font: " << finding.describe().toStdString();
        EXPECT_GE(summary->width(), summary->sizeHint().width()) << factor;
    }
}

} // namespace
} // namespace tarvenik::testing
