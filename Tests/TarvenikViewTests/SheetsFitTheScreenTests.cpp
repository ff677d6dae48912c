// Every sheet and window of the program fits the screen it opens on: its frame inside the
// screen's available area, its buttons in view, and every text and field inside it either in
// view or inside a part that scrolls to it. The check runs at any screen; ctest also runs it on
// a 1366 × 768 screen at a 144 dpi desktop font (SheetsFitASmallScreenAt144Dpi), where the
// shortcuts, the rule editor and a long notice are taller than the screen.
#include "CleanupScreenFixture.h"

#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/ContentView.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"
#include "Tarvenik/Views/Explorer/PreviewWindow.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <functional>

namespace tarvenik::testing {
namespace {

// Why `widget` cannot be brought into view inside `window`, or nothing: each ancestor holds it
// whole, except the content of a scroll area, which may run past its viewport the way the area
// scrolls.
std::optional<std::string> unreachable(const QWidget& widget, const QWidget& window) {
    QRect part = widget.rect(); // in the coordinates of `child`
    for (const QWidget* child = &widget; child != &window; child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        if (!parent)
            return "not inside the window";
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent) {
            const bool across = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            const bool down = area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            if ((!across && child->width() > parent->width()) ||
                (!down && child->height() > parent->height()))
                return "wider or taller than an area that does not scroll that way";
            part = parent->rect();
            continue;
        }
        const QRect inParent = part.translated(child->pos());
        if (!parent->rect().contains(inParent))
            return std::string("cut by ") + parent->metaObject()->className() + " " +
                   parent->objectName().toStdString();
        part = inParent;
    }
    return std::nullopt;
}

// The frame of a shown top-level inside the available area of its screen, its buttons fully in
// view, its texts and fields reachable.
void expectFits(QWidget& window, const std::string& what) {
    ASSERT_TRUE(window.isVisible()) << what;
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.windowHandle()) << what;
    const QRect area = window.screen()->availableGeometry();
    // The frame round the window where the desktop puts it (the offscreen platform reports its
    // frame's size at the window's own position).
    const QRect frame = window.geometry().marginsAdded(window.windowHandle()->frameMargins());
    EXPECT_LE(frame.width(), area.width()) << what << ": " << frame.width() << " wide";
    EXPECT_LE(frame.height(), area.height()) << what << ": " << frame.height() << " tall";
    if (window.parentWidget()) { // a sheet is placed by its parent; a window where it is put
        EXPECT_TRUE(area.contains(frame)) << what << " lies partly off the screen";
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->size().isEmpty() || button->window() != &window)
            continue;
        // A button is in view without scrolling unless it sits in scrolling content.
        const QRect inWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
        const bool scrolls = [&] {
            for (const QWidget* w = button; w && w != &window; w = w->parentWidget())
                if (qobject_cast<const QAbstractScrollArea*>(w))
                    return true;
            return false;
        }();
        if (!scrolls) {
            EXPECT_TRUE(window.rect().contains(inWindow))
                << what << ": \"" << button->text().toStdString() << "\" out of view";
        }
        if (auto why = unreachable(*button, window))
            ADD_FAILURE() << what << ": \"" << button->text().toStdString() << "\" " << *why;
    }
    for (QWidget* inside : window.findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(inside) && !qobject_cast<QLineEdit*>(inside) &&
            !qobject_cast<QComboBox*>(inside))
            continue;
        if (!inside->isVisibleTo(&window) || inside->size().isEmpty() || inside->window() != &window)
            continue;
        if (auto why = unreachable(*inside, window)) {
            const auto* label = qobject_cast<QLabel*>(inside);
            ADD_FAILURE() << what << ": " << inside->metaObject()->className() << " \""
                          << (label ? label->text().toStdString() : std::string()) << "\" " << *why;
        }
    }
}

