#pragma once

// The explanation card of one coach step: symbol, title, position ("3/5"), text, "Skip Tips"
// and "Next" (or "Done" on the last step).

#include "Tarvenik/CoachStep.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace tarvenik {

class AppModel;
class LiveStatus;

class CoachBubble : public QWidget {
    Q_OBJECT
public:
    // The card's shadow needs room around it: the card is inset by this much in the widget.
    static constexpr int shadowMargin = 16;

    CoachBubble(AppModel& model, QWidget* parent = nullptr);
    void setStep(CoachStep step);
    CoachStep step() const { return step_; }

    // The step's title and text as shown.
    static QString title(CoachStep step);
    static QString text(CoachStep step);
    static const char* symbol(CoachStep step);
    // "1/5" … "5/5".
    static QString position(CoachStep step);

    // Says the step's title and text to a screen reader, once for each call.
    void announce();

    QPushButton* nextButton() const { return next_; }
    QPushButton* skipButton() const { return skip_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& model_;
    CoachStep step_ = CoachStep::chart;
    LiveStatus* live_ = nullptr;
    QLabel* symbol_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* skip_ = nullptr;
    QPushButton* next_ = nullptr;
};

} // namespace tarvenik
