#include "Tarvenik/Views/Home/HomeView.h"

#include "Tarvenik/AppModel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tarvenik {

// An empty page until the screen is built.
HomeView::HomeView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("HomeView"), this), 0, Qt::AlignCenter);
}

} // namespace tarvenik
