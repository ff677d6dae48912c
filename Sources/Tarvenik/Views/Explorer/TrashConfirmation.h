#pragma once

// The question before the Delete List goes to the Trash. Shown by the results screen while the
// model's isConfirmingTrash is set; closing it in any way clears the flag, and only "Move to
// Trash" moves anything. "Cancel" is the default and the escape button.

#include "Tarvenik/Views/Kit/Text/ScreenFit.h"

#include <cstdint>

namespace tarvenik {

class AppModel;

class TrashConfirmation : public FittingMessageBox {
    Q_OBJECT
public:
    TrashConfirmation(AppModel& model, QWidget* parent);

    static QString title();
    // The count and total of the list, and the warning paragraph when system folders are on it.
    static QString message(std::int64_t itemCount, std::int64_t bytes, bool hasSystemFolders);

    QPushButton* moveButton() const { return move_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    AppModel& model_;
    QPushButton* move_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace tarvenik
