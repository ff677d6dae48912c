/*
 * Decides for each key press of the window whether the results screen acts on it or lets it pass.
 * The event filter serves two watched objects: show and native-window events of the top-level
 * widget lead to attach, which moves the filter to the current QWindow, and key presses of that
 * QWindow go to handleKey. There the phase and the covers are tested first, then the menu key,
 * then the focus: text fields and other controls have short handlers of their own, and what
 * remains reaches the key table. Returning true stops the event before any widget gets it, so a
 * branch must return false for a key it leaves alone.
 */
#include "Tarvenik/Views/Explorer/ResultsKeyFilter.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"
#include "Tarvenik/Views/Sunburst/SunburstView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

namespace tarvenik {
namespace {

// Modifiers that never count: the keypad's (arrows carry it on some systems) and the keyboard
// group switch (AltGr layouts).
constexpr Qt::KeyboardModifiers neutralModifiers = Qt::KeypadModifier | Qt::GroupSwitchModifier;

// Asked before takesScreenKeys, so letters typed into an editor do not reach type-select.
bool isTextField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// No value means the key is not a navigation key, and handleKey goes on to its later branches.
std::optional<OutlineKey> outlineKey(int key) {
    switch (key) {
    case Qt::Key_Down:
        return OutlineKey::down;
    case Qt::Key_Up:
        return OutlineKey::up;
    case Qt::Key_Left:
        return OutlineKey::left;
    case Qt::Key_Right:
        return OutlineKey::right;
    case Qt::Key_Home:
        return OutlineKey::home;
    case Qt::Key_End:
        return OutlineKey::end;
    case Qt::Key_PageUp:
        return OutlineKey::pageUp;
    case Qt::Key_PageDown:
        return OutlineKey::pageDown;
    default:
        return std::nullopt;
    }
}

} // namespace

ResultsKeyFilter::ResultsKeyFilter(AppModel& model, QWidget* screen)
    : QObject(screen), model_(model), screen_(screen) {
    attach();
}

// The windows may be destroyed before this filter; the QPointers are null then and there is
// nothing to remove.
ResultsKeyFilter::~ResultsKeyFilter() {
    if (window_)
        window_->removeEventFilter(this);
    if (topLevel_)
        topLevel_->removeEventFilter(this);
}

// May be called any number of times: each watched object is compared with the current one first,
// and the filter moves only when they differ.
void ResultsKeyFilter::attach() {
    if (!screen_)
        return;
    QWidget* top = screen_->window();
    if (topLevel_ != top) {
        if (topLevel_)
            topLevel_->removeEventFilter(this);
        topLevel_ = top;
        // Told when the window gets its native window (shown for the first time).
        topLevel_->installEventFilter(this);
    }
    // Null until the native window is created. window_ is then null too, and no key is handled
    // until a Show or WinIdChange event brings us back here.
    QWindow* handle = top->windowHandle();
    if (handle == window_)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = handle;
    if (window_)
        window_->installEventFilter(this);
}

bool ResultsKeyFilter::isPlain(Qt::KeyboardModifiers modifiers) {
    return (modifiers & ~neutralModifiers) == Qt::NoModifier;
}

// Ctrl with a keypad arrow still counts, as the keypad bit is masked off; Ctrl+Shift leaves two
// bits and does not.
bool ResultsKeyFilter::isCommandAlone(Qt::KeyboardModifiers modifiers) {
    return (modifiers & ~neutralModifiers) == Qt::ControlModifier;
}

// Shift joins the mask, so a capital letter passes here although isPlain refuses it.
bool ResultsKeyFilter::allowsTypeSelect(Qt::KeyboardModifiers modifiers) {
    return (modifiers & ~(neutralModifiers | Qt::ShiftModifier)) == Qt::NoModifier;
}

bool ResultsKeyFilter::isTypeSelectText(const QString& text) {
    if (text.isEmpty())
        return false;
    // Whole code points, not UTF-16 units: half of a surrogate pair has the surrogate category, so
    // a letter beyond the basic plane would be refused.
    for (char32_t c : text.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
            continue;
        // One space, control character or symbol refuses the whole text: "a-" passes, "a+" does
        // not, since the plus is a math symbol.
        default:
            return false;
        }
    }
    return true;
}

bool ResultsKeyFilter::takesScreenKeys(const QWidget* focus) {
    if (!focus)
        return true;
    // A property that is set wins either way: false takes the key table from an item view, true
    // gives it to any other widget.
    const QVariant marked = focus->property(screenKeysProperty);
    if (marked.isValid())
        return marked.toBool();
    return qobject_cast<const QAbstractItemView*>(focus) || qobject_cast<const SunburstView*>(focus);
}

bool ResultsKeyFilter::isMenuKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~neutralModifiers;
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

