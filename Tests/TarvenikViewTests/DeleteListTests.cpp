// The Delete List bar, its drops and flash, the trash notice and the confirmation before the
// move to the Trash, down to moving a scanned folder's files into the Trash and back.

#include "ResultsFixture.h"
#include "Tarvenik/Views/Kit/Anim.h"

#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/DeleteListChip.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"
#include "Tarvenik/Views/Kit/NodeDrag.h"
#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/PlainToolTip.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <sys/stat.h>

#include <deque>

namespace tarvenik::testing {
namespace {

using namespace std::chrono_literals;

// Drives the Delete List through a results window and checks that the model and the widgets agree
// after each action. Items enter the model's collector by direct calls or by synthetic drops; the
// bar turns them into chips, a summary and a flash, and its trash button only raises a flag that
// opens the confirmation. Confirming moves the items and records the move, which the notice offers
// to undo. Some trees are built in memory, while one test scans and trashes files on disk. The
// animation switch is shared, so the test that turns it on turns it off again.
bool exists(const std::string& path) {
    struct stat st;
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as
    // existing.
    return ::lstat(path.c_str(), &st) == 0;
}

// A system-shaped tree at "/": /usr is a system area; projects/ holds plain items, one of them
// with a newline in its name.
std::shared_ptr<FileTree> systemTree() {
    fixtures::TreeBuilder b("/", "/");
    // The sizes matter later: usr comes to 100 bytes and notes.txt to 5, which gives the
    // confirmation its total of 105.
    b.file(b.folder(b.folder(b.root(), "usr"), "bin"), "ls", 100);
    FileNode* projects = b.folder(b.folder(b.folder(b.root(), "home"), "alice"), "projects");
    b.file(b.folder(projects, "a"), "f", 10);
    b.file(projects, "notes.txt", 5);
    b.file(projects, "line\nbreak", 7);
    return b.finish();
}

class DeleteListTest : public ResultsTest {
protected:
    // Drags `data` over the bar and drops it; returns whether the drop was accepted. The drop's
    // work runs once the event loop turns.
    static bool drop(DeleteListBar& bar, QMimeData* data) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&bar, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(&bar, &dropped);
        QApplication::processEvents();
        // Both actions were offered, and the bar has to settle on copy: a move would tell the
        // drag's source to remove its own item.
        return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
    }
    // The caller owns the returned object; the drag events only point to it.
    static QMimeData* text(const std::string& bytes) {
        auto* data = new QMimeData;
        data->setText(QString::fromStdString(bytes));
        return data;
    }
    // Names in the collector's own order, copied so that they can be compared after the nodes have
    // left the list.
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (const FileNode* n : model->collector())
            names.emplace_back(n->name());
        return names;
    }
};

TEST_F(DeleteListTest, TextsChipsAndButtons) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    DeleteListBar& bar = *host.view->deleteListBar();
    EXPECT_EQ(bar.summaryText(), q("Empty"));
    EXPECT_TRUE(bar.hintLabel()->isVisible());
    EXPECT_EQ(bar.hintLabel()->text(),
              q("Drag items here from the chart or list, or click the trash button on a row. "
                "Nothing is deleted until you move them to the Trash."));
    EXPECT_FALSE(bar.clearButton()->isVisible());
    EXPECT_FALSE(bar.trashButton()->isVisible());

    m.addToCollector(node("beta"), true);
    EXPECT_EQ(bar.summaryText(), q("1 item · 30 bytes"));
    m.addToCollector(node("apple"), true);
    m.addToCollector(node("zeta"), true);
    EXPECT_EQ(bar.summaryText(), q("3 items · 55 bytes"));
    EXPECT_FALSE(bar.hintLabel()->isVisible());
    EXPECT_TRUE(bar.clearButton()->isVisible());
    EXPECT_EQ(bar.trashButton()->text(), q("Move to Trash"));

    const QList<DeleteListChip*> chips = bar.chips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0]->nameText(), q("beta"));
    EXPECT_EQ(chips[0]->sizeText(), q("30 bytes"));
    EXPECT_EQ(chips[1]->toolTip(), plainToolTip(q("/data/scan/apple")));
    EXPECT_EQ(chips[2]->nameText(), q("zeta"));

    chips[1]->removeButton()->click();
    // The model has dropped apple as soon as click() returns, while the chips are counted only
    // after the event loop has turned. The other two keep their order.
    EXPECT_EQ(listed(), (std::vector<std::string>{"beta", "zeta"}));
    QApplication::processEvents();
    EXPECT_EQ(bar.chips().size(), 2);

    // The button moves nothing itself; it sets isConfirmingTrash in the model, and the dialog
    // appears with it.
    bar.trashButton()->click();
    EXPECT_TRUE(m.isConfirmingTrash());
    ASSERT_TRUE(host.view->trashConfirmation());
    host.view->trashConfirmation()->cancelButton()->click();
    EXPECT_FALSE(m.isConfirmingTrash());
    EXPECT_EQ(listed().size(), 2u); // cancelled: nothing moved

    bar.clearButton()->click();
    EXPECT_TRUE(m.collector().empty());
    EXPECT_TRUE(bar.chips().isEmpty());
    EXPECT_EQ(bar.summaryText(), q("Empty"));
}

