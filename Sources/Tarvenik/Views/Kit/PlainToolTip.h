#pragma once

// Tooltips take rich text whenever it looks like it, so a file named "<b>x" would show in bold.
// Names and paths go through this: escaped, and laid out as the plain text was.

#include <QString>
#include <QTextDocument>

namespace tarvenik {

inline QString plainToolTip(const QString& plain) {
    return plain.isEmpty() ? QString() : Qt::convertFromPlainText(plain, Qt::WhiteSpacePre);
}

} // namespace tarvenik
