// The home screen from the keyboard and a screen reader: the Tab chain in reading order with
// a ring on every stop in both palettes, Space and Return pressing the focused button, names
// for every control and for the cards, and relative dates that keep up while it stays open.
#include "AppModelTests.h"
#include "KeyboardChain.h"

#include "Tarvenik/Views/Home/AddFolderCard.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/DiskCard.h"
#include "Tarvenik/Views/Home/FolderCard.h"
#include "Tarvenik/Views/Home/GettingStartedCard.h"
#include "Tarvenik/Views/Home/HomeView.h"
#include "Tarvenik/Views/MenuBar/MenuBarPanel.h"

#include "TarvenikCore/CleanupHistory.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvenik::testing {
namespace {

class HomeKeys : public ModelTest {
protected:
    static VolumeValues disk(const std::string& path, const std::string& name) {
        return volumeValues(path, name, 1'000'000'000, 400'000'000);
    }
    static void storeScan(const std::string& path, bool isVolume, double date = 1.7e9) {
        storeOneFileScan(path, isVolume, date, 5'000'000);
    }
    // The first run: unscanned disks and folders under the getting-started card; or a later
    // one with scans and a cleanup history.
    void makeState(bool firstRun) {
        const std::string a = dir / "Alpha", b = dir / "Beta", stick = dir / "stick";
        fixtures::makeDirs(a);
        fixtures::makeDirs(b);
        fixtures::makeDirs(stick);
        if (!firstRun) {
            storeScan(stick, true);
            storeScan(a, false);
            CleanupHistory history;
            history.records.emplace_back(Uuid::random(), 1.7e9, 1'000'000, 5, std::vector<std::string>{"x"});
            ASSERT_FALSE(history.save(platform.folders.programFolder()));
        }
        platform.volumes->volumes = std::vector<VolumeValues>{disk("/", "System"), disk(stick, "Stick")};
        makeModel();
        model->addSavedFolders(
            {QUrl::fromLocalFile(QString::fromStdString(a)), QUrl::fromLocalFile(QString::fromStdString(b))});
    }
    // The view in a shown, active window of a size where every section is on screen.
    void show(HomeView*& view, QWidget& host, const QPalette& palette = QPalette()) {
        host.setPalette(palette);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new HomeView(*model, &host);
        layout->addWidget(view);
        host.resize(1000, 1400);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        settle(20);
    }
    // The enabled controls the screen shows, in reading order: by rows from top to bottom,
    // leading to trailing within a row.
    static QList<QWidget*> shownControls(QWidget& root) {
        QList<QWidget*> controls;
        for (QWidget* w : root.findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                controls << w;
        return readingOrder(controls, root);
    }
    static std::string names(const QList<QWidget*>& widgets) {
        QStringList all;
        for (QWidget* w : widgets) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            all << QStringLiteral("%1 '%2'").arg(QString::fromLatin1(w->metaObject()->className()),
                                                 button && !button->text().isEmpty() ? button->text()
                                                                                     : w->accessibleName());
        }
        return all.join(QStringLiteral(" | ")).toStdString();
    }
    static QPalette darkPalette() {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(30, 30, 32));
        dark.setColor(QPalette::Base, QColor(40, 40, 42));
        dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
        dark.setColor(QPalette::Text, QColor(235, 235, 235));
        dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
        dark.setColor(QPalette::Button, QColor(50, 50, 52));
        dark.setColor(QPalette::Highlight, QColor(10, 132, 255));
        return dark;
    }
};

TEST_F(HomeKeys, TabVisitsEveryControlInReadingOrderAndSpaceAndReturnPressIt) {
    for (bool firstRun : {true, false}) {
        SCOPED_TRACE(firstRun ? "first run" : "with scans");
        makeState(firstRun);
        QWidget host;
        HomeView* view = nullptr;
        show(view, host);
        const QList<QWidget*> expected = shownControls(*view);
        ASSERT_GE(expected.size(), firstRun ? 7 : 9);
        const QList<QWidget*> chain = tabWalk(expected.front());
        EXPECT_EQ(names(chain), names(expected));
        for (QWidget* stop : chain) {
            EXPECT_TRUE(stop->isVisible()) << "an invisible stop";
            EXPECT_TRUE(view->isAncestorOf(stop));
        }
        EXPECT_EQ(firstRun, view->gettingStartedCard() && view->gettingStartedCard()->isVisible());

        // Space, Return and keypad Enter press the focused button (its action is taken off: only the press
        // counts).
        for (QWidget* stop : chain) {
            auto* button = qobject_cast<QAbstractButton*>(stop);
            ASSERT_TRUE(button) << stop->metaObject()->className();
            QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
            EXPECT_EQ(clicked.count(), 1) << names({button});
            QTest::keyClick(button, Qt::Key_Return);
            EXPECT_EQ(clicked.count(), 2) << names({button});
            QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_EQ(clicked.count(), 3) << names({button}) << " (keypad Enter)";
        }
    }
}

// A card that goes while one of its buttons has the keyboard hands it to the next card of its
// group, the last folder card to "Add Folder…"; a disk card with nothing after it in its row
// hands it to the one before, unless all that one has is a button that starts a scan: then to
// the screen itself. Never to nothing, never to a Scan.
TEST_F(HomeKeys, ARemovedCardHandsTheKeyboardToTheNextOfItsGroup) {
    makeState(false);
    HomeView* view = nullptr;
    QWidget host;
    show(view, host);
    ASSERT_EQ(view->folderCards().size(), 2);
    const SavedFolder first = view->folderCards()[0]->folder();
    FolderCard* second = view->folderCards()[1];
    FolderCard* scanned = view->folderCards()[0];
    ASSERT_TRUE(scanned->viewButton()->isVisible());
    scanned->viewButton()->setFocus(Qt::TabFocusReason);
    model->removeSavedFolder(first);
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(second->isAncestorOf(focus)) << focus->metaObject()->className();
    EXPECT_NE(focus, second->scanButton());

    ASSERT_TRUE(second->scanButton()->isVisible());
    second->scanButton()->setFocus(Qt::TabFocusReason);
    model->removeSavedFolder(second->folder());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), view->addFolderCard());

    // The last disk card goes: the one before it in its row shows only its Scan (the system
    // disk has no stored scan), so the screen.
    ASSERT_EQ(view->diskCards().size(), 2);
    DiskCard* system = view->diskCards()[0];
    ASSERT_TRUE(system->scanButton()->isVisible());
    QWidget* stop = view->diskCards()[1]->viewButton();
    ASSERT_TRUE(stop && stop->isVisible());
    stop->setFocus(Qt::TabFocusReason);
    platform.volumes->volumes = std::vector<VolumeValues>{disk("/", "System")};
    model->refreshVolumes();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), view);
}

