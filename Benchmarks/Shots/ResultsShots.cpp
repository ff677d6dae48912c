// The results screen: at rest, with a Delete List and the trash notice, the keyboard focus on
// its buttons and chips, the confirmation before the move to the Trash, and the preview window.
#include "Shots/Shots.h"

#include "Tarvenik/Platform/Workspace.h"
#include "Tarvenik/Views/Explorer/DeleteListBar.h"
#include "Tarvenik/Views/Explorer/DeleteListChip.h"
#include "Tarvenik/Views/Explorer/ExplorerView.h"
#include "Tarvenik/Views/Explorer/PreviewWindow.h"
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"
#include "Tarvenik/Views/Explorer/ToolStrip.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"
#include "Tarvenik/Views/Explorer/TrashNotice.h"

#include <QPushButton>
#include <QToolButton>

#include <fstream>

namespace {

using tarvenik::ExplorerView;
using tarvenik::FileNode;

FileNode* at(tarvenik::AppModel& model, const std::string& relative) {
    FileNode* root = model.root();
    return root ? root->descendant(std::string(*root->rootPath()) + "/" + relative) : nullptr;
}

void listSome(tarvenik::AppModel& model) {
    for (const char* path : {"Movies/Holiday 2025.mov", "Projects/webapp/node_modules",
                             "Downloads/installer-2.4.dmg", ".cache/pip", "Music/Podcasts/Episode 12.mp3"})
        if (FileNode* node = at(model, path))
            model.addToCollector(node, false);
}

// The showcase scanned, without the tips. It lies below /tmp, a system area: let its items be
// listed.
tarvenik::AppModel& scanListable(tarvenik::shots::ShotEnv& env) {
    env.platform.settings->setValue(QStringLiteral("CoachMarksDone"), true);
    env.platform.settings->setValue(QStringLiteral("AllowSystemFolderDeletion"), true);
    env.scanShowcase();
    return env.model();
}

// A Delete List and the notice of a move to the Trash. The fake Trash moves nothing on disk;
// the notice shows what it reports.
void showNoticeAndList(tarvenik::AppModel& model) {
    if (FileNode* node = at(model, "Downloads/archive.zip"))
        model.addToCollector(node, false);
    model.trashCollected();
    listSome(model);
}

} // namespace

TARVENIK_SHOT(results_at_rest) {
    ExplorerView view(scanListable(env));
    env.save(view, QStringLiteral("results-at-rest"), QSize(1200, 760));
}

TARVENIK_SHOT(results_delete_list_and_notice) {
    tarvenik::AppModel& model = scanListable(env);
    showNoticeAndList(model);
    ExplorerView view(model);
    env.save(view, QStringLiteral("results-delete-list-notice"), QSize(1200, 760));
}

// The screen with a Delete List and the notice, the keyboard focus on each of a few of its
// controls in turn, as Tab leaves it.
TARVENIK_SHOT(results_keyboard_focus) {
    tarvenik::AppModel& model = scanListable(env);
    showNoticeAndList(model);
    ExplorerView view(model);
    tarvenik::ResultsToolbar& toolbar = *view.toolbar();
    tarvenik::DeleteListBar& bar = *view.deleteListBar();
    const std::vector<std::pair<QWidget*, QString>> stops{
        {toolbar.widgetForAction(toolbar.rescanAction()), QStringLiteral("results-focus-rescan")},
        {view.toolStrip()->cleanupButton(), QStringLiteral("results-focus-cleanup")},
        {view.trashNotice()->dismissButton(), QStringLiteral("results-focus-dismiss")},
        {bar.chips().isEmpty() ? nullptr : bar.chips().front(), QStringLiteral("results-focus-chip")},
        {bar.chips().isEmpty() ? nullptr : bar.chips().front()->removeButton(),
         QStringLiteral("results-focus-chip-remove")},
        {bar.trashButton(), QStringLiteral("results-focus-move-to-trash")},
    };
    for (const auto& [widget, name] : stops)
        if (widget)
            env.save(view, name, QSize(1200, 760), widget);
}

TARVENIK_SHOT(results_trash_confirmation) {
    tarvenik::AppModel& model = scanListable(env);
    listSome(model);
    ExplorerView view(model);
    view.resize(1200, 760);
    view.show();
    tarvenik::TrashConfirmation confirmation(model, nullptr);
    env.save(confirmation, QStringLiteral("results-trash-confirmation"));
}

TARVENIK_SHOT(results_preview) {
    tarvenik::AppModel& model = scanListable(env);
    const std::string notes = env.home() + "/Showcase/Documents/Notes/ideas.md";
    {
        std::ofstream out(notes);
        out << "# Ideas\n\n- Move the old holiday videos to the external disk\n- Clear the pip cache\n"
               "- Archive the 2023 scans\n\nsize matters: "
            << 42 << "\n";
    }
    ExplorerView view(model);
    view.resize(1200, 760);
    view.show();
    model.setQuickLookURL(tarvenik::localFileUrl(notes));
    tarvenik::PreviewWindow* preview = view.preview();
    env.waitFor([&] { return preview->isLoaded(); });
    env.save(*preview, QStringLiteral("results-preview-text"), QSize(560, 420));
    model.setQuickLookURL(std::nullopt);
    if (FileNode* movies = at(model, "Movies"))
        model.setQuickLookURL(tarvenik::localFileUrl(movies->path(), true));
    env.waitFor([&] { return preview->isLoaded(); });
    env.save(*preview, QStringLiteral("results-preview-folder"), QSize(560, 420));
    // A name of 255 bytes without a space, at the size the window takes for it: cut in its
    // middle, the window no wider than the screen's room.
    const std::string longName =
        env.home() + "/" + std::string(125, 'W') + "_" + std::string(125, 'g') + ".bin";
    std::ofstream(longName, std::ios::binary) << std::string("\0\1\2", 3);
    model.setQuickLookURL(tarvenik::localFileUrl(longName));
    env.waitFor([&] { return preview->isLoaded(); });
    env.save(*preview, QStringLiteral("results-preview-long-name"));
}
