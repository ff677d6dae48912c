#include "Tarvenik/Views/Onboarding/OnboardingView.h"

#include "Tarvenik/AppModel.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tarvenik {

// Until the tour is built: a way out, so a first start is never stuck.
OnboardingView::OnboardingView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    auto* skip = new QPushButton(tr("Skip Tour"), this);
    connect(skip, &QPushButton::clicked, this, [this] { model_.finishOnboarding(); });
    layout->addWidget(skip, 0, Qt::AlignCenter);
}

} // namespace tarvenik