// The hint lies in the row that scrolls sideways: narrower than the hint, the row shows it cut
// at its end with "…" inside what it shows, never running out of sight; wide enough, whole.
TEST_F(DeleteListTest, TheHintIsCutAtItsEndToWhatTheRowShows) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    DeleteListBar& bar = *host.view->deleteListBar();
    ElidedLabel& hint = *bar.hintLabel();
    const QString full = hint.text();
    const qreal needed = QFontMetricsF(hint.font()).horizontalAdvance(full);
    auto* row = hint.parentWidget()->parentWidget(); // the scroll area's viewport
    // Count how often each branch below ran, so the test cannot pass with only cut or only whole
    // hints seen.
    int cut = 0, whole = 0;
    // The last width leaves 400 beside the hint for the rest of the window, so the row can show it
    // whole.
    for (const int width : {400, 700, static_cast<int>(needed) + 400}) {
        host.window.resize(width, 800);
        QApplication::processEvents();
        ASSERT_TRUE(hint.isVisible()) << width;
        const QString shown = hint.shownText();
        const qreal shownWidth = QFontMetricsF(hint.font()).horizontalAdvance(shown);
        const QRect inRow(hint.mapTo(row, QPoint(0, 0)), hint.size());
        EXPECT_LE(inRow.left() + shownWidth, row->width() + 0.5) << width;
        if (needed > row->width()) {
            ++cut;
            EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << width;
            // The ellipsis is a single character, so chopping one off must leave an exact
            // beginning of the full hint.
            EXPECT_TRUE(full.startsWith(shown.chopped(1))) << width;
            EXPECT_EQ(hint.toolTip(), plainToolTip(full)) << width;
        } else {
            ++whole;
            EXPECT_EQ(shown, full) << width;
        }
        EXPECT_TRUE(textfit::check(bar).empty()) << width;
    }
    EXPECT_GT(cut, 0);
    EXPECT_GT(whole, 0);
}

