#pragma once

// Tooltips take rich text whenever it looks like it, so a file named "<b>x" would show in bold.
// Names and paths go through this: escaped, and laid out as the plain text was. A screen
// reader reads a widget's tooltip as its description unless it has one: setPlainToolTip gives
// it the plain text as well.

#include <QString>
#include <QTextDocument>
#include <QWidget>

namespace tarvenik {

inline QString plainToolTip(const QString& plain) {
    return plain.isEmpty() ? QString() : Qt::convertFromPlainText(plain, Qt::WhiteSpacePre);
}

inline void setPlainToolTip(QWidget& widget, const QString& plain) {
    widget.setToolTip(plainToolTip(plain));
    widget.setAccessibleDescription(plain);
}

} // namespace tarvenik
