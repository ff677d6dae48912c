// The main window as a whole, its sheets, its alert and its menus.
#include "Shots/Shots.h"

#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Shell/ContentView.h"
#include "Tarvenik/Shell/MainWindow.h"
#include "Tarvenik/Shell/RootSheets.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/MenuBar/MenuBarLabel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

namespace {

using tarvenik::shots::ShotEnv;

// The window with `overlay` drawn where the desktop would put it: `at` in window coordinates,
// with a thin frame (the offscreen grab of a window has none). Both are checked for clipped
// text as they are grabbed: the picture they make is only a pixmap.
void saveComposite(ShotEnv& env, QWidget& window, QWidget& overlay, QPoint at, const QString& name) {
    window.resize(1200, 800);
    window.show();
    env.settle(80);
    QPixmap picture = env.check(window, name);
    const QPixmap top = env.check(overlay, name);
    {
        QPainter painter(&picture);
        painter.drawPixmap(at, top);
        painter.setPen(QColor(128, 128, 128, 200));
        painter.drawRect(QRect(at, top.deviceIndependentSize().toSize()).adjusted(0, 0, -1, -1));
    }
    QLabel label;
    label.setPixmap(picture);
    label.setFixedSize(picture.deviceIndependentSize().toSize());
    env.save(label, name);
}

// A sheet's place: centred across the window, just below its menu bar.
QPoint sheetPlace(tarvenik::MainWindow& window, QWidget& sheet) {
    return QPoint((window.width() - sheet.width()) / 2, window.menuBar()->height());
}

void saveSheet(ShotEnv& env, tarvenik::MainWindow& window, QWidget* sheet, const QString& name) {
    if (!sheet) {
        std::fprintf(stderr, "%s: no sheet\n", qPrintable(name));
        return;
    }
    sheet->adjustSize();
    env.settle(40);
    saveComposite(env, window, *sheet, sheetPlace(window, *sheet), name);
}

} // namespace

TARVENIK_SHOT(window_home) {
    env.platform.settings->setValue(tarvenik::SettingsKey::onboardingDone, true);
    tarvenik::AppCommands commands(env.model(), {});
    tarvenik::MainWindow window(env.model(), &commands);
    env.save(window, QStringLiteral("window-home"), QSize(1200, 800));
}

TARVENIK_SHOT(window_results) {
    env.platform.settings->setValue(tarvenik::SettingsKey::onboardingDone, true);
    env.scanShowcase();
    tarvenik::AppCommands commands(env.model(), {});
    tarvenik::MainWindow window(env.model(), &commands);
    env.save(window, QStringLiteral("window-results"), QSize(1200, 800));
}

TARVENIK_SHOT(shell_onboarding_sheet) {
    tarvenik::AppCommands commands(env.model(), {});
    tarvenik::MainWindow window(env.model(), &commands);
    window.show();
    env.settle(40); // the first start's tour opens once the window is up
    saveSheet(env, window, window.contentView()->sheets().onboardingSheet(),
              QStringLiteral("shell-onboarding-sheet"));
}

TARVENIK_SHOT(shell_shortcuts_sheet) {
    env.platform.settings->setValue(tarvenik::SettingsKey::onboardingDone, true);
    env.scanShowcase();
    tarvenik::AppCommands commands(env.model(), {});
    tarvenik::MainWindow window(env.model(), &commands);
    window.show();
    env.model().setShowShortcuts(true);
    tarvenik::ShortcutsView* sheet = window.contentView()->sheets().shortcutsSheet();
    saveSheet(env, window, sheet, QStringLiteral("shell-shortcuts-sheet"));
    if (auto* done = sheet ? sheet->findChild<QPushButton*>(QStringLiteral("done")) : nullptr)
        env.save(*sheet, QStringLiteral("shell-shortcuts-focus-done"), {}, done);
}

