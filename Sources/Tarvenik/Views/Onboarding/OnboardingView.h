#pragma once

// The onboarding tour: five pages of 640 × 480 points (where the screen has room) with page dots, "Skip
// Tour", "Back" and "Continue" / "Get Started". Both ways out go through the model's finishOnboarding(); the
// root view presents a new tour, at its first page, each time the model asks for it. Each page turn is said
// once to a screen reader.

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace tarvenik {

class AppModel;
class LiveStatus;
class PageDots;

class OnboardingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageCount = 5;
    // The size the tour prefers; a page that needs more (large text) makes it larger.
    static constexpr QSize designSize{640, 480};

    explicit OnboardingView(AppModel& model, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    int page() const { return page_; }
    QWidget* pageWidget() const { return pageWidget_; }
    QPushButton* skipButton() const { return skip_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* primaryButton() const { return primary_; }
    const PageDots* dots() const { return dots_; }

    void goBack();
    void goOn();

private:
    void showPage(int page, bool animated);
    void updateButtons();
    void announcePage();

    AppModel& model_;
    int page_ = 0;
    LiveStatus* live_ = nullptr;
    QVBoxLayout* pageArea_ = nullptr;
    QPointer<QWidget> pageWidget_;
    QPushButton* skip_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* primary_ = nullptr;
    PageDots* dots_ = nullptr;
};

} // namespace tarvenik