class SheetsFitTheScreen : public CleanupScreenTest {
protected:
    void SetUp() override {
        platform.settings->setValue(SettingsKey::onboardingDone, true);
        makeModel();
        openTree(cleanupTree());
        commands = std::make_unique<AppCommands>(*model, CommandHost{});
        window = std::make_unique<MainWindow>(*model, commands.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        commands.reset();
    }
    RootSheets& sheets() { return window->contentView()->sheets(); }

    std::unique_ptr<AppCommands> commands;
    std::unique_ptr<MainWindow> window;
};

// The screen the ctest entry sets up, so a run that lost its settings does not pass unseen.
TEST(SheetsScreen, IsTheOneTheRunAsksFor) {
    const char* expected = std::getenv("TARVENIK_TEST_SCREEN"); // "WIDTHxHEIGHT@DPI"
    if (!expected)
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QString shown = QStringLiteral("%1x%2@%3")
                              .arg(screen->availableGeometry().width())
                              .arg(screen->availableGeometry().height())
                              .arg(qRound(screen->logicalDotsPerInchY()));
    EXPECT_EQ(shown.toStdString(), expected);
}

TEST_F(SheetsFitTheScreen, EverySheetAndWindowWithItsButtonsInView) {
    struct Case {
        const char* name;
        // Opens the sheet or window and returns it shown; `done` closes what it opened.
        std::function<QWidget*()> open;
    };
    std::vector<std::unique_ptr<QWidget>> owned;
    // A notice as long as many failed items make it.
    QStringList failures;
    for (int i = 0; i < 60; ++i)
        failures << QStringLiteral("• project_file_%1.bin: The item is no longer there.").arg(i);
    const Case cases[] = {
        {"the main window", [&]() -> QWidget* { return window.get(); }},
        {"the tour",
         [&]() -> QWidget* {
             model->setShowOnboarding(true);
             QCoreApplication::processEvents();
             return sheets().onboardingSheet();
         }},
        {"the keyboard shortcuts",
         [&]() -> QWidget* {
             model->setShowOnboarding(false);
             QCoreApplication::processEvents();
             model->setShowShortcuts(true);
             QCoreApplication::processEvents();
             return sheets().shortcutsSheet();
         }},
        {"the cleanup suggestions",
         [&]() -> QWidget* {
             model->setShowShortcuts(false);
             auto* sheet = new CleanupView(*model, window.get());
             sheet->setAttribute(Qt::WA_DeleteOnClose);
             sheet->open();
             return sheet;
         }},
        {"my rules",
         [&]() -> QWidget* {
             auto* cleanup = window->findChild<CleanupView*>();
             cleanup->showRules();
             return cleanup->rulesSheet();
         }},
        {"the rule editor",
         [&]() -> QWidget* {
             auto* rules = window->findChild<CleanupView*>()->rulesSheet()->findChild<CleanupRulesView*>();
             rules->addRule();
             return rules->editor();
         }},
        {"the Move to Trash question",
         [&]() -> QWidget* {
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
                     dialog->reject();
             QCoreApplication::processEvents();
             model->addToCollector({node("Projects/webapp"), node("film.mov")});
             auto* question = new TrashConfirmation(*model, window.get());
             question->setInformativeText(TrashConfirmation::message(2, 8 * MB, true));
             question->setAttribute(Qt::WA_DeleteOnClose);
             question->open();
             return question;
         }},
        {"a notice of sixty failed items",
         [&]() -> QWidget* {
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
                     dialog->reject();
             QCoreApplication::processEvents();
             model->setAlertMessage(QStringLiteral("Some items could not be moved to the Trash.\n\n") +
                                    failures.join(QLatin1Char('\n')));
             QCoreApplication::processEvents();
             return sheets().notice();
         }},
        {"the settings, general",
         [&]() -> QWidget* {
             model->setAlertMessage(std::nullopt);
             QCoreApplication::processEvents();
             owned.push_back(std::make_unique<SettingsWindow>(*model));
             owned.back()->show();
             return owned.back().get();
         }},
        {"the settings, cleanup rules",
         [&]() -> QWidget* {
             auto* settings = static_cast<SettingsWindow*>(owned.back().get());
             settings->view()->findChild<QTabWidget*>()->setCurrentIndex(1);
             return settings;
         }},
        {"the preview",
         [&]() -> QWidget* {
             owned.back()->close();
             auto* preview = window->findChild<PreviewWindow*>();
             if (!preview) {
                 owned.push_back(std::make_unique<PreviewWindow>(*model, window.get()));
                 preview = static_cast<PreviewWindow*>(owned.back().get());
             }
             model->setQuickLookURL(QUrl::fromLocalFile(QStringLiteral("/data/work/film.mov")));
             return preview;
         }},
    };
    for (const Case& c : cases) {
        QWidget* shown = c.open();
        ASSERT_TRUE(shown) << c.name;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown)) << c.name;
        expectFits(*shown, c.name);
        if (auto* tour = shown->findChild<OnboardingView*>())
            for (int page = 1; page < OnboardingView::pageCount; ++page) {
                tour->goOn();
                expectFits(*shown, std::string(c.name) + ", page " + std::to_string(page + 1));
            }
    }
}

} // namespace
} // namespace tarvenik::testing