TARVENIK_SHOT(shell_notice) {
    env.platform.settings->setValue(tarvenik::SettingsKey::onboardingDone, true);
    tarvenik::AppCommands commands(env.model(), {});
    tarvenik::MainWindow window(env.model(), &commands);
    window.show();
    env.model().setAlertMessage(QStringLiteral(
        "Some items could not be moved to the Trash.\n\n• <b>report</b>.pdf: The item is no longer there."));
    tarvenik::RootSheets& sheets = window.contentView()->sheets();
    saveSheet(env, window, sheets.notice(), QStringLiteral("shell-notice"));
}

// Sixty items of long names that could not be moved (removed from outside meanwhile): every line
// whole, a name too long for a line broken inside it, the bullet with its start. Also scrolled
// to its end.
TARVENIK_SHOT(shell_notice_long_names) {
    env.platform.settings->setValue(tarvenik::SettingsKey::onboardingDone, true);
    tarvenik::AppCommands commands(env.model(), {});
    tarvenik::MainWindow window(env.model(), &commands);
    window.show();
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("• long_file_name_with_descenders_gjpqy_number_%1_and_more_text.bin: %2")
                     .arg(i)
                     .arg(
                         QCoreApplication::translate("tarvenik::TrashFailure", "The item no longer exists."));
    env.model().setAlertMessage(
        QCoreApplication::translate("tarvenik::AppModel", "Some items could not be moved to the Trash.") +
        QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')));
    QMessageBox* notice = window.contentView()->sheets().notice();
    saveSheet(env, window, notice, QStringLiteral("shell-notice-long-names"));
    if (auto* area = notice ? notice->findChild<tarvenik::SheetScrollArea*>() : nullptr) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        env.save(*notice, QStringLiteral("shell-notice-long-names-end"));
    }
}

TARVENIK_SHOT(shell_menus) {
    env.platform.settings->setValue(tarvenik::SettingsKey::onboardingDone, true);
    env.scanShowcase();
    tarvenik::AppCommands commands(env.model(),
                                   {{}, {}, {}, {}, QUrl(QStringLiteral("https://example.org"))});
    tarvenik::MainWindow window(env.model(), &commands);
    window.resize(1200, 800);
    window.show();
    env.settle(40);
    for (QAction* entry : window.menuBar()->actions()) {
        QMenu* menu = entry->menu();
        const QRect place = window.menuBar()->actionGeometry(entry);
        menu->popup(window.menuBar()->mapToGlobal(place.bottomLeft()));
        env.settle(40);
        const QString name =
            QStringLiteral("shell-menu-") + tarvenik::AppCommands::withoutAccessKeys(entry->text()).toLower();
        saveComposite(env, window, *menu, window.menuBar()->mapTo(&window, place.bottomLeft()), name);
        menu->hide();
    }
}

namespace {

// The tray icon as a panel of `colour` shows it, at the sizes panels use, with a clock beside it
// for scale.
void saveTrayIcon(ShotEnv& env, const QColor& colour, const QString& name) {
    const int height = 40;
    QImage strip(260, height, QImage::Format_ARGB32);
    strip.fill(colour);
    {
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::Antialiasing);
        int x = 12;
        for (int size : {16, 22, 24, 32}) {
            painter.drawPixmap(x, (height - size) / 2, tarvenik::MenuBarLabel::iconPixmap(size));
            x += size + 14;
        }
        painter.setPen(colour.lightness() < 128 ? QColor(240, 240, 240) : QColor(30, 30, 30));
        painter.drawText(QRect(x, 0, strip.width() - x - 8, height), Qt::AlignVCenter | Qt::AlignRight,
                         QStringLiteral("12:34"));
    }
    QLabel label;
    label.setPixmap(QPixmap::fromImage(strip));
    label.setFixedSize(strip.size());
    env.save(label, name);
}

} // namespace

TARVENIK_SHOT(shell_tray_icon_light_panel) {
    saveTrayIcon(env, QColor(246, 245, 244), QStringLiteral("shell-tray-icon-light-panel"));
}

TARVENIK_SHOT(shell_tray_icon_dark_panel) {
    saveTrayIcon(env, QColor(36, 36, 40), QStringLiteral("shell-tray-icon-dark-panel"));
}
