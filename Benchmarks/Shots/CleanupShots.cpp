// The cleanup screens: the suggestions sheet, the rules list and the rule editor.
#include "Shots/Shots.h"

#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/Cleanup/ClickableRow.h"
#include "Tarvenik/Views/Cleanup/ItemRow.h"
#include "Tarvenik/Views/CleanupRules/CheckBox.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"

#include <QPushButton>

#include <algorithm>

namespace {

using namespace tarvenik;

// Gives the rule a new random id on each call, so two rules with equal fields are still distinct.
CleanupRule rule(std::string name, std::string pattern, CleanupRule::Target target, std::string folder,
                 std::int64_t size, std::int64_t days, bool enabled = true) {
    return CleanupRule(Uuid::random(), std::move(name), std::move(pattern), target, std::move(folder), size,
                       days, enabled);
}

// Saves three rules that differ in what a row has to show: one with a folder, a size and an age,
// one with both figures at 0, and one that is disabled and names no folder. Call it before
// building the view, so that the view starts with the rules in place.
void addShowcaseRules(shots::ShotEnv& env) {
    AppModel& model = env.model();
    model.saveCleanupRule(rule("Old screen recordings", "*.mov, *.mp4", CleanupRule::Target::files,
                               "~/Showcase/Movies", 10'000'000, 30));
    model.saveCleanupRule(rule("Downloaded archives", "*.zip; *.dmg", CleanupRule::Target::files,
                               "~/Showcase/Downloads", 0, 0));
    model.saveCleanupRule(rule("Podcasts", "*.mp3", CleanupRule::Target::any, "", 0, 90, false));
    // Saving may leave work running in the background; it is waited for first, then the event loop
    // gets its turn through settle().
    model.waitForBackgroundWork();
    env.settle();
}

} // namespace

TARVENIK_SHOT(cleanup_sheet) {
    // The scan and the rules come before the sheet, which then finds its suggestions ready when it
    // is built.
    env.scanShowcase();
    addShowcaseRules(env);
    CleanupView sheet(env.model());
    // Expand every card, pick the first item of the largest: its check box is mixed.
    for (CategoryCard* card : sheet.cards())
        emit card->header()->clicked();
    for (CategoryCard* card : sheet.cards()) {
        // In a card with one row, picking that row would pick the whole card, so the loop looks
        // for a card with at least two and stops at the first.
        if (card->rows().size() > 1) {
            emit card->rows().front()->checkBox()->clicked();
            break;
        }
    }
    env.save(sheet, QStringLiteral("cleanup-sheet"));
}

// The keyboard's focus on the sheet: a card's header (opened with Space, a row picked) and the
// primary button.
TARVENIK_SHOT(cleanup_sheet_focus) {
    env.scanShowcase();
    addShowcaseRules(env);
    CleanupView sheet(env.model());
    // Without a card there is nothing to focus, and no picture is saved.
    if (sheet.cards().empty())
        return;
    CategoryCard* card = sheet.cards().front();
    emit card->header()->clicked();
    if (!card->rows().empty())
        emit card->rows().front()->checkBox()->clicked();
    // The four shots share one sheet, so the open card and the picked row show in all of them;
    // just the focused widget changes.
    env.save(sheet, QStringLiteral("cleanup-sheet-focus-header"), {}, card->header());
    env.save(sheet, QStringLiteral("cleanup-sheet-focus-checkbox"), {}, card->rows().front()->checkBox());
    env.save(sheet, QStringLiteral("cleanup-sheet-focus-add"), {}, sheet.addButton());
    env.save(sheet, QStringLiteral("cleanup-sheet-focus-rules"), {}, sheet.rulesButton());
}

TARVENIK_SHOT(cleanup_sheet_empty) {
    // Neither a scan nor a rule is set up here, which leaves the sheet with nothing to suggest.
    CleanupView sheet(env.model());
    env.save(sheet, QStringLiteral("cleanup-sheet-empty"));
}

TARVENIK_SHOT(cleanup_rules) {
    // The rules list is shot without a scan, unlike the sheet.
    addShowcaseRules(env);
    CleanupRulesView view(env.model());
    // The view is shot on its own, so it gets the margin that a surrounding window would otherwise
    // give.
    view.setContentsMargins(20, 20, 20, 20);
    env.save(view, QStringLiteral("cleanup-rules"), QSize(600, 400));
}

TARVENIK_SHOT(cleanup_rules_focus) {
    addShowcaseRules(env);
    CleanupRulesView view(env.model());
    view.setContentsMargins(20, 20, 20, 20);
    // Relies on the order of the focus chain: position 0 is saved as the switch and position 2 as
    // the trash button. A control added to a row, or a changed tab order, shifts these positions.
    env.save(view, QStringLiteral("cleanup-rules-focus-switch"), QSize(600, 400), view.focusChain().front());
    env.save(view, QStringLiteral("cleanup-rules-focus-trash"), QSize(600, 400), view.focusChain()[2]);
}

// A rule whose name and folder are far longer than a card: both shorten, the figures stay.
TARVENIK_SHOT(cleanup_sheet_long_rule) {
    env.scanShowcase();
    // The folder is written out from env.home() instead of with "~", which makes it longer still.
    env.model().saveCleanupRule(
        rule("Screen recordings and exported interviews from every project of the last years",
             "*.mov, *.mp4, *.mkv, *.avi, *.webm, *.m4v, *.mpg", CleanupRule::Target::files,
             env.home() + "/Showcase/Movies", 1'000'000, 0));
    // Same order as in addShowcaseRules: background work first, then the events, then the sheet.
    env.model().waitForBackgroundWork();
    env.settle();
    CleanupView sheet(env.model());
    env.save(sheet, QStringLiteral("cleanup-sheet-long-rule"));
}

TARVENIK_SHOT(cleanup_rules_empty) {
    CleanupRulesView view(env.model());
    view.setContentsMargins(20, 20, 20, 20);
    // As tall as its texts need at a large font, as the settings window that holds it grows.
    env.save(view, QStringLiteral("cleanup-rules-empty"),
             QSize(600, std::max(400, view.heightForWidth(600))));
}

TARVENIK_SHOT(cleanup_rule_editor) {
    env.scanShowcase();
    // The rule goes straight to the editor and is not saved to the model, so the rules list stays
    // as it was.
    RuleEditor editor(env.model(),
                      rule("Old screen recordings", "*.mov, *.mp4", CleanupRule::Target::files,
                           "~/Showcase/Movies", 10'000'000, 0),
                      false);
    // The count is scheduled with a delay; flushing starts it now instead of waiting for that
    // delay.
    editor.flushScheduledCount();
    // Both conditions are needed: "not counting" alone does not tell whether a preview has
    // arrived, and the picture should show its figures.
    env.waitFor([&] { return !editor.isCounting() && editor.preview(); });
    env.save(editor, QStringLiteral("cleanup-rule-editor"));
    // The plain shot is taken first, then the same editor with the focus on its confirm button.
    env.save(editor, QStringLiteral("cleanup-rule-editor-focus"), {}, editor.confirmButton());
}
