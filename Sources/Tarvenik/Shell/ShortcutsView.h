#pragma once

// The keyboard-shortcuts sheet: a fixed table of key texts and what they do. It handles no key
// itself except Return, the default action of its "Done" button, Escape and the Close Window
// key (Ctrl+W), which close the sheet.

#include <QDialog>
#include <QString>

#include <vector>

namespace tarvenik {

class ShortcutsView : public QDialog {
    Q_OBJECT
public:
    struct Row {
        QString keys;        // plain text, shown verbatim
        QString description; // translated
    };

    explicit ShortcutsView(QWidget* parent = nullptr);

    // The 15 rows in order. Key texts of commands and keys are the desktop's native texts of
    // their key sequences ("Ctrl+N"); the rest stand as written.
    static std::vector<Row> rows();
};

} // namespace tarvenik
