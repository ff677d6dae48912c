#pragma once

// The key sequences of the main-menu commands that the results screen names in its help texts.
// The menus own the sequences; the screen only shows their names, in the desktop's notation.

#include <QKeySequence>
#include <QString>

namespace tarvenik::CommandKeys {

inline QKeySequence home() {
    return QKeySequence(Qt::CTRL | Qt::Key_N);
}
inline QKeySequence enclosingFolder() {
    return QKeySequence(Qt::CTRL | Qt::Key_Up);
}
inline QKeySequence rescan() {
    return QKeySequence(Qt::CTRL | Qt::Key_R);
}
inline QKeySequence find() {
    return QKeySequence(Qt::CTRL | Qt::Key_F);
}
inline QKeySequence putBackTrashedItems() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

inline QString name(const QKeySequence& keys) {
    return keys.toString(QKeySequence::NativeText);
}

// `text` with its key glyph run (such as "⌘N") replaced by the name of `keys`.
inline QString withKeyName(QString text, const QString& glyphs, const QKeySequence& keys) {
    return text.replace(glyphs, name(keys));
}

} // namespace tarvenik::CommandKeys
