/*
 * Asks whether to move the collected items to the Trash and passes the answer to the model. Texts
 * and total are worked out once, in the constructor, so they describe the collector as it stood
 * then. The answer is handled in one place, when the box finishes.
 */
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Wording.h"

#include <QPushButton>

namespace tarvenik {

TrashConfirmation::TrashConfirmation(AppModel& model, QWidget* parent)
    : FittingMessageBox(parent), model_(model) {
    setIcon(QMessageBox::Warning);
    setWindowTitle(tr("Tarvenik"));
    setTextFormat(Qt::PlainText);
    setText(title());
    std::int64_t bytes = 0;
    for (const FileNode* node : model_.collector())
        bytes += node->size();
    setInformativeText(message(static_cast<std::int64_t>(model_.collector().size()), bytes,
                               model_.collectorHasSystemFolders()));

    move_ = addButton(tr("Move to Trash"), QMessageBox::DestructiveRole);
    // A focused auto-default button becomes the dialog's default, which would take that role from
    // Cancel.
    move_->setAutoDefault(false);
    cancel_ = addButton(tr("Cancel"), QMessageBox::RejectRole);
    setDefaultButton(cancel_);
    setEscapeButton(cancel_);
    // The default button's look does not change with the focus: the ring shows where it is.
    FocusRing::attach(move_);
    FocusRing::attach(cancel_);
    // Return on a focused "Move to Trash" moves; Cancel stays the default.
    ButtonKeys::pressOnReturn(this);

    connect(this, &QMessageBox::finished, this, [this] {
        // Escape reports the escape button as clicked, so it counts as Cancel. The flag is cleared
        // before the move starts, whatever the answer.
        const bool confirmed = clickedButton() == move_;
        model_.setIsConfirmingTrash(false);
        if (confirmed)
            model_.trashCollected();
    });
}

QString TrashConfirmation::title() {
    return tr("Move the items in the Delete List to the Trash?");
}

QString TrashConfirmation::message(std::int64_t itemCount, std::int64_t bytes, bool hasSystemFolders) {
    // tr() fills %Ln and picks the plural form from the count; %1 is left over for arg() to fill
    // with the size.
    QString text =
        tr("%Ln item(s) totaling %1 will be moved to the Trash. You can restore them until you empty "
           "the Trash.",
           nullptr, static_cast<int>(itemCount))
            .arg(ByteCount::format(bytes));
    if (hasSystemFolders)
        text += QStringLiteral("\n\n") +
                linuxWording(tr("⚠️ This includes system folders. macOS or your apps may stop working."));
    return text;
}

} // namespace tarvenik
