#pragma once

// Every sheet and window fits the screen it opens on: never wider or taller than the screen's
// available area (less the frame the desktop adds), its content scrolling inside and its
// buttons in a row outside the scrolling part, so they stay in view. A size a window was
// designed at is the size it prefers, capped by the screen. At a large font DPI (texts in
// pixels grow, layout constants do not) a sheet that fitted in its design no longer does.

#include <QMessageBox>
#include <QPoint>
#include <QScrollArea>
#include <QSize>

class QRect;
class QWidget;

namespace tarvenik {

namespace ScreenFit {

// The available area of the screen `window` opens on: its own once it has one, else its
// parent window's, else the primary screen's.
QRect availableArea(const QWidget& window);
// The largest size of `window` itself (without frame) that fits that area with its frame.
QSize room(const QWidget& window);
// `preferred` no larger than the room.
QSize capped(QSize preferred, const QWidget& window);

// How large a fitted window may become: a sheet or a small window never larger than the room; a
// main window as large as the user makes it (maximised or full screen), only opening within
// the room.
enum class Growth { upToRoom, unlimited };

// Makes the top-level `window` open at `preferred` capped by the room (a scroll bar's width
// wider when that costs height and it holds a SheetScrollArea), never grow past the room (with
// Growth::upToRoom), and take a minimum no larger than it; again when it is shown, once the
// window manager framed it, and when it moves to another screen.
void fit(QWidget& window, QSize preferred, Growth growth = Growth::upToRoom);

// Places `window` by its frame (the desktop's, or an estimate before it is framed): centred
// over the window it belongs to (else the screen), inside the available area, panels counted,
// so its title bar can be reached.
void place(QWidget& window);

// Keeps the top-level `window` inside the available area by its frame: a dialog or sheet of
// another window is placed (place) each time it is shown, before it is on screen; every window
// is moved inside once the window manager framed it (the frame it adds is only estimated
// before), while the user has not moved it yet. fit() does this too.
void keepInside(QWidget& window);

// Where a popup of `size` hangs from `anchor` (global coordinates): centred below it, `gap`
// apart, or above it when the room below is short; inside `area` either way, its top-left
// corner winning when it is larger than the area.
QPoint hangingOrigin(const QRect& anchor, QSize size, const QRect& area, int gap);

} // namespace ScreenFit

// The part of a sheet that scrolls: frameless, up and down only, as large as its content wants
// (its size hint and height for a width are the content's, the bar's width added while it
// shows) and as small as a few lines, so the window shrinks it first when the screen is short.
class SheetScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit SheetScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    // The content's height at `width`, no more than the area's maximum height.
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The vertical bar's width while it shows, else 0.
    int barWidth() const;
};

// A message box whose texts scroll when they are taller than the screen allows; its buttons
// stay below them.
class FittingMessageBox : public QMessageBox {
    Q_OBJECT
public:
    explicit FittingMessageBox(QWidget* parent = nullptr);

    // Shows `text` (a child of the box) in place of the box's own label, which can only wrap
    // between words: a word wider than the box would be cut. The label keeps the text for
    // text(). Call after the icon and the informative text are set.
    void setTextWidget(QWidget* text);

    // The scrolling part holding the texts, once the box has been shown.
    SheetScrollArea* textArea() const { return texts_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the box as tall as its texts need at the widths it gave them: the box measures
    // them at one width and lays them out at another (a fractional scale rounds the two
    // differently), which can cost a last line.
    void holdTexts();
    // Where the box is taller than the room: its texts go into a scrolling part as short as
    // the room leaves them.
    void fitTexts();
    // Moves the texts into the scrolling part (once) and returns their height before.
    int wrapTexts();
    // Puts the text widget where the label is, unless it is there or in the scrolling part.
    void placeTextWidget();

    SheetScrollArea* texts_ = nullptr;
    QWidget* textWidget_ = nullptr;
    bool fitting_ = false;
};

} // namespace tarvenik
