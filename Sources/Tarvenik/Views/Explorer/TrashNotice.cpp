/*
 * Shows one line about the last batch moved to the Trash, with a button to undo the move and one
 * to dismiss the notice. The text follows the model's lastTrash() through refresh(). Undo goes
 * straight to the model, while dismissal is only signalled: the widget does not hide itself.
 * Symbol colours are renewed separately when the palette changes.
 */
#include "Tarvenik/Views/Explorer/TrashNotice.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Explorer/CommandKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace tarvenik {

TrashNotice::TrashNotice(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(10);
    const QFont callout = TextStyles::font(TextStyle::callout);

    symbol_ = new QLabel(this);
    symbol_->setFixedSize(16, 16);
    layout->addWidget(symbol_);

    message_ = new QLabel(this);
    message_->setTextFormat(Qt::PlainText);
    message_->setFont(callout);
    layout->addWidget(message_);
    layout->addStretch(1);

    // The key belongs to the menu's "Put Back Trashed Items": one sequence on two controls
    // would make both dead, so the button only names it.
    undo_ = new QPushButton(tr("Undo"), this);
    undo_->setAutoDefault(false);
    undo_->setFont(callout);
    undo_->setToolTip(
        tr("Put Back Trashed Items (%1)").arg(CommandKeys::name(CommandKeys::putBackTrashedItems())));
    FocusRing::attach(undo_);
    connect(undo_, &QPushButton::clicked, this, [this] { model_.undoLastTrash(); });
    layout->addWidget(undo_);

    dismiss_ = new QToolButton(this);
    dismiss_->setAutoRaise(true);
    // Tab reaches the button, but a click does not move the keyboard focus to it.
    dismiss_->setFocusPolicy(Qt::TabFocus);
    dismiss_->setIconSize(QSize(14, 14));
    dismiss_->setToolTip(tr("Dismiss"));
    dismiss_->setAccessibleName(tr("Dismiss"));
    FocusRing::attach(dismiss_, -1);
    connect(dismiss_, &QToolButton::clicked, this, &TrashNotice::dismissRequested);
    layout->addWidget(dismiss_);

    connect(&model_, &AppModel::lastTrashChanged, this, &TrashNotice::refresh);
    refreshColours();
    // A batch that the model already holds sends no signal any more, so it is read once here.
    refresh();
}

QString TrashNotice::message(const TrashBatch& batch) {
    // The count chooses the plural form and fills %Ln; %1 stays in the translated text until arg()
    // puts the size there.
    return tr("Moved %Ln item(s) (%1) to the Trash.", nullptr, static_cast<int>(batch.record.itemCount))
        .arg(ByteCount::format(batch.record.bytes));
}

QString TrashNotice::messageText() const {
    return message_->text();
}

void TrashNotice::refresh() {
    // Keeps the last text while the notice leaves after an undo.
    if (const std::optional<TrashBatch>& batch = model_.lastTrash())
        message_->setText(message(*batch));
}

void TrashNotice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The accent at 8 percent is a light tint that lets the background show through.
    painter.fillRect(rect(), Theme::withOpacity(Theme::accent(palette()), 0.08));
}

// Pixmap and icon carry a fixed colour, so they are made anew for each palette. Their sizes match
// the 16 and 14 set in the constructor.
void TrashNotice::refreshColours() {
    const QColor secondary = Theme::secondaryLabel(palette());
    symbol_->setPixmap(Symbols::pixmap("trash", 16, secondary));
    dismiss_->setIcon(Symbols::icon("xmark", 14, secondary));
}

void TrashNotice::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshColours();
    QWidget::changeEvent(event);
}

} // namespace tarvenik