TEST_F(HomeKeys, EveryStopShowsAFocusRingInBothPalettes) {
    makeState(false);
    for (const QPalette& palette : {QPalette(), darkPalette()}) {
        QWidget host;
        HomeView* view = nullptr;
        show(view, host, palette);
        QWidget* other = new QWidget(&host); // takes the focus away without a ring of its own
        other->setFocusPolicy(Qt::StrongFocus);
        other->show();
        for (QWidget* stop : shownControls(*view)) {
            other->setFocus();
            const QImage plain = stop->grab().toImage();
            stop->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(stop->hasFocus());
            const QImage ringed = stop->grab().toImage();
            ASSERT_EQ(plain.size(), ringed.size());
            // A ring along the edge changes at least one line of pixels round the control.
            const int perimeter = plain.width() + plain.height();
            EXPECT_GE(pixelsThatStandOut(plain, ringed), perimeter)
                << names({stop}) << " in the "
                << (palette.color(QPalette::Window).lightness() < 128 ? "dark" : "light") << " palette";
        }
    }
}

// Every interactive element a screen reader reaches has a name; cards read their name and figures.
TEST_F(HomeKeys, ScreenReadersGetANameForEveryControlAndTheCardsFigures) {
    for (bool firstRun : {true, false}) {
        makeState(firstRun);
        QWidget host;
        HomeView* view = nullptr;
        show(view, host);
        const QStringList unnamed = unnamedControls(*view);
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();

        ASSERT_EQ(view->diskCards().size(), 2);
        QAccessibleInterface* diskCard = QAccessible::queryAccessibleInterface(view->diskCards()[0]);
        EXPECT_EQ(diskCard->text(QAccessible::Name), QStringLiteral("System"));
        EXPECT_TRUE(diskCard->text(QAccessible::Description).contains(QStringLiteral("Startup Disk")));
        EXPECT_TRUE(diskCard->text(QAccessible::Description).contains(QStringLiteral("600 MB used")));
        EXPECT_TRUE(diskCard->text(QAccessible::Description).contains(QStringLiteral("400 MB available")));
        ASSERT_EQ(view->folderCards().size(), 2);
        QAccessibleInterface* folderCard = QAccessible::queryAccessibleInterface(view->folderCards()[0]);
        EXPECT_EQ(folderCard->text(QAccessible::Name), QStringLiteral("Alpha"));
        EXPECT_TRUE(folderCard->text(QAccessible::Description).contains(QStringLiteral("Alpha")));
        if (!firstRun) {
            EXPECT_TRUE(folderCard->text(QAccessible::Description).contains(QStringLiteral("5 MB")))
                << folderCard->text(QAccessible::Description).toStdString();
        }
        // Every button a card shows is described by its card: "Scan" of which disk or folder.
        std::vector<QWidget*> cards(view->diskCards().begin(), view->diskCards().end());
        cards.insert(cards.end(), view->folderCards().begin(), view->folderCards().end());
        int buttons = 0;
        for (QWidget* card : cards)
            for (CardButton* button : card->findChildren<CardButton*>()) {
                if (!button->isVisible())
                    continue;
                ++buttons;
                QAccessibleInterface* element = QAccessible::queryAccessibleInterface(button);
                EXPECT_EQ(element->text(QAccessible::Description).toStdString(),
                          card->accessibleName().toStdString())
                    << "'" << element->text(QAccessible::Name).toStdString() << "' of "
                    << card->accessibleName().toStdString();
            }
        EXPECT_GE(buttons, firstRun ? 4 : 7);
    }

    MenuBarPanel panel(*model);
    panel.show();
    const QStringList unnamed = unnamedControls(panel);
    EXPECT_TRUE(unnamed.isEmpty()) << "tray panel: " << unnamed.join(QStringLiteral(", ")).toStdString();
}

