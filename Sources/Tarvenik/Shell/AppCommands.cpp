/*
 * Builds one QAction per command, wires each to the model or to a callback of the host, and keeps
 * their enabled and checked states current. The constructor makes the actions first, then connects
 * the model's parameterless signals to refresh, and runs refresh once for the initial state.
 * refresh asks isEnabled for each command except Undo and Redo, which refreshTextEditing sets from
 * the focused text field. fillMenuBar only places the finished actions in menus, so several menu
 * bars can show the same ones.
 */
#include "Tarvenik/Shell/AppCommands.h"

#include "Tarvenik/AppModel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tarvenik {

namespace {

// The text field that has the focus, with its undo operations.
struct TextField {
    // The functions hold a plain pointer to the widget, so a TextField is for immediate use and
    // must not be stored beyond the widget's life.
    std::function<bool()> canUndo;
    std::function<bool()> canRedo;
    std::function<void()> undo;
    std::function<void()> redo;
};

// Empty when nothing has the focus, when the focused widget is no text field, or when the field is
// read-only. With no focus the casts get null and simply fail through to the end.
std::optional<TextField> focusedTextField() {
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (line->isReadOnly())
            return std::nullopt;
        return TextField{[line] { return line->isUndoAvailable(); },
                         [line] { return line->isRedoAvailable(); }, [line] { line->undo(); },
                         [line] { line->redo(); }};
    }
    if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        if (text->isReadOnly())
            return std::nullopt;
        // A QTextEdit has no undo query of its own; its document holds that state, while undo and
        // redo go through the widget.
        return TextField{[text] { return text->document()->isUndoAvailable(); },
                         [text] { return text->document()->isRedoAvailable(); }, [text] { text->undo(); },
                         [text] { text->redo(); }};
    }
    // QPlainTextEdit does not derive from QTextEdit, so the cast above misses it and it needs its
    // own branch.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        if (plain->isReadOnly())
            return std::nullopt;
        return TextField{[plain] { return plain->document()->isUndoAvailable(); },
                         [plain] { return plain->document()->isRedoAvailable(); }, [plain] { plain->undo(); },
                         [plain] { plain->redo(); }};
    }
    return std::nullopt;
}

} // namespace

// make reads the key from here, so a change in this switch reaches the menus and the shortcuts
// alike. An empty sequence means no shortcut.
QKeySequence AppCommands::keySequence(Command command) {
    switch (command) {
    case Command::home:
        return QKeySequence(Qt::CTRL | Qt::Key_N);
    case Command::addFolder:
        return QKeySequence(Qt::CTRL | Qt::Key_O);
    case Command::closeWindow:
        return QKeySequence(Qt::CTRL | Qt::Key_W);
    case Command::quit:
        return QKeySequence(Qt::CTRL | Qt::Key_Q);
    case Command::undo:
        return QKeySequence(Qt::CTRL | Qt::Key_Z);
    case Command::putBack:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    case Command::find:
        return QKeySequence(Qt::CTRL | Qt::Key_F);
    case Command::settings:
        return QKeySequence(Qt::CTRL | Qt::Key_Comma);
    case Command::rescan:
        return QKeySequence(Qt::CTRL | Qt::Key_R);
    case Command::enclosingFolder:
        return QKeySequence(Qt::CTRL | Qt::Key_Up);
    case Command::quickLook:
        return QKeySequence(Qt::CTRL | Qt::Key_Y);
    case Command::shortcuts:
        return QKeySequence(Qt::CTRL | Qt::Key_Slash);
    // Redo keeps no key of its own: a text field redoes with its own keys (Ctrl+Shift+Z,
    // Ctrl+Y), and outside one those keys belong to "Put Back Trashed Items" and "Quick Look".
    case Command::redo:
    case Command::asList:
    case Command::asTree:
    case Command::tour:
    case Command::showTips:
    case Command::website:
    case Command::checkForUpdates:
        return {};
    }
    return {};
}

// Reads the model and changes nothing, so it can be called at any time. A command without a case
// of its own counts as enabled.
bool AppCommands::isEnabled(Command command, const AppModel& model) {
    const bool results = model.phase() == AppModel::Phase::results;
    switch (command) {
    case Command::putBack:
        return model.lastTrash().has_value();
    case Command::find:
        return results;
    case Command::rescan:
        // Needs something to scan again and no scan under way.
        return model.scanTarget().has_value() && model.phase() != AppModel::Phase::scanning;
    case Command::enclosingFolder:
        // At the root there is no parent to go to, and without a current node there is nothing to
        // ask for one.
        return model.current() && model.current()->parent() && results;
    case Command::quickLook:
        // Either one is enough, so the command stays enabled while a quick look URL is set even
        // when nothing is hovered, and the toggle can still be used.
        return results && (model.hovered() || model.quickLookURL());
    case Command::undo:
    case Command::redo:
        return false;
    default:
        return true;
    }
}

