#pragma once

// The results screen's keys: one event filter on the QWindow of the screen's top-level window,
// so it sees each key press of that window once, before any widget. It acts only while the
// results are shown and nothing covers them (a modal dialog, an open popup, the cleanup sheet,
// the confirmation, the tour, the shortcuts sheet); what it acts on is consumed, everything else
// passes on unchanged. The key table applies while the list, the tree, the search results or the
// chart has the keyboard, or nothing in the window does: a focused button, check box, field or
// other control keeps its own keys (Return presses a focused button, as on the desktop). The
// Menu key and Shift+F10 ask the focused widget (else the screen) for its menu. It lives and
// dies with the screen that made it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

class QKeyEvent;

namespace tarvenik {

class AppModel;

class ResultsKeyFilter : public QObject {
    Q_OBJECT
public:
    // Watches the window `screen` is in, now or once that window exists.
    ResultsKeyFilter(AppModel& model, QWidget* screen);
    ~ResultsKeyFilter() override;

    // The window whose keys it handles (the results screen's main window), or none yet.
    QWindow* window() const { return window_; }
    // Follows the screen into the window it is in now.
    void attach();

    // No modifier but the keypad's and the keyboard group's.
    static bool isPlain(Qt::KeyboardModifiers modifiers);
    // Ctrl (the platform's command key) and nothing else that counts.
    static bool isCommandAlone(Qt::KeyboardModifiers modifiers);
    // Plain, or with Shift.
    static bool allowsTypeSelect(Qt::KeyboardModifiers modifiers);
    // Every character a letter, a mark, a digit or punctuation (not empty).
    static bool isTypeSelectText(const QString& text);
    // Whether the screen's key table applies while `focus` has the keyboard (none: nothing has
    // it): item views, the chart, and widgets that set the property below to true.
    static bool takesScreenKeys(const QWidget* focus);
    static constexpr const char* screenKeysProperty = "tarvenikScreenKeys";
    // The Menu key, or Shift+F10.
    static bool isMenuKey(const QKeyEvent& event);

    // What the filter does with a key press of its window: true when consumed.
    bool handleKey(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isCovered() const;
    bool handleInTextField(const QKeyEvent& event, QWidget* field);
    bool handleInControl(const QKeyEvent& event, QWidget* control);
    bool openMenu(QWidget* focus);

    AppModel& model_;
    QPointer<QWidget> screen_;
    QPointer<QWidget> topLevel_; // watched for its native window while there is none
    QPointer<QWindow> window_;
};

} // namespace tarvenik
