#pragma once

// The first-run card: three numbered steps, a link to the tour and a button that hides the card
// for good (the home screen supplies that action).

#include "Tarvenik/Views/Home/TintedPanel.h"

#include <functional>

namespace tarvenik {

class AppModel;
class CardButton;

class GettingStartedCard final : public TintedPanel {
    Q_OBJECT
public:
    GettingStartedCard(AppModel& model, std::function<void()> dismiss, QWidget* parent = nullptr);

    struct Step {
        const char* title;
        const char* text;
    };
    // The three steps' texts (English keys).
    static const Step* steps();
    static constexpr int stepCount = 3;

    CardButton* tourButton() const { return tour_; }
    CardButton* hideButton() const { return hide_; }

private:
    CardButton* tour_;
    CardButton* hide_;
};

} // namespace tarvenik
