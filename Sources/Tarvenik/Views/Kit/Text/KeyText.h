#pragma once

// Key glyphs inside running text: the glyph run of a text is shown as the native text of the
// command's key sequence ("⌘F" becomes "Ctrl+F" here). KeyLabel shows a key text on its own
// (the keyboard-shortcuts sheet) with its arrows as large as its capitals.

#include <QFont>
#include <QKeySequence>
#include <QString>
#include <QWidget>

#include <vector>

namespace tarvenik {

inline QString withKeyText(QString text, const QString& glyphs, const QKeySequence& keys) {
    return text.replace(glyphs, keys.toString(QKeySequence::NativeText));
}

// A one-line key text ("↑ ↓ · Page Up/Down"). The fixed-pitch fonts draw the arrows U+2190 to
// U+2193 at about their small letters' height: here they come from a larger size of the same
// font, at least the capitals' height (along the arrow), centred on the capitals.
class KeyLabel : public QWidget {
    Q_OBJECT
public:
    KeyLabel(const QString& text, const QFont& font, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // The font the arrows of a text in `font` are drawn in.
    static QFont arrowFont(const QFont& font);
    static bool isArrow(QChar c) { return c.unicode() >= 0x2190 && c.unicode() <= 0x2193; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Run {
        QString text;
        bool arrows = false;
    };
    std::vector<Run> runs() const;
    // The line's width and how far it reaches above and below its baseline.
    struct Extent {
        double width = 0;
        double above = 0;
        double below = 0;
    };
    Extent extent() const;

    QString text_;
};

} // namespace tarvenik
