#pragma once

// Where the keyboard goes when a screen appears and when the control that has it goes away:
// hidden, disabled or deleted, also while its window is covered by a sheet or dialog (so the
// keyboard comes back to a control that is still there when the sheet closes). One rule for the
// program, kept in one place: a screen marks itself a scope, names its landing (where the
// keyboard goes whenever it appears, by any route) and may name its own choice for a control
// that goes; otherwise the keyboard goes to the next control of the leaving one's group, else
// the previous one, else the screen itself, never to nothing and never on to whatever Qt's Tab
// chain holds next (a toolbar button). A control marked Tab-only (one that starts a scan) gets
// the keyboard from Tab or a click alone. A window that becomes active without a usable focused
// control gets the same choice (Qt would give its first Tab stop); a window whose dialog closes
// is activated again, a popup that closes with the keyboard on nothing gives it back to the
// control that opened it, and the menu bar left for another window gives it back to the control
// it took it from.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tarvenik {

class FocusRule final : public QObject {
    Q_OBJECT
public:
    // The scope's choice for `leaving` (none: its control went unseen), best first; the first
    // that can take the keyboard gets it. None that can leaves it to the scope around, then to
    // the group rule.
    using Choice = std::function<QList<QWidget*>(QWidget* leaving)>;
    // Where a screen gives the keyboard when it appears, best first; the first that can take it
    // gets it, else the screen itself.
    using Landing = std::function<QList<QWidget*>()>;

    // Starts the parts of the rule that concern every window (dialogs and popups closing, the
    // focus ring of a window opened by a key). Once per process; later calls do nothing.
    static void install();
    // Makes `scope` a screen of the rule, with its own choice when given.
    static void setScope(QWidget* scope, Choice choice = {});
    // Makes `screen` (a scope) land the keyboard on `landing` whenever it appears: shown, or
    // its window activated with nothing focused. Without a landing, on the screen itself.
    static void setLanding(QWidget* screen, Landing landing = {});
    // Ends `scope`'s part in the rule (from its destructor, before its children go).
    static void leaveScope(QWidget* scope);
    // Gives the keyboard to `screen`'s landing now.
    static void land(QWidget* screen);
    // `control` gets the keyboard only from Tab or a click on it: the rule never gives it.
    static void setTabOnly(QWidget* control);
    static bool isTabOnly(const QWidget* control);
    // Moves the keyboard off `leaving` now, as the rule says, to a control that is shown and
    // stays shown while `gone` (the widget being hidden, when any) goes. True when it moved.
    static bool moveFrom(QWidget* leaving, const QWidget* gone = nullptr);
    // Whether `widget` can take the keyboard and stays shown while `gone` goes.
    static bool canTake(const QWidget* widget, const QWidget* gone = nullptr);
    // The reason a move of the rule gives: the keyboard's (its ring shows) when the last input
    // was a key, else none in particular.
    static Qt::FocusReason reason();
    // Gives `target` the keyboard for `why`; a keyboard reason shows the ring even while
    // `target`'s window is not active yet.
    static void give(QWidget* target, Qt::FocusReason why);
    // The modal dialog on top when it blocks `window`, which has the window system's keyboard.
    static QWidget* blockingModal(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusRule();
    static FocusRule& instance();
    void focusChanged(QWidget* old, QWidget* now);
    void watch(QWidget* widget);
    void unwatch(QWidget* widget);
    void watchWindow(QWidget* window);
    void settle(QWidget* window);
    void leaveMenuBar(QWidget* window);
    static QWidget* scopeOf(const QWidget* widget);
    static QWidget* landingOf(QWidget* screen);
    static bool place(QWidget* scope, QWidget* leaving, const QWidget* gone);
    static QWidget* byGroup(QWidget* leaving, QWidget* scope, const QWidget* gone);

    QList<QPointer<QWidget>> watched_;
    QList<QPointer<QWidget>> windows_;
    QPointer<QWidget> beforeMenuBar_; // the control the menu bar took the keyboard from
};

} // namespace tarvenik