// The model is held by reference and must outlive this object. The host's callbacks may be empty,
// so each is tested when its command is triggered, not here.
AppCommands::AppCommands(AppModel& model, CommandHost host, QObject* parent)
    : QObject(parent), model_(model), host_(std::move(host)) {
    make(Command::home, tr("&Home"), [this] { model_.goHome(); });
    make(Command::addFolder, tr("&Add Folder…"), [this] { model_.chooseFolders(); });
    make(Command::closeWindow, tr("&Close Window"), [this] {
        if (host_.closeWindow)
            host_.closeWindow();
    });
    make(Command::quit, tr("&Quit"), [this] {
        if (host_.quit)
            host_.quit();
    });
    // action() gives null until make has run for the command, so the adjustments must follow it.
    // The role lets Qt move the entry to the application menu on macOS.
    action(Command::quit)->setMenuRole(QAction::QuitRole);
    // Quitting also works while a menu or another popup is open: the popup, not the window,
    // has the keys then, and a window's shortcut would wait for it to close.
    action(Command::quit)->setShortcutContext(Qt::ApplicationShortcut);
    // The field is looked up on each trigger, because the focus may have moved since the action
    // was last enabled.
    make(Command::undo, tr("&Undo"), [] {
        if (auto field = focusedTextField())
            field->undo();
    });
    make(Command::redo, tr("&Redo"), [] {
        if (auto field = focusedTextField())
            field->redo();
    });
    make(Command::putBack, tr("&Put Back Trashed Items"), [this] { model_.undoLastTrash(); });
    make(Command::find, tr("&Find…"), [this] { model_.requestSearchFocus(); });
    make(Command::settings, tr("&Settings…"), [this] {
        if (host_.openSettings)
            host_.openSettings();
    });
    action(Command::settings)->setMenuRole(QAction::PreferencesRole);
    make(Command::rescan, tr("&Rescan"), [this] { model_.rescan(); });
    // Unlike the list's own go-up key, the command leaves the selection alone.
    make(Command::enclosingFolder, tr("&Enclosing Folder"), [this] { model_.goUp(); });
    make(Command::asList, tr("As &List"), [this] { model_.setSidebarMode(AppModel::SidebarMode::list); });
    make(Command::asTree, tr("As &Tree"), [this] { model_.setSidebarMode(AppModel::SidebarMode::tree); });
    // Being exclusive, the group unchecks one mode when the other is checked; refresh therefore
    // only has to check the current one.
    sidebarGroup_ = new QActionGroup(this);
    sidebarGroup_->setExclusive(true);
    for (Command mode : {Command::asList, Command::asTree}) {
        action(mode)->setCheckable(true);
        sidebarGroup_->addAction(action(mode));
    }
    make(Command::quickLook, tr("&Quick Look"), [this] { model_.toggleQuickLook(); });
    make(Command::tour, tr("Tarvenik &Tour"), [this] { model_.setShowOnboarding(true); });
    make(Command::showTips, tr("&Show Tips Again"), [this] { model_.replayCoachMarks(); });
    make(Command::shortcuts, tr("&Keyboard Shortcuts"), [this] { model_.setShowShortcuts(true); });
    // Without a usable address the command's slot in actions_ stays null. Code that goes through
    // the commands, such as title, actions and fillMenuBar, has to allow for that.
    if (host_.website.isValid() && !host_.website.isEmpty()) {
        make(Command::website, tr("Tarvenik &Website"), [this] {
            if (model_.services().workspace)
                model_.services().workspace->openUrl(host_.website);
        });
    }
    make(Command::checkForUpdates, tr("&Check for Updates…"), [this] {
        if (host_.checkForUpdates)
            host_.checkForUpdates();
    });

    // Every change the model notifies may change a rule's answer; the rules are cheap.
    const QMetaObject* meta = model_.metaObject();
    // The slot is found by its name as text, so renaming refresh() or taking it out of the slots
    // section still compiles, but the connections below would fail at run time.
    const QMetaMethod refreshSlot = metaObject()->method(metaObject()->indexOfSlot("refresh()"));
    // Starting after QObject's own methods leaves out destroyed(), which also exists without
    // parameters and would run refresh on a model that is already being torn down.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.parameterCount() == 0)
            connect(&model_, method, this, refreshSlot);
    }
    connect(qApp, &QApplication::focusChanged, this, &AppCommands::refreshTextEditing);
    // No signal has come yet, so the first states are set by hand. This has to come after the last
    // make, since refresh uses the list, tree, undo and redo actions without a null check.
    refresh();
}

