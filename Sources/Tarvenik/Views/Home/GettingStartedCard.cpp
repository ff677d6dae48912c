/*
 * Builds the first-run card from a fixed table of steps: a header row with the tour and hide
 * buttons, then one column per step. The card keeps no state about being dismissed. The tour
 * button sets a flag on the model, and the hide button runs the callback handed in by the owner,
 * which has to store the choice and remove the card.
 */
#include "Tarvenik/Views/Home/GettingStartedCard.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Kit/Text/ToneLabel.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvenik {

namespace {

// The macro only marks the literals for translation and leaves them in English; tr() looks them up
// when the card is built. Its context must stay equal to the class's qualified name, or the lookup
// finds nothing and the English text shows.
constexpr GettingStartedCard::Step stepTable[GettingStartedCard::stepCount] = {
    {QT_TRANSLATE_NOOP("tarvenik::GettingStartedCard", "Scan"),
     QT_TRANSLATE_NOOP("tarvenik::GettingStartedCard",
                       "Click Scan on your startup disk, or add a folder below.")},
    {QT_TRANSLATE_NOOP("tarvenik::GettingStartedCard", "Look around"),
     QT_TRANSLATE_NOOP("tarvenik::GettingStartedCard", "Click pieces of the chart to find the big ones.")},
    {QT_TRANSLATE_NOOP("tarvenik::GettingStartedCard", "Clean up"),
     QT_TRANSLATE_NOOP("tarvenik::GettingStartedCard",
                       "Collect what you don't need and move it to the Trash.")},
};

// The step's number in white on an accent disc, 24 points.
class StepNumber final : public QWidget {
public:
    StepNumber(int number, QWidget* parent) : QWidget(parent), number_(number) {
        setFixedSize(24, 24);
        setFont(TextStyles::font(TextStyle::callout, QFont::Bold));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Read at each paint, so the disc follows a changed palette.
        painter.setBrush(Theme::accent(palette()));
        painter.drawEllipse(QRectF(rect()));
        // The pen was switched off to leave the disc without an outline; without a new one the
        // number would not be drawn.
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(number_));
    }

private:
    int number_;
};

} // namespace

// Points to the first of stepCount entries in static storage: the caller must not free them, and
// has to translate the texts itself.
const GettingStartedCard::Step* GettingStartedCard::steps() {
    return stepTable;
}

GettingStartedCard::GettingStartedCard(AppModel& model, std::function<void()> dismiss, QWidget* parent)
    : TintedPanel([](const QPalette& palette) { return Theme::accent(palette); }, 0.07, 0.25, 14, parent) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(18, 18, 18, 18);
    rows->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->addWidget(
        new ToneLabel(tr("Getting started"), TextStyle::headline, Tone::primary, std::nullopt, this));
    header->addStretch(1);
    tour_ = new CardButton(tr("Take the Tour"), std::string(), CardButton::Style::link,
                           CardButton::Size::regular, this);
    header->addWidget(tour_);
    header->addSpacing(8);
    hide_ = new CardButton(QString(), "xmark", CardButton::Style::plain, CardButton::Size::small, this);
    hide_->setToolTip(tr("Hide"));
    header->addWidget(hide_);
    rows->addLayout(header);

    auto* stepsRow = new QHBoxLayout;
    stepsRow->setSpacing(18);
    for (int i = 0; i < stepCount; ++i) {
        auto* step = new QHBoxLayout;
        step->setSpacing(10);
        // The table counts from 0 and the discs from 1, so entry 0 shows "1".
        step->addWidget(new StepNumber(i + 1, this), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(
            new ToneLabel(tr(stepTable[i].title), TextStyle::callout, Tone::primary, QFont::DemiBold, this));
        auto* text =
            new ToneLabel(tr(stepTable[i].text), TextStyle::callout, Tone::secondary, std::nullopt, this);
        text->setWordWrap(true);
        texts->addWidget(text);
        // Takes up the spare height, so a step with short text stays level with a neighbour whose
        // text wraps onto more lines.
        texts->addStretch(1);
        step->addLayout(texts, 1);
        stepsRow->addLayout(step, 1);
    }
    rows->addLayout(stepsRow);

    connect(tour_, &QAbstractButton::clicked, this, [&model] { model.setShowOnboarding(true); });
    // The callback runs while the button's click is still being handled, so it must not delete the
    // card at once; deleteLater() is fine. An empty callback is allowed and makes the button do
    // nothing, where calling it would throw.
    connect(hide_, &QAbstractButton::clicked, this, [dismiss = std::move(dismiss)] {
        if (dismiss)
            dismiss();
    });
}

} // namespace tarvenik
