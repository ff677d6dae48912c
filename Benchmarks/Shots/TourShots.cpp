// The onboarding tour's pages and the settings window.
#include "Shots/Shots.h"

#include "Tarvenik/Shell/SettingsWindow.h"
#include "Tarvenik/Views/MenuBar/GeneralSettingsView.h"
#include "Tarvenik/Views/MenuBar/SettingsView.h"
#include "Tarvenik/Views/Onboarding/OnboardingView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Builds a new tour for each call and reaches the zero-based `page` by calling goOn() that many
// times from the start: `page` 2 takes two steps and is saved as tour-page-3. The sheet owns the
// tour, so both go when the call returns and no page state carries over to the next.
void tourPage(tarvenik::shots::ShotEnv& env, int page) {
    QDialog sheet;
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tour = new tarvenik::OnboardingView(env.model(), &sheet);
    layout->addWidget(tour);
    for (int i = 0; i < page; ++i)
        tour->goOn();
    env.save(sheet, QStringLiteral("tour-page-%1").arg(page + 1));
    // `page` counts from zero, so this is the second page.
    if (page == 1) {
        env.save(sheet, QStringLiteral("tour-focus-skip"), {}, tour->skipButton());
        env.save(sheet, QStringLiteral("tour-focus-back"), {}, tour->backButton());
    }
    if (page == tarvenik::OnboardingView::pageCount - 1)
        env.save(sheet, QStringLiteral("tour-focus-get-started"), {}, tour->primaryButton());
}

} // namespace

TARVENIK_SHOT(tour_pages) {
    for (int page = 0; page < tarvenik::OnboardingView::pageCount; ++page)
        tourPage(env, page);
}

TARVENIK_SHOT(settings) {
    // The window at the size it takes for each tab.
    tarvenik::SettingsWindow window(env.model());
    tarvenik::SettingsView& view = *window.view();
    env.save(window, QStringLiteral("settings-general"));
    env.save(window, QStringLiteral("settings-focus-tab"), {}, view.tabs()->tabBar());
    env.save(window, QStringLiteral("settings-focus-switch"), {}, view.general()->lowSpaceSwitch());
    // The click has to come before confirmation() is asked for; with no alert up, both alert
    // pictures are left out.
    view.general()->systemDeletionSwitch()->click();
    if (QMessageBox* alert = view.general()->confirmation()) {
        env.save(*alert, QStringLiteral("settings-danger-alert"));
        // The button is found by its visible text, so a changed label drops this picture without
        // an error.
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == QStringLiteral("Allow"))
                env.save(*alert, QStringLiteral("settings-danger-alert-focus-allow"), {}, button);
    }
    if (view.tabs()->count() > 1) {
        view.tabs()->setCurrentIndex(1);
        env.save(window, QStringLiteral("settings-cleanup-rules"));
    }
}

TARVENIK_SHOT(settings_widths) {
    // The general tab from the window's least width to a wide one: the switches and notes wrap
    // to the width, never cut.
    tarvenik::SettingsWindow window(env.model());
    const int least = window.minimumWidth();
    // The fixed widths below the minimum are skipped: with a least width of 900, 800 falls out and
    // 900, 940, 1020, 1000, 1200 and 1600 remain. Padding to four digits (0900) makes the files
    // sort by width.
    for (int width : {least, least + 40, least + 120, 800, 1000, 1200, 1600})
        if (width >= least)
            env.save(window, QStringLiteral("settings-width-%1").arg(width, 4, 10, QLatin1Char('0')),
                     QSize(width, window.height()));
}