TEST_F(HomeKeys, RelativeDatesKeepUpWhileTheScreenStaysOpen) {
    // A folder scanned 4 s ago and a disk 50 s ago: both count seconds, every second, until
    // the last of them is a minute old; then the screen's usual pace.
    const std::string folder = dir / "Alpha", stick = dir / "stick";
    fixtures::makeDirs(folder);
    fixtures::makeDirs(stick);
    const double now = static_cast<double>(platform.clock->date.toSecsSinceEpoch());
    storeScan(folder, false, now - 4);
    storeScan(stick, true, now - 50);
    platform.volumes->volumes = std::vector<VolumeValues>{disk(stick, "Stick")};
    makeModel();
    model->addSavedFolders({QUrl::fromLocalFile(QString::fromStdString(folder))});
    HomeView view(*model);
    ASSERT_EQ(view.folderCards().size(), 1);
    ASSERT_EQ(view.diskCards().size(), 1);
    const auto shown = [&] {
        return view.folderCards()[0]->accessibleDescription() + QStringLiteral(" | ") +
               view.diskCards()[0]->accessibleDescription();
    };
    ASSERT_TRUE(view.dateTimer()->isActive());
    struct Step {
        int advance; // seconds on the clock before the timer's next tick
        const char* folderAge;
        const char* diskAge;
        int interval;
    };
    for (const Step& step :
         {Step{0, "4 seconds ago", "50 seconds ago", 1000}, Step{1, "5 seconds ago", "51 seconds ago", 1000},
          Step{9, "14 seconds ago", "1 minute ago", 1000}, Step{45, "59 seconds ago", "1 minute ago", 1000},
          Step{1, "1 minute ago", "1 minute ago", HomeView::dateRefreshInterval},
          Step{60, "2 minutes ago", "2 minutes ago", HomeView::dateRefreshInterval}}) {
        SCOPED_TRACE(step.folderAge);
        if (step.advance) {
            platform.clock->advance(std::chrono::seconds(step.advance));
            view.dateTimer()->setInterval(1); // the tick at once
        }
        const QString folderAge = QString::fromUtf8(step.folderAge),
                      diskAge = QString::fromUtf8(step.diskAge);
        EXPECT_TRUE(waitFor([&] {
            const QString text = shown();
            return text.section(QStringLiteral(" | "), 0, 0).contains(folderAge) &&
                   text.section(QStringLiteral(" | "), 1).contains(diskAge);
        })) << shown().toStdString();
        EXPECT_EQ(view.dateTimer()->interval(), step.interval);
    }
}

} // namespace
} // namespace tarvenik::testing
