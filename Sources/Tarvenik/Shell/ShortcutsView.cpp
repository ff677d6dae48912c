/*
 * Builds the keyboard-shortcuts sheet: a title, a scrolling table of keys with what they do, and a
 * bar with the Done button. rows() supplies the translated table, and the constructor measures all
 * key texts before it lays out a single row, so that the descriptions line up. Each pair of labels
 * is wrapped in a ShortcutRow, for which an accessibility factory supplies one spoken sentence in
 * place of two labels. The sheet's height is worked out last, from the finished column.
 */
#include "Tarvenik/Shell/ShortcutsView.h"

#include "Tarvenik/Shell/AppCommands.h"
#include "Tarvenik/Views/Kit/Access/AccessibleFactory.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Text/KeyText.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvenik {

namespace {

QString native(const QKeySequence& keys) {
    return keys.toString(QKeySequence::NativeText);
}

// Asks AppCommands for the keys at run time, so a command's changed key shows here without an edit
// to the table.
QString keysOf(Command command) {
    return native(AppCommands::keySequence(command));
}

constexpr int sheetWidth = 420;

// A plain HLine frame is drawn in the WindowText colour, which is why that role takes the
// separator colour. The colour is read from the parent's palette when the line is made.
QFrame* separatorLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, Theme::separator(parent->palette()));
    line->setPalette(palette);
    return line;
}