// Creates the action as a child of this object, which thus owns it, and files it under its
// command. Calling it twice for one command would replace the entry while the first action lives
// on with its shortcut.
QAction* AppCommands::make(Command command, const QString& title, std::function<void()> run) {
    // The title carries the menu bar's access key ("&Home"); shown anywhere else, the name
    // goes without it.
    auto* action = new QAction(title, this);
    action->setToolTip(withoutAccessKeys(title));
    action->setIconText(withoutAccessKeys(title));
    action->setShortcut(keySequence(command));
    // The shortcut works wherever the main window is active.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    // The array is sized by commandCount, which is derived from checkForUpdates. That enumerator
    // must stay the last one for every index to fit.
    actions_[static_cast<std::size_t>(command)] = action;
    return action;
}

QString AppCommands::title(Command command) const {
    QAction* each = action(command);
    return each ? withoutAccessKeys(each->text()) : QString();
}

// A single "&" is dropped and a pair becomes one: "&Home" gives "Home", "A && B" gives "A & B". A
// lone "&" at the very end is dropped too.
QString AppCommands::withoutAccessKeys(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                plain.append(u'&');
                // Steps over the second half of the pair, which would otherwise be read as the
                // start of another marker.
                ++i;
            }
            continue;
        }
        plain.append(text[i]);
    }
    return plain;
}

// Follows the order of the Command enum, since the array is indexed by it, and leaves out empty
// slots.
QList<QAction*> AppCommands::actions() const {
    QList<QAction*> list;
    for (QAction* action : actions_)
        if (action)
            list << action;
    return list;
}

void AppCommands::refresh() {
    for (int i = 0; i < commandCount; ++i) {
        const auto command = static_cast<Command>(i);
        // isEnabled answers false for these two; applying that here would switch them off for a
        // moment before refreshTextEditing sets them.
        if (command == Command::undo || command == Command::redo)
            continue;
        if (QAction* each = action(command))
            each->setEnabled(isEnabled(command, model_));
    }
    const bool tree = model_.sidebarMode() == AppModel::SidebarMode::tree;
    // setChecked emits toggled but not triggered, so showing the model's mode here does not call
    // setSidebarMode again.
    action(tree ? Command::asTree : Command::asList)->setChecked(true);
    refreshTextEditing();
}

// Without an editable field the optional is empty and both actions go off. It runs on each focus
// change, at the end of refresh and when the Edit menu opens.
void AppCommands::refreshTextEditing() {
    const std::optional<TextField> field = focusedTextField();
    action(Command::undo)->setEnabled(field && field->canUndo());
    action(Command::redo)->setEnabled(field && field->canRedo());
}

// The bar owns the menus made here, but the actions stay with this object, which must therefore
// outlive their use in the bar. Call it once per bar, as a second call would add the four menus
// again.
void AppCommands::fillMenuBar(QMenuBar& bar) {
    QMenu* file = bar.addMenu(tr("&File"));
    file->addAction(action(Command::home));
    file->addAction(action(Command::addFolder));
    file->addSeparator();
    file->addAction(action(Command::closeWindow));
    file->addAction(action(Command::quit));

    QMenu* edit = bar.addMenu(tr("&Edit"));
    edit->addAction(action(Command::undo));
    edit->addAction(action(Command::redo));
    // A text field's undo state changes with every keystroke; read it when the menu opens.
    connect(edit, &QMenu::aboutToShow, this, &AppCommands::refreshTextEditing);
    edit->addSeparator();
    edit->addAction(action(Command::putBack));
    edit->addSeparator();
    edit->addAction(action(Command::find));
    edit->addSeparator();
    edit->addAction(action(Command::settings));

    QMenu* navigate = bar.addMenu(tr("&Navigate"));
    navigate->addAction(action(Command::rescan));
    navigate->addAction(action(Command::enclosingFolder));
    navigate->addSeparator();
    navigate->addAction(action(Command::asList));
    navigate->addAction(action(Command::asTree));
    navigate->addSeparator();
    navigate->addAction(action(Command::quickLook));

    QMenu* help = bar.addMenu(tr("&Help"));
    help->addAction(action(Command::tour));
    help->addAction(action(Command::showTips));
    help->addAction(action(Command::shortcuts));
    // Tested before the separator is added, so that a missing web site does not leave two
    // separators in a row.
    if (QAction* website = action(Command::website)) {
        help->addSeparator();
        help->addAction(website);
    }
    help->addSeparator();
    help->addAction(action(Command::checkForUpdates));
}

} // namespace tarvenik