TEST_F(DeleteListTest, ChipsShowNamesThatFitWholeAlsoWhileTheyScaleIn) {
    // The names mix narrow and wide letters, accents, Japanese characters and an ampersand, which
    // Qt controls can take for a mnemonic mark. The last one covers the cut case, where its end
    // "gz" must survive.
    const std::vector<const char*> names{"photos",
                                         "docs",
                                         "Holiday 2025.mov",
                                         "a",
                                         "Résumé (final).pdf",
                                         "ffffiiiilllljjjj",
                                         "WWWWMMMM.bin",
                                         "写真と動画",
                                         "notes & ideas.txt",
                                         "an-unusually-long-file-name-that-cannot-fit-in-a-chip.tar.gz"};
    fixtures::TreeBuilder b("/data/scan", "scan");
    for (const char* name : names)
        b.file(b.root(), name, 1000);
    AppModel& m = makeTrashModel();
    openTree(b.finish());
    ResultsHost host(m);
    DeleteListBar& bar = *host.view->deleteListBar();

    std::vector<textfit::DrawnText> drawn;
    textfit::setRecorder([&](const textfit::DrawnText& text) { drawn.push_back(text); });
    for (const char* name : names)
        m.addToCollector(node(name), true);
    // A chip measured before the bar's layout has run shows nothing yet; sanitizer builds get
    // there later than 20 ms.
    ASSERT_TRUE(waitFor([&] {
        const QList<DeleteListChip*> shown = bar.chips();
        return shown.size() == static_cast<qsizetype>(names.size()) &&
               std::all_of(shown.begin(), shown.end(),
                           [](DeleteListChip* chip) { return chip->width() == chip->sizeHint().width(); });
    }));
    const QList<DeleteListChip*> chips = bar.chips();
    ASSERT_EQ(chips.size(), static_cast<qsizetype>(names.size()));
    for (DeleteListChip* chip : chips) {
        SCOPED_TRACE(chip->nameText().toStdString());
        const QFontMetricsF metrics(TextStyles::font(TextStyle::callout));
        const bool fits = metrics.horizontalAdvance(chip->nameText()) <= 160;
        // Drawn as the user sees it, the whole name when it fits the chip's 160 points.
        drawn.clear();
        // grab() paints the chip at once, so drawn, just emptied, then holds only this chip's
        // texts.
        chip->grab();
        auto record = std::find_if(drawn.begin(), drawn.end(),
                                   [&](const textfit::DrawnText& t) { return t.full == chip->nameText(); });
        ASSERT_NE(record, drawn.end()) << "the chip reports the name it draws";
        EXPECT_EQ(record->shown, chip->shownNameText());
        EXPECT_LE(record->shownWidth, record->room + 0.01);
        if (fits) {
            EXPECT_EQ(chip->shownNameText(), chip->nameText());
        } else {
            // A long name is cut in the middle: with an ellipsis inside and the end kept, the
            // file's extension stays readable.
            EXPECT_TRUE(chip->shownNameText().contains(QChar(0x2026)));
            EXPECT_TRUE(chip->shownNameText().endsWith(QStringLiteral("gz")));
            EXPECT_LE(record->room, 160);
        }

        // Scaling in and out never narrows the name: the chip is drawn smaller, not re-laid out.
        const QString whole = chip->shownNameText();
        const int width = chip->width();
        // Progress 0 is the chip at the start of its entry and 1 the chip at full size; at each
        // stage the shown name and the width are compared with their values from before.
        for (double progress : {0.0, 0.2, 0.7, 1.0}) {
            chip->setAppearance(progress);
            QApplication::processEvents();
            chip->grab();
            EXPECT_EQ(chip->shownNameText(), whole) << progress;
            EXPECT_EQ(chip->width(), width) << progress;
        }
    }
    // The recorder refers to the local drawn, so it has to be taken out before that vector goes.
    textfit::setRecorder({});
}

