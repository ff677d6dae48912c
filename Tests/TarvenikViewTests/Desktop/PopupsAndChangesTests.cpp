// What the window manager and a screen reader meet beyond a dialog's answer (run by
// DialogAnswersUnderXvfb.sh, as the dialog answers): a window minimised by the window manager
// takes its completion list along, and no key reaches it while it is away; a client that keeps
// names hears a new window title, a search's count and each tour page, once each.

#include "DialogAnswersFixture.h"

#include "Tarvenik/Views/Explorer/SearchBar.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPointer>

namespace tarvenik::testing {
namespace {

class WindowManagerAndReader : public DialogAnswers {
protected:
    WindowManagerAndReader() {
        // Letters come from the keyboard at a typist's pace: the search and its count wait for
        // the pauses a user's typing gets.
        platform.timings.searchDebounce = Timings::standard().searchDebounce;
        platform.timings.searchCountPause = Timings::standard().searchCountPause;
    }
    // The name changes heard since `mark` whose name is `name` (from `object` when given).
    int heardNamed(qsizetype mark, const QString& name, std::optional<QAccessible::Id> object = {}) {
        bus.read();
        int count = 0;
        for (const BusEvent& e : bus.since(mark))
            if (e.type == QStringLiteral("object:property-change:accessible-name") && e.name == name &&
                (!object || e.object == *object))
                ++count;
        return count;
    }
    // The name changes heard since `mark` whose name holds `text`.
    int heardHolding(qsizetype mark, const QString& text) {
        bus.read();
        int count = 0;
        for (const BusEvent& e : bus.since(mark))
            if (e.type == QStringLiteral("object:property-change:accessible-name") && e.name.contains(text))
                ++count;
        return count;
    }
    std::string heardSince(qsizetype mark) {
        bus.read();
        std::ostringstream heard;
        for (const BusEvent& e : bus.since(mark))
            heard << "  " << e.type.toStdString() << " " << e.name.toStdString() << "\n";
        return heard.str();
    }
    // Waits until `count()` is `expected` and stays so for a moment (a second hearing would come
    // within it).
    static bool settlesAt(const std::function<int()>& count, int expected) {
        waitFor([&] { return count() >= expected; }, 8000);
        settle(500);
        return count() == expected;
    }
};

// The folder dialog with its completion list open over the main window, and the window manager
// minimising the main window (its dialog goes with it) or the dialog itself, as a pager or a
// script does, or a script unmapping the dialog: the list goes too, and the letters and the
// Return typed next reach neither the hidden field nor its dialog (no folder is added).
TEST_F(WindowManagerAndReader, AMinimisedWindowTakesItsCompletionListAlong) {
    useTheFolderDialog();
    start();
    enum class Away { mainMinimised, dialogMinimised, dialogUnmapped };
    for (const Away away : {Away::mainMinimised, Away::dialogMinimised, Away::dialogUnmapped}) {
        const bool dialogItself = away != Away::mainMinimised;
        SCOPED_TRACE(away == Away::mainMinimised     ? "the main window minimised"
                     : away == Away::dialogMinimised ? "the dialog minimised"
                                                     : "the dialog unmapped by a script");
        keys({QStringLiteral("ctrl+o")});
        QPointer<FolderDialog> dialog = opened<FolderDialog>([&]() -> FolderDialog* {
            for (QWidget* each : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<FolderDialog*>(each); shown && shown->isVisible())
                    return shown;
            return nullptr;
        });
        ASSERT_TRUE(dialog);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(field && field->completer());
        typeText(QStringLiteral("Alp"));
        QPointer<QAbstractItemView> list = field->completer()->popup();
        ASSERT_TRUE(waitFor([&] { return list && list->isVisible(); }, 5000))
            << "the completion list did not open";
        const QString typed = field->text();

        xdotool(
            {away == Away::dialogUnmapped ? QStringLiteral("windowunmap") : QStringLiteral("windowminimize"),
             QString::number(dialogItself ? dialog->winId() : window().winId())});
        EXPECT_TRUE(waitFor(
            [&] {
                return !dialog || dialog->isMinimized() || !dialog->isVisible() ||
                       !dialog->windowHandle()->isExposed();
            },
            8000))
            << "the dialog is still on the screen";
        EXPECT_TRUE(waitFor([&] { return !list || !list->isVisible(); }, 5000))
            << "the completion list outlived its window";

        typeText(QStringLiteral("ha"));
        keys({QStringLiteral("Return")});
        settle(500);
        ASSERT_TRUE(dialog && dialog->isVisible()) << "a key answered the hidden dialog";
        EXPECT_EQ(field->text(), typed) << "keys reached the hidden field";
        EXPECT_EQ(model().phase(), AppModel::Phase::home) << "the hidden dialog added the folder";

        // Back, as from the task bar: the dialog is answered and goes.
        if (away == Away::dialogUnmapped)
            xdotool({QStringLiteral("windowmap"), QString::number(dialog->winId())});
        xdotool({QStringLiteral("windowactivate"), QString::number(window().winId())});
        if (dialogItself)
            xdotool({QStringLiteral("windowactivate"), QString::number(dialog->winId())});
        ASSERT_TRUE(waitFor([&] { return hasKeyboard(dialog); }, 8000))
            << "the dialog did not come back with the keyboard";
        keys({QStringLiteral("Escape")});
        ASSERT_TRUE(waitFor([&] { return (!dialog || !dialog->isVisible()) && hasKeyboard(&window()); }));
    }
}

// A client that keeps the names it read (as screen readers do) hears the window's new title when
// a folder opens and when the home screen comes back, what a search and a filter found, and each
// page of the tour (its title and text), once each.
TEST_F(WindowManagerAndReader, ACachingClientHearsEachChangeOnce) {
    const std::string folder = platform.folders.home + "/Projects";
    for (const char* name : {"notes.txt", "notes-old.txt", "plan.txt", "photo.jpg"})
        write(folder + "/" + name, pattern(5'000, name[0]));
    qsizetype mark = bus.mark();
    startOn(folder);
    const QAccessible::Id windowId = busId(&window());
    EXPECT_TRUE(settlesAt([&] { return heardNamed(mark, QStringLiteral("Projects"), windowId); }, 1))
        << "the new title, heard:\n"
        << heardSince(mark);

    struct Search {
        const char* what;
        std::function<void()> act;
        QString heard;
    };
    const Search searches[] = {
        {"a search typed", [] { typeText(QStringLiteral("notes")); },
         QStringLiteral("2 results, largest first")},
        {"a search finding nothing",
         [] {
             keys({QStringLiteral("End"), QStringLiteral("shift+Home")});
             typeText(QStringLiteral("zzz"));
         },
         QStringLiteral("No matching items in this folder.")},
        {"a kind filter alone",
         [&] {
             model().setSearchQuery(SearchQuery{"", 0, FileKind::images});
         },
         QStringLiteral("1 result, largest first")},
    };
    keys({QStringLiteral("ctrl+f")});
    ASSERT_TRUE(
        waitFor([&] { return sidebar() && QApplication::focusWidget() == sidebar()->searchBar()->field(); }));
    for (const Search& s : searches) {
        SCOPED_TRACE(s.what);
        mark = bus.mark();
        s.act();
        ASSERT_TRUE(waitFor([&] { return !model().isSearching() && model().searchQuery().isActive(); }));
        EXPECT_TRUE(settlesAt([&] { return heardHolding(mark, s.heard); }, 1)) << "heard:\n"
                                                                               << heardSince(mark);
    }
    keys({QStringLiteral("Escape")});

    mark = bus.mark();
    keys({QStringLiteral("ctrl+n")});
    EXPECT_TRUE(settlesAt([&] { return heardNamed(mark, QStringLiteral("Tarvenik"), windowId); }, 1))
        << "the title back, heard:\n"
        << heardSince(mark);

    // The tour, page by page with Return: each page's title and text, once.
    model().setShowOnboarding(true);
    RootSheets& sheets = window().contentView()->sheets();
    QWidget* tour = opened<QWidget>([&] { return sheets.onboardingSheet(); });
    ASSERT_TRUE(tour);
    auto* view = tour->findChild<OnboardingView*>();
    for (int page = 1; page < OnboardingView::pageCount; ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        mark = bus.mark();
        keys({QStringLiteral("Return")});
        ASSERT_TRUE(waitFor([&] { return view->page() == page; }));
        const QList<QLabel*> labels = view->pageWidget()->findChildren<QLabel*>();
        QStringList texts;
        for (const QLabel* label : labels)
            if (!label->text().isEmpty())
                texts << label->text();
        ASSERT_FALSE(texts.isEmpty());
        for (const QString& text : texts)
            EXPECT_TRUE(settlesAt([&] { return heardHolding(mark, text); }, 1))
                << "\"" << text.toStdString() << "\", heard:\n"
                << heardSince(mark);
    }
}

} // namespace
} // namespace tarvenik::testing
