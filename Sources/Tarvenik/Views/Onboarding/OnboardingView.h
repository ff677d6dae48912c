#pragma once

// The onboarding tour, presented by the root view while the model's showOnboarding is set.

#include <QWidget>

namespace tarvenik {

class AppModel;

class OnboardingView : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingView(AppModel& model, QWidget* parent = nullptr);

private:
    AppModel& model_;
};

} // namespace tarvenik
