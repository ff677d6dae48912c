/*
 * Builds, fills and paints the card that explains one coach step. The constructor lays out the
 * labels and buttons once, and setStep() then fills them from the static tables for title, text,
 * symbol and position and fits the height to the new text. The buttons only tell the model to
 * advance or finish; the card changes when its owner calls setStep() again. Speaking is a separate
 * call, announce(), so that laying out a step does not say it.
 */
#include "Tarvenik/Views/CoachMarks/CoachBubble.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/CoachMarks/CoachPlacement.h"
#include "Tarvenik/Views/Kit/Access/LiveStatus.h"
#include "Tarvenik/Views/Kit/LinkButton.h"
#include "Tarvenik/Views/Kit/ProminentButton.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/KeyText.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvenik {

// The width is fixed, and only the height follows the text. A text scale of 1.25 widens the card
// by a quarter, while 0.9 leaves it at the base width; the shadow adds 16 pixels on each side at
// any scale.
CoachBubble::CoachBubble(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // As many words to a line at a larger font as at the default one.
    setFixedWidth(
        static_cast<int>(std::lround(CoachPlacement::bubbleWidth * std::max(1.0, TextStyles::scale()))) +
        2 * shadowMargin);
    auto* column = new QVBoxLayout(this);
    // The first 16 pixels belong to the shadow, so the content starts 14 pixels inside the card's
    // edge.
    column->setContentsMargins(shadowMargin + 14, shadowMargin + 14, shadowMargin + 14, shadowMargin + 14);
    column->setSpacing(8);

    // The title and text say themselves to a screen reader when a tip appears: the keyboard
    // stays where it is.
    live_ = new LiveStatus(this);
    auto* said = new QVBoxLayout(live_);
    said->setContentsMargins(0, 0, 0, 0);
    said->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    symbol_ = new QLabel(live_);
    header->addWidget(symbol_);
    title_ = new QLabel(live_);
    // Plain text, so that characters such as < or & in a translation are shown as they are and not
    // read as markup.
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(TextStyles::font(TextStyle::headline));
    // A long title wraps rather than running under the position text.
    title_->setWordWrap(true);
    title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header->addWidget(title_, 1);
    position_ = new QLabel(live_);
    position_->setFont(TextStyles::font(TextStyle::caption));
    // A copy of the label's palette with a softer text color, used again for the explanation text
    // below.
    QPalette secondary = position_->palette();
    secondary.setColor(QPalette::WindowText, Theme::secondaryLabel(palette()));
    position_->setPalette(secondary);
    header->addWidget(position_);
    said->addLayout(header);

    text_ = new QLabel(live_);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(TextStyles::font(TextStyle::callout));
    text_->setPalette(secondary);
    said->addWidget(text_);
    column->addWidget(live_);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 2, 0, 0);
    skip_ = makeLinkButton(tr("Skip Tips"), this);
    connect(skip_, &QPushButton::clicked, this, [this] { model_.finishCoachMarks(); });
    buttons->addWidget(skip_);
    buttons->addStretch(1);
    // The label stays empty until setStep() chooses between Next and Done.
    next_ = new ProminentButton(QString(), this);
    // The default look only: Return stays with the results screen's keys.
    next_->setAutoDefault(false);
    connect(next_, &QPushButton::clicked, this, [this] { model_.advanceCoachMarks(); });
    buttons->addWidget(next_);
    column->addLayout(buttons);
    // Comes last because it writes to the labels and the button made above. step_ already says
    // chart, but nothing has been filled in yet.
    setStep(CoachStep::chart);
}

QString CoachBubble::title(CoachStep step) {
    switch (step) {
    case CoachStep::chart:
        return tr("Reading the chart");
    case CoachStep::list:
        return tr("The list");
    case CoachStep::search:
        return tr("Search and filter");
    case CoachStep::tools:
        return tr("Cleanup suggestions and changes");
    case CoachStep::collector:
        return tr("The Delete List");
    }
    // Reached only by a value outside the listed steps. With no default case, a compiler can warn
    // when a new step is missing here.
    return {};
}