// One row of the table: its key text, then what the keys do, in the columns the sheet lines up.
// A screen reader reads the row as one sentence ("Ctrl+F, Search in this folder"), never its
// two labels apart.
class ShortcutRow final : public QWidget {
public:
    // Takes over both labels, whatever parent they were made with. Every row has a layout of its
    // own, so nothing but the shared keyWidth makes the descriptions of different rows start at
    // the same place.
    ShortcutRow(KeyLabel* keys, QLabel* description, int keyWidth, QWidget* parent)
        : QWidget(parent), keys_(keys), description_(description) {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        // The description width worked out in the sheet's constructor subtracts this same 24;
        // change both together.
        line->setSpacing(24);
        keys->setParent(this);
        description->setParent(this);
        keys->setFixedWidth(keyWidth);
        line->addWidget(keys, 0, Qt::AlignLeft | Qt::AlignTop);
        line->addWidget(description, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    // Both texts go into one arg() call, which fills the places in a single pass, so a percent
    // sign and digit inside a key text or description is not taken for a place.
    QString sentence() const {
        return ShortcutsView::tr("%1, %2", "a shortcut read aloud: the keys, what they do")
            .arg(keys_->text(), description_->text());
    }

private:
    KeyLabel* keys_;
    QLabel* description_;
};

// Presents a row as a single static text. The child functions must agree with each other: with a
// count of 0, no index or point may lead to a label, or a reader could still reach the two halves
// separately.
class ShortcutRowInterface final : public QAccessibleWidget {
public:
    explicit ShortcutRowInterface(ShortcutRow* row) : QAccessibleWidget(row, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const ShortcutRow*>(widget())->sentence();
        return QAccessibleWidget::text(t);
    }
    // The labels are read as the row, not on their own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

// Recognises rows by dynamic_cast, not by the class name passed in: ShortcutRow has no Q_OBJECT,
// so its meta-object carries the name of QWidget. Null for other objects means that this factory
// has nothing for them.
QAccessibleInterface* rowInterface(const QString&, QObject* object) {
    if (auto* row = dynamic_cast<ShortcutRow*>(object))
        return new ShortcutRowInterface(row);
    return nullptr;
}

} // namespace

// The order of the entries is the order on the sheet. Keys that belong to a command come from
// keysOf; keys without one here, such as the arrows, are written out as text.
std::vector<ShortcutsView::Row> ShortcutsView::rows() {
    struct Entry {
        QString keys;
        // The untranslated source text: QT_TRANSLATE_NOOP only marks it for the translation tools.
        const char* description;
    };
    // Adds or removes the highlighted item in the results screen's own key handling.
    const QKeySequence collectKey(Qt::CTRL | Qt::Key_Backspace);
    const Entry entries[] = {
        {keysOf(Command::home), QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Home")},
        {keysOf(Command::addFolder), QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Add Folder…")},
        {keysOf(Command::rescan), QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Rescan")},
        {keysOf(Command::enclosingFolder), QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Enclosing Folder")},
        {QStringLiteral("↑ ↓ · Page Up/Down"),
         QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Move through the list")},
        {QStringLiteral("A–Z"), QT_TRANSLATE_NOOP("tarvenik::ShortcutsView",
                                                  "Jump to the item whose name starts with what you type")},
        {QStringLiteral("→ / Return"),
         QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Open the folder (in the tree: expand)")},
        {QStringLiteral("←"),
         QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Enclosing folder (in the tree: collapse)")},
        {native(collectKey),
         QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Add to or remove from the Delete List")},
        {keysOf(Command::find), QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Search in this folder")},
        {QStringLiteral("↓ / Return"),
         QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "From the search field, go to the results")},
        {QStringLiteral("Esc"),
         QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Close the search, or clear the selection")},
        {QStringLiteral("Space / ") + keysOf(Command::quickLook),
         QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Quick Look the selected item")},
        {keysOf(Command::putBack), QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Put Back Trashed Items")},
        {keysOf(Command::settings), QT_TRANSLATE_NOOP("tarvenik::ShortcutsView", "Settings")},
    };
    std::vector<Row> rows;
    // Translated at each call, so the result follows the translators installed at that moment. The
    // context string must stay the same as in the table's marks, or the lookup finds nothing and
    // returns the source text.
    for (const Entry& entry : entries)
        rows.push_back(
            {entry.keys, QCoreApplication::translate("tarvenik::ShortcutsView", entry.description)});
    return rows;
}

ShortcutsView::ShortcutsView(QWidget* parent) : QDialog(parent) {
    installAccessibleFactory<&rowInterface>();
    setWindowTitle(tr("Keyboard Shortcuts"));
    // Closes the sheet with the key of the close-window command. It ends in reject() and Done in
    // accept(), but both emit finished, which RootSheets uses to clear the model's showShortcuts.
    auto* closeKey = new QAction(this);
    closeKey->setShortcut(AppCommands::keySequence(Command::closeWindow));
    closeKey->setShortcutContext(Qt::WindowShortcut);
    connect(closeKey, &QAction::triggered, this, &QDialog::reject);
    addAction(closeKey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* title = new QLabel(tr("Keyboard Shortcuts"), this);
    title->setFont(TextStyles::font(TextStyle::title2, QFont::DemiBold));
    title->setTextFormat(Qt::PlainText);
    // Room for the tail of its y, which at a fractional device pixel ratio reaches past the font's
    // height a label is given.
    title->setMinimumHeight(TextStyles::lineHeight(title->font()));
    auto* titleBox = new QVBoxLayout;
    titleBox->setContentsMargins(20, 20, 20, 20);
    titleBox->addWidget(title);
    column->addLayout(titleBox);
    column->addWidget(separatorLine(this));

    // The rows scroll where the screen is too short for them; "Done" stays below them. (The grid
    // takes the rows into the scrolling part.)
    auto* rowsArea = new SheetScrollArea(this);
    auto* rowsHost = new QWidget(rowsArea);
    auto* grid = new QGridLayout(rowsHost);
    // The left and right 20 here are the 2 * 20 taken off the sheet's width for the descriptions.
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(10);
    const QColor dimmed = Theme::secondaryLabel(palette());
    const std::vector<Row> entries = rows();
    const QFont keyFont = TextStyles::monospaced(TextStyle::body);
    // Two passes: the widest key text must be known before any description can be wrapped. With
    // keys up to 150 wide, a description gets 420 - 40 - 24 - 150 = 206; with keys of 250 only 106
    // would be left, so the lower limit of 120 applies.
    std::vector<KeyLabel*> keyLabels;
    int keyWidth = 0;
    for (const Row& entry : entries) {
        keyLabels.push_back(new KeyLabel(entry.keys, keyFont, this));
        keyWidth = std::max(keyWidth, keyLabels.back()->sizeHint().width());
    }
    // The descriptions wrap in what the keys leave of the sheet's width.
    const int descriptionWidth = std::max(120, sheetWidth - 2 * 20 - 24 - keyWidth);
    int row = 0;
    for (const Row& entry : entries) {
        // keyLabels was filled from the same entries in the same order, so the row number serves
        // as the index for both.
        KeyLabel* keys = keyLabels[static_cast<std::size_t>(row)];
        QPalette keyPalette = keys->palette();
        keyPalette.setColor(QPalette::WindowText, dimmed);
        keys->setPalette(keyPalette);
        auto* description = new QLabel(entry.description, this);
        description->setTextFormat(Qt::PlainText);
        description->setWordWrap(true);
        // Set before the height is asked for, because heightForWidth counts the margins in.
        description->setContentsMargins(TextStyles::inkMargins(description->font(), entry.description));
        description->setFixedWidth(descriptionWidth);
        // A wrapped label's height depends on its width; with both fixed, the layouts above it
        // need not negotiate and every line of the text has its room.
        description->setFixedHeight(description->heightForWidth(descriptionWidth));
        // Spans both columns, since the row widget itself places the keys and the description.
        grid->addWidget(new ShortcutRow(keys, description, keyWidth, this), row, 0, 1, 2,
                        Qt::AlignLeft | Qt::AlignTop);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    rowsArea->setWidget(rowsHost);
    column->addWidget(rowsArea, 1);
    column->addWidget(separatorLine(this));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 16, 16, 16);
    // Takes up the spare width, which pushes Done to the far end of the bar.
    bar->addStretch(1);
    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("done"));
    // Return presses the default button, so the sheet can be closed without moving the focus.
    done->setDefault(true);
    FocusRing::attach(done); // a default button looks the same with and without the focus
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    bar->addWidget(done);
    // The bar has to be in the column before the sheet is sized: totalHeightForWidth counts only
    // what has been added by then.
    column->addLayout(bar);
    // As tall as the rows are at the sheet's width, where the screen has room for it.
    ScreenFit::fit(*this, QSize(sheetWidth, column->totalHeightForWidth(sheetWidth)));
}

} // namespace tarvenik
