#pragma once

// Key glyphs inside running text: the glyph run of a text is shown as the native text of the
// command's key sequence ("⌘F" becomes "Ctrl+F" here).

#include <QKeySequence>
#include <QString>

namespace tarvenik {

inline QString withKeyText(QString text, const QString& glyphs, const QKeySequence& keys) {
    return text.replace(glyphs, keys.toString(QKeySequence::NativeText));
}

} // namespace tarvenik