QString CoachBubble::text(CoachStep step) {
    switch (step) {
    case CoachStep::chart:
        return tr("Each ring is one folder level; the bigger a piece, the more space it takes. Click a piece "
                  "to open "
                  "it, click the center to go back up.");
    case CoachStep::list:
        return tr("The same folder, sorted by size. Hover an item to see where it is in the chart, and press "
                  "Space to "
                  "preview it with Quick Look.");
    case CoachStep::search:
        // The shortcut stands in the sentence and again as the second argument; the two spellings
        // have to stay the same.
        return withKeyText(
            tr("Press ⌘F to find items by name, or filter by size and kind, like videos of 1 GB or "
               "more."),
            QStringLiteral("⌘F"), QKeySequence(Qt::CTRL | Qt::Key_F));
    case CoachStep::tools:
        return tr("Cleanup Suggestions gathers caches and other things that are safe to remove. After you "
                  "scan again, "
                  "Changes shows what grew.");
    case CoachStep::collector:
        return tr(
            "Drag items here (or click the trash button on a row), check the total, then move them to the "
            "Trash. You can undo right after.");
    }
    return {};
}

const char* CoachBubble::symbol(CoachStep step) {
    switch (step) {
    case CoachStep::chart:
        return "chart.pie";
    case CoachStep::list:
        return "list.bullet";
    case CoachStep::search:
        return "magnifyingglass";
    case CoachStep::tools:
        return "sparkles";
    case CoachStep::collector:
        return "trash";
    }
    return "";
}

QString CoachBubble::position(CoachStep step) {
    // Steps count from 0 and the text from 1, so raw value 2 reads "3/5". The total is written out
    // and has to change with the number of steps.
    return QString::number(rawValue(step) + 1) + QStringLiteral("/5");
}

void CoachBubble::setStep(CoachStep step) {
    step_ = step;
    // Slightly larger than the headline it stands beside: a 15-pixel font gives a 17-pixel symbol.
    const int size = TextStyles::font(TextStyle::headline).pixelSize() + 2;
    symbol_->setPixmap(Symbols::pixmap(symbol(step), size, Theme::accent(palette())));
    title_->setText(title(step));
    // The margins are worked out from the font and the very text shown, so they have to be set
    // again after each change of text.
    title_->setContentsMargins(TextStyles::inkMargins(title_->font(), title_->text()));
    position_->setText(position(step));
    text_->setText(text(step));
    text_->setContentsMargins(TextStyles::inkMargins(text_->font(), text_->text()));
    next_->setText(step == CoachStep::collector ? tr("Done") : tr("Next"));
    // As tall as the wrapped lines are at the bubble's width: adjustSize() measures a child by its
    // lines' preferred widths, and cuts the text's last line at a large font. The spoken group's
    // height is asked afresh: its parent layout still holds the previous step's.
    live_->layout()->invalidate();
    live_->updateGeometry();
    layout()->activate();
    // The height for this width includes the layout's margins, and with them the room for the
    // shadow. The width stays as the constructor fixed it.
    resize(width(), layout()->totalHeightForWidth(width()));
}

void CoachBubble::announce() {
    // Built from step_, not from the labels, so setStep() has to come first for a new step.
    live_->say(title(step_) + QLatin1Char('\n') + text(step_));
}

void CoachBubble::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widget's rectangle without the shadow margin is the visible card.
    const QRectF card = QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
    // A soft shadow 4 points down: rings of fading black around the card.
    for (int i = 12; i >= 1; --i) {
        QPainterPath ring;
        ring.addRoundedRect(card.translated(0, 4).adjusted(-i, -i, i, i), 12 + i, 12 + i);
        painter.fillPath(ring, QColor(0, 0, 0, static_cast<int>(0.2 * 255 / 12.0 * (13 - i) / 6.5)));
    }
    // Drawn after the shadow, whose darkest part lies under the card and has to be covered.
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    painter.fillPath(shape, Theme::windowBackground(palette()));
    painter.setPen(QPen(Theme::withOpacity(Theme::accent(palette()), 0.5), 1));
    painter.drawPath(shape);
}

} // namespace tarvenik
