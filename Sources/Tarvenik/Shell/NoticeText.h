#pragma once

// The text of the notice: plain text (it holds file names, never markup) that wraps at word
// boundaries and, where a word (a long name) is wider than a line, at any character, so every
// name reads whole. A "• name: reason" line keeps its shape: the bullet stays with the name's
// start and its further lines are indented under the name. Selectable by mouse, never a stop of
// Tab (the notice's one control is its button). Each line it draws is reported to TextFit.

#include <QTextEdit>

#include <utility>

namespace tarvenik {

class NoticeText : public QTextEdit {
    Q_OBJECT
public:
    explicit NoticeText(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    const QString& message() const { return message_; }
    // The lines as laid out at the current width, in order (a list item's first line with its
    // bullet).
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Lays the message out anew in the current font: the list items' indent follows the font.
    void relayout();
    // The width of the longest paragraph unwrapped, and the width it is laid out at by choice.
    int idealWidth() const;
    int preferredWidth() const;

    QString message_;
    bool followingPalette_ = false;
    // Measured once per layout (layouts ask again and again): the ideal width, a height for a width.
    mutable int idealWidth_ = -1;
    mutable std::pair<int, int> heightFor_{-1, 0};
};

} // namespace tarvenik