bool ResultsKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == topLevel_) {
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            attach();
        // Key presses that reach the top-level widget are passed over here: they were already
        // judged at the QWindow, and would otherwise be handled twice.
        return false;
    }
    if (event->type() != QEvent::KeyPress || !window_ || watched != window_)
        return false;
    return handleKey(*static_cast<QKeyEvent*>(event));
}

bool ResultsKeyFilter::isCovered() const {
    return QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
           model_.isShowingCleanup() || model_.isConfirmingTrash() || model_.showOnboarding() ||
           model_.showShortcuts();
}

// The order of the tests matters: the menu key comes before the sorting by focus, so it works in
// text fields and controls too.
bool ResultsKeyFilter::handleKey(const QKeyEvent& event) {
    if (model_.phase() != AppModel::Phase::results || !window_ || isCovered())
        return false;
    QWidget* focus = topLevel_ ? topLevel_->focusWidget() : nullptr;
    if (isMenuKey(event))
        return openMenu(focus);
    if (focus && isTextField(focus))
        return handleInTextField(event, focus);
    if (!takesScreenKeys(focus))
        return handleInControl(event, focus);

    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool plain = isPlain(modifiers);
    const bool command = isCommandAlone(modifiers);
    const int key = event.key();

    // An open preview is enough for Space to act, even when no item is the target.
    if (plain && key == Qt::Key_Space) {
        if (!model_.quickLookURL() && !model_.actionTarget())
            return false;
        model_.toggleQuickLook();
        return true;
    }
    if (command && key == Qt::Key_Down) {
        model_.openHighlighted();
        return true;
    }
    if (plain)
        if (std::optional<OutlineKey> navigation = outlineKey(key)) {
            model_.handleOutlineKey(*navigation);
            return true;
        }
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        model_.openHighlighted();
        return true;
    }
    if (plain && key == Qt::Key_Escape) {
        // The preview never has the focus, so it cannot see the key: close it here.
        if (model_.quickLookURL()) {
            model_.setQuickLookURL(std::nullopt);
            return true;
        }
        // Reached only with no preview open, so one Escape closes the preview and the next goes to
        // the model, whose answer says whether the key was used.
        return model_.cancelKey();
    }
    if (command && key == Qt::Key_Backspace) {
        model_.toggleCollectorForHighlighted();
        return true;
    }

    // Type-select: typed letters, marks, digits and punctuation, with Shift at most.
    if (!allowsTypeSelect(modifiers))
        return false;
    // Empty for a press of Shift alone, which got past the modifier test; isTypeSelectText refuses
    // it.
    const QString text = event.text();
    if (!isTypeSelectText(text))
        return false;
    return model_.typeSelect(text);
}

bool ResultsKeyFilter::handleInControl(const QKeyEvent& event, QWidget* control) {
    // Qt's push and tool buttons take Space only; on the desktop Return presses them as well.
    const int key = event.key();
    // Null when Return has no button to press for this control; the key then passes on.
    QAbstractButton* button = ButtonKeys::returnTarget(control);
    if (!button || !isPlain(event.modifiers()) || (key != Qt::Key_Return && key != Qt::Key_Enter))
        return false;
    button->click();
    return true;
}

// Gives the key to the widget as a context menu event. The key counts as consumed even if the
// widget shows no menu.
bool ResultsKeyFilter::openMenu(QWidget* focus) {
    // With nothing focused the screen itself answers, as it does while it has the keyboard.
    if (!focus)
        focus = screen_;
    if (!focus)
        return false;
    // A keyboard request: the widget places the menu at what has the focus inside it.
    const QPoint at = focus->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &request);
    return true;
}

// Down or Return leaves the field for the first row. With no rows the key stays with the field.
bool ResultsKeyFilter::handleInTextField(const QKeyEvent& event, QWidget* field) {
    const int key = event.key();
    if (!isPlain(event.modifiers()) ||
        (key != Qt::Key_Down && key != Qt::Key_Return && key != Qt::Key_Enter) ||
        model_.outlineRows().empty())
        return false;
    // The keys go to the search results or the list, which announce the row they select.
    if (!FocusRule::moveFrom(field)) {
        // No other widget took the focus: the screen takes it if it can, else nothing has it. The
        // key table applies with no focus as well, so the next arrow key still works.
        if (screen_ && screen_->focusPolicy() != Qt::NoFocus)
            screen_->setFocus(Qt::OtherFocusReason);
        else
            field->clearFocus();
    }
    // Leaving the field may change what the model shows: look again.
    if (model_.phase() == AppModel::Phase::results) {
        // Fetched again, since the rows tested above may be gone now that the field has lost the
        // focus.
        const std::vector<OutlineRow> rows = model_.outlineRows();
        if (!rows.empty())
            model_.select(rows.front().node);
    }
    // Consumed even when no row was selected, because the focus has already moved.
    return true;
}

} // namespace tarvenik
