#pragma once

// The main menu's commands: one QAction each, shared by every main window of the process. Each
// command's enabled state is a pure rule over the model's fields, evaluated again on every
// change the model notifies; no command keeps state of its own. Keys use Ctrl where the
// desktop of the original design uses Command.

#include <QKeySequence>
#include <QObject>
#include <QUrl>

#include <array>
#include <cstddef>
#include <functional>

class QAction;
class QActionGroup;
class QMenuBar;

namespace tarvenik {

class AppModel;

enum class Command {
    home,
    addFolder,
    closeWindow,
    quit,
    undo,
    redo,
    putBack,
    find,
    settings,
    rescan,
    enclosingFolder,
    asList,
    asTree,
    quickLook,
    tour,
    showTips,
    shortcuts,
    website,
    checkForUpdates,
};
inline constexpr int commandCount = static_cast<int>(Command::checkForUpdates) + 1;

// What the commands need of the application beyond the model.
struct CommandHost {
    std::function<void()> checkForUpdates;
    std::function<void()> openSettings;
    std::function<void()> closeWindow;
    std::function<void()> quit;
    // The product's web site; empty leaves "Tarvenik Website" (and its separator) out.
    QUrl website;
};

class AppCommands : public QObject {
    Q_OBJECT
public:
    AppCommands(AppModel& model, CommandHost host, QObject* parent = nullptr);

    // The command's action; none for the web site when no address is set.
    QAction* action(Command command) const { return actions_[static_cast<std::size_t>(command)]; }
    // Every action that exists, in menu order.
    QList<QAction*> actions() const;
    // The command's name as shown outside the menu bar: its title without the access key.
    QString title(Command command) const;
    // A menu text without its access-key markers ("&&" is a plain "&").
    static QString withoutAccessKeys(const QString& text);

    // The command's key equivalent (empty for none).
    static QKeySequence keySequence(Command command);
    // Whether the command is enabled in the model's state. Undo and Redo follow the focused
    // text field instead and are not covered here (always false).
    static bool isEnabled(Command command, const AppModel& model);

    // Adds the menus File, Edit, Navigate and Help with the actions to `bar`; titles and items
    // carry access keys (Alt+F opens File) that do not clash within a menu.
    void fillMenuBar(QMenuBar& bar);

public slots:
    // Re-evaluates every enabled and checked state.
    void refresh();

private:
    QAction* make(Command command, const QString& title, std::function<void()> run);
    void refreshTextEditing();

    AppModel& model_;
    CommandHost host_;
    std::array<QAction*, commandCount> actions_{};
    QActionGroup* sidebarGroup_ = nullptr;
};

} // namespace tarvenik