TEST_F(DeleteListTest, TabWalksTheChipsInOrderBringsEachIntoViewAndARemovedOneHandsOnTheFocus) {
    fixtures::TreeBuilder b("/data/scan", "scan");
    for (int i = 0; i < 12; ++i)
        b.file(b.root(), "a-rather-long-file-name-" + std::to_string(i) + ".bin", 1000 + i);
    AppModel& m = makeTrashModel();
    openTree(b.finish());
    ResultsHost host(m);
    for (int i = 0; i < 12; ++i)
        m.addToCollector(node("a-rather-long-file-name-" + std::to_string(i) + ".bin"), true);
    settle(20);
    // Qt gives a widget the keyboard focus only in an active window, so the focus checks below
    // need this first.
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    DeleteListBar& bar = *host.view->deleteListBar();
    const QList<DeleteListChip*> chips = bar.chips();
    ASSERT_EQ(chips.size(), 12);

    // Chip, its remove button, the next chip… then Clear and Move to Trash.
    chips.front()->setFocus(Qt::TabFocusReason);
    // Two Tabs for each chip, one to its remove button and one past it, make 24 for the twelve;
    // the last one leaves the row for Clear.
    for (DeleteListChip* chip : chips) {
        SCOPED_TRACE(chip->nameText().toStdString());
        ASSERT_EQ(QApplication::focusWidget(), chip);
        const QRect seen(chip->mapTo(&bar, QPoint(0, 0)), chip->size());
        EXPECT_TRUE(bar.rect().contains(seen.center())) << "scrolled into view";
        QTest::keyClick(host.handle(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), chip->removeButton());
        QTest::keyClick(host.handle(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), bar.clearButton());
    QTest::keyClick(host.handle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar.trashButton());

    // Space on a remove button takes its item off; the keyboard goes to the next chip.
    chips[3]->removeButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(host.handle(), Qt::Key_Space);
    EXPECT_EQ(m.collector().size(), 11u);
    // chips is the list copied before the removal, so index 4 is still the neighbour of the
    // removed chip 3.
    EXPECT_EQ(QApplication::focusWidget(), chips[4]);
    // Clearing from the keyboard hands it to the screen's list, not on to a button.
    bar.clearButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(host.handle(), Qt::Key_Space);
    EXPECT_TRUE(m.collector().empty());
    EXPECT_EQ(QApplication::focusWidget(), host.view->findChild<SidebarView*>()->content());
}

// More chips than the row shows: each new one ends fully inside the row's viewport, at once
// without animations and once its entry animation ends with them.
TEST_F(DeleteListTest, TheNewestChipScrollsFullyIntoView) {
    fixtures::TreeBuilder b("/data/scan", "scan");
    for (int i = 0; i < 30; ++i)
        b.file(b.root(), "chip-" + std::to_string(i) + "-with-a-longish-name.bin", 1000 + i);
    AppModel& m = makeTrashModel();
    openTree(b.finish());
    // True when the last chip bears this name, has its final width, lies right of the chip before
    // it and is fully in the viewport. The emptiness check guards back(), and a lone chip gives
    // false because it has no predecessor to compare with.
    const auto newestInView = [&](DeleteListBar& bar, const std::string& name) {
        const QList<DeleteListChip*> chips = bar.chips();
        if (chips.isEmpty() || chips.back()->nameText() != QString::fromStdString(name))
            return false;
        QWidget* viewport = bar.findChild<QScrollArea*>()->viewport();
        const QRect seen(chips.back()->mapTo(viewport, QPoint(0, 0)), chips.back()->size());
        // Laid out (a chip not yet laid out sits at the row's start) and wholly seen.
        return chips.back()->width() == chips.back()->sizeHint().width() && chips.size() > 1 &&
               chips.back()->x() > chips[chips.size() - 2]->x() && viewport->rect().contains(seen);
    };
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "with animations" : "without animations");
        Anim::setEnabled(animated);
        // The model is shared between the two rounds, so the list is emptied before the new window
        // is made.
        m.clearCollector();
        ResultsHost host(m);
        DeleteListBar& bar = *host.view->deleteListBar();
        for (int i = 0; i < 30; ++i) {
            const std::string name = "chip-" + std::to_string(i) + "-with-a-longish-name.bin";
            m.addToCollector(node(name), true);
            // The first chip has no predecessor, so newestInView would be false for it. With
            // animations on, items 1 to 26 are added without waiting, and only 27, 28 and 29 are
            // followed to the end of their entry.
            if (i == 0 || (animated && i < 27)) // with animations: the last few, each to its end
                continue;
            if (!animated) { // at once: before the event loop turns
                EXPECT_TRUE(newestInView(bar, name)) << name;
                continue;
            }
            DeleteListChip* chip = bar.chips().back();
            ASSERT_TRUE(waitFor([&] { return chip->appearance() >= 1.0; }, 2000));
            QCoreApplication::processEvents();
            EXPECT_TRUE(newestInView(bar, name)) << name;
        }
    }
    // Anim::setEnabled is a static switch that outlasts this test, so it is turned off for the
    // tests that follow.
    Anim::setEnabled(false);
}

