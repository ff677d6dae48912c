#include "Tarvenik/Views/Cleanup/CleanupView.h"

#include "Tarvenik/AppModel.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace tarvenik {

// An empty sheet that closes, until the suggestions are built.
CleanupView::CleanupView(AppModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace tarvenik