TEST_F(DeleteListTest, DropsResolveExactPathsAgainstTheOpenScan) {
    AppModel& m = makeTrashModel();
    openTree(systemTree());
    ResultsHost host(m);
    DeleteListBar& bar = *host.view->deleteListBar();
    const std::string newline = "/home/alice/projects/line\nbreak";
    struct Case {
        const char* name;
        QMimeData* data;
        std::vector<std::string> listed;
        std::optional<QString> alert;
    };
    // Puts the path under the private type and a different one as text. Had the text been used,
    // notes.txt would not be listed and the alert about usr would come up.
    auto privateType = [](const std::string& bytes) {
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(nodePathMimeType), QByteArray::fromStdString(bytes));
        data->setText(QStringLiteral("/usr")); // the private bytes win over the text
        return data;
    };
    std::vector<Case> cases;
    const QString protectedAlert =
        q("“usr” is a system folder, so Tarvenik won’t delete it. You can change this in "
          "Settings › General › Allow deleting system folders.");
    cases.push_back({"a listed path", privateType("/home/alice/projects/notes.txt"), {"notes.txt"}, {}});
    cases.push_back({"the root", text("/"), {}, {}});
    cases.push_back({"a protected folder", text("/usr"), {}, protectedAlert});
    cases.push_back({"text that is no path", text("hello world"), {}, {}});
    cases.push_back({"a path of no node", text("/home/alice/nothing"), {}, {}});
    // A newline is legal in a file name, so it is not trimmed: this path names notes.txt followed
    // by a newline, which is no node.
    cases.push_back({"a path with a trailing newline", text("/home/alice/projects/notes.txt\n"), {}, {}});
    cases.push_back({"a newline name, private type", privateType(newline), {"line\nbreak"}, {}});
    cases.push_back({"a newline name, plain text", text(newline), {"line\nbreak"}, {}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // List and alert outlive a drop, so both are reset to keep one case from answering for the
        // next.
        m.clearCollector();
        m.setAlertMessage(std::nullopt);
        std::unique_ptr<QMimeData> owned(c.data);
        // All eight cases are accepted, also those that list nothing: taking the drop depends on
        // the kind of data, not on what the path turns out to be.
        EXPECT_TRUE(drop(bar, c.data));
        EXPECT_FALSE(bar.isTargeted());
        EXPECT_EQ(listed(), c.listed);
        EXPECT_EQ(m.alertMessage(), c.alert);
    }

    // A folder takes the place of its listed items, with one flash.
    m.clearCollector();
    m.setAlertMessage(std::nullopt);
    // f and notes.txt both lie under projects. Dropping that folder leaves it as the only entry,
    // and collectorAdds() grows by one, not by one for each item replaced.
    m.addToCollector(node("home/alice/projects/a/f"), true);
    m.addToCollector(node("home/alice/projects/notes.txt"), true);
    const qint64 adds = m.collectorAdds();
    std::unique_ptr<QMimeData> folder(text("/home/alice/projects"));
    EXPECT_TRUE(drop(bar, folder.get()));
    EXPECT_EQ(listed(), std::vector<std::string>{"projects"});
    EXPECT_EQ(m.collectorAdds(), adds + 1);

    // A drag that carries no text is not taken.
    QMimeData urls;
    urls.setUrls({QUrl::fromLocalFile(QStringLiteral("/usr"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &urls, Qt::LeftButton, Qt::NoModifier);
    // Marked as refused beforehand, so isAccepted() could only become true through the bar.
    enter.ignore();
    QApplication::sendEvent(&bar, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(bar.isTargeted());
}

TEST_F(DeleteListTest, EachAdditionFlashesWithItsOwnTimerAndTheFirstShowDoesNot) {
    AppModel& m = openFruit();
    m.addToCollector(node("zeta"), true);
    ResultsHost host(m);
    DeleteListBar& bar = *host.view->deleteListBar();
    EXPECT_FALSE(bar.isFlashing()); // listed before the bar was made

    // Virtual time: each wait is kept with its due time and run when the test gets there.
    struct Wait {
        std::chrono::milliseconds due;
        std::function<void()> done;
    };
    std::chrono::milliseconds now{0};
    std::deque<Wait> waits;
    // From here on the bar hands its waits to the test in place of a timer, and each is stamped
    // with the virtual time at which it falls due.
    bar.setScheduler([&](std::chrono::milliseconds wait, std::function<void()> done) {
        waits.push_back({now + wait, std::move(done)});
    });
    auto advanceTo = [&](std::chrono::milliseconds t) {
        // The clock is set before anything runs, so a wait asked for by a callback counts from the
        // new time. Running from the front is enough, as waits of equal length fall due in the
        // order they were added.
        now = t;
        while (!waits.empty() && waits.front().due <= now) {
            // Taken off the queue before it runs, because done() may add to waits.
            Wait next = std::move(waits.front());
            waits.pop_front();
            next.done();
        }
    };

    m.addToCollector(node("apple"), true);
    EXPECT_TRUE(bar.isFlashing());
    EXPECT_DOUBLE_EQ(bar.flashLevel(), 1.0);
    advanceTo(300ms);
    EXPECT_TRUE(bar.isFlashing());
    m.addToCollector(node("banana"), true);
    ASSERT_EQ(waits.size(), 2u);
    // The first addition came at 0 and the second at 300 ms, each with a wait of 450 ms: due at
    // 450 and 750.
    EXPECT_EQ(waits[0].due, 450ms);
    EXPECT_EQ(waits[1].due, 750ms);
    advanceTo(449ms);
    EXPECT_TRUE(bar.isFlashing());
    advanceTo(450ms); // 0.45 s after the first addition, not restarted by the second
    EXPECT_FALSE(bar.isFlashing());
    EXPECT_DOUBLE_EQ(bar.flashLevel(), 0.0);
    // The second timer runs out with the flash already over and changes nothing.
    advanceTo(750ms);
    EXPECT_FALSE(bar.isFlashing());

    // A refused addition does not flash.
    m.addToCollector(node("apple"), true);
    // apple is already listed. The empty queue shows that no timer was asked for either.
    EXPECT_FALSE(bar.isFlashing());
    EXPECT_TRUE(waits.empty());
}

TEST_F(DeleteListTest, TheRealTimerEndsTheFlash) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    DeleteListBar& bar = *host.view->deleteListBar();
    // No scheduler is set here, so the bar's own timer has to end the flash while waitFor lets the
    // event loop run.
    m.addToCollector(node("apple"), true);
    EXPECT_TRUE(bar.isFlashing());
    EXPECT_TRUE(waitFor([&] { return !bar.isFlashing(); }));
}

TEST_F(DeleteListTest, ConfirmationTexts) {
    EXPECT_EQ(TrashConfirmation::title(), q("Move the items in the Delete List to the Trash?"));
    // Units go by thousands and these totals show no decimals: 1500 bytes is 1.5 KB and reads 2
    // KB, and 2,000,000 bytes reads 2 MB. The last argument adds the paragraph on system folders.
    const QString one = TrashConfirmation::message(1, 1500, false);
    EXPECT_EQ(one, q("1 item totaling 2 KB will be moved to the Trash. You can restore them "
                     "until you empty the Trash."));
    const QString many = TrashConfirmation::message(3, 2'000'000, true);
    EXPECT_EQ(many, q("3 items totaling 2 MB will be moved to the Trash. You can restore "
                      "them until you empty the Trash.\n\n⚠️ This includes system folders. "
                      "The operating system or your apps may stop working."));

    // Through the screen: the list's own count, total and system folders; Cancel is the default.
    AppModel& m = makeTrashModel();
    openTree(systemTree());
    // Without this setting usr would be refused with the alert seen in the drop test.
    platform.settings->setValue(SettingsKey::allowSystemFolderDeletion, true);
    m.addToCollector(node("usr"), true);
    m.addToCollector(node("home/alice/projects/notes.txt"), true);
    ResultsHost host(m);
    // Setting the flag in the model is enough to open the dialog; no button is involved.
    m.setIsConfirmingTrash(true);
    TrashConfirmation* dialog = host.view->trashConfirmation();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->text(), TrashConfirmation::title());
    EXPECT_EQ(dialog->informativeText(), TrashConfirmation::message(2, 105, true));
    EXPECT_EQ(dialog->defaultButton(), dialog->cancelButton());
    EXPECT_EQ(dialog->escapeButton(), dialog->cancelButton());
    EXPECT_EQ(dialog->moveButton()->text(), q("Move to Trash"));
    // In a Qt dialog a focused auto-default button becomes the default one, which would let Enter
    // start the move.
    EXPECT_FALSE(dialog->moveButton()->autoDefault());
    // Escape closes it without moving anything.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(m.isConfirmingTrash());
    EXPECT_EQ(m.collector().size(), 2u);
    EXPECT_FALSE(m.lastTrash());
}

TEST_F(DeleteListTest, ConfirmingMovesTheListToTheTrashAndUndoBringsItBack) {
    // FakeTrash wraps a FreedesktopTrash kept in the platform's data folder, so files really move
    // on disk and the checks can find them there.
    platform.trash =
        std::make_shared<FakeTrash>(std::make_shared<FreedesktopTrash>(platform.folders.data + "/Trash"));
    platform.settings->setValue(SettingsKey::allowSystemFolderDeletion, true); // the test lies below /tmp
    const std::string home = platform.folders.home;
    const std::string disk = home + "/Projects";
    fixtures::writeFile(disk + "/keep.txt", 4096);
    fixtures::writeFile(disk + "/build/out.o", 8192);
    fixtures::writeFile(disk + "/cache.bin", 12288);
    AppModel& m = makeTrashModel();
    scanAndWait(folderTarget(disk));
    ResultsHost host(m);
    DeleteListBar& bar = *host.view->deleteListBar();
    m.addToCollector(node("build"), true);
    m.addToCollector(node("cache.bin"), true);

    bar.trashButton()->click();
    ASSERT_TRUE(host.view->trashConfirmation());
    host.view->trashConfirmation()->moveButton()->click();
    EXPECT_FALSE(m.isConfirmingTrash());
    EXPECT_FALSE(exists(disk + "/build"));
    EXPECT_FALSE(exists(disk + "/cache.bin"));
    // The freedesktop.org trash layout keeps trashed items in a "files" folder, and a folder moves
    // there with its contents.
    EXPECT_TRUE(exists(platform.folders.data + "/Trash/files/build/out.o"));
    EXPECT_TRUE(exists(disk + "/keep.txt"));
    EXPECT_TRUE(m.collector().empty());
    EXPECT_EQ(bar.summaryText(), q("Empty"));

    TrashNotice& notice = *host.view->trashNotice();
    EXPECT_TRUE(notice.isVisible());
    ASSERT_TRUE(m.lastTrash());
    // The amount is read from the record of the move, not written out, so the text is checked
    // against whatever the move recorded.
    EXPECT_EQ(notice.messageText(),
              q("Moved 2 items (") + ByteCount::format(m.lastTrash()->record.bytes) + q(") to the Trash."));
    EXPECT_EQ(notice.undoButton()->toolTip(), q("Put Back Trashed Items (Ctrl+Shift+Z)"));
    // The tool tip names the keys, but the button binds none itself; in Qt the same shortcut set
    // twice in one window becomes ambiguous and triggers neither.
    EXPECT_TRUE(notice.undoButton()->shortcut().isEmpty());

    notice.undoButton()->click();
    EXPECT_TRUE(exists(disk + "/build/out.o"));
    EXPECT_TRUE(exists(disk + "/cache.bin"));
    EXPECT_FALSE(exists(platform.folders.data + "/Trash/files/build"));
    EXPECT_FALSE(notice.isVisible());
    // The item is back in the open scan's tree too, not only on disk.
    EXPECT_TRUE(node("build"));
}

TEST_F(DeleteListTest, DismissHidesTheNoticeAndItComesBackOnlyWithANewMove) {
    AppModel& m = openFruit();
    ResultsHost host(m);
    m.addToCollector(node("apple"), true);
    m.trashCollected();
    TrashNotice& notice = *host.view->trashNotice();
    ASSERT_TRUE(notice.isVisible());
    notice.dismissButton()->click();
    EXPECT_FALSE(m.showTrashNotice());
    EXPECT_FALSE(notice.isVisible());
    EXPECT_TRUE(m.lastTrash()); // the menu can still undo
    EXPECT_EQ(notice.dismissButton()->toolTip(), q("Dismiss"));
    // lastTrash() has survived the dismissal, so raising the flag is enough to show the notice
    // again.
    m.setShowTrashNotice(true);
    EXPECT_TRUE(notice.isVisible());
}

} // namespace
} // namespace tarvenik::testing
