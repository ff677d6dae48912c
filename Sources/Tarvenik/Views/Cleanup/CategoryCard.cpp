/*
 * Builds the card of one cleanup category and keeps it in step with a CleanupSelection held by
 * reference. The click handlers change only that selection and emit selectionChanged; refresh()
 * then reads the selection back into the check box, the rows and the expansion. Whoever receives
 * the signal therefore has to call refresh(), or the card keeps showing its old state. Item rows
 * are costly in number, so they are built on the first refresh that finds the card expanded and
 * are kept, hidden, when it folds.
 */
#include "Tarvenik/Views/Cleanup/CategoryCard.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Cleanup/CardHeader.h"
#include "Tarvenik/Views/Cleanup/CleanupKindPresentation.h"
#include "Tarvenik/Views/Cleanup/CleanupSelection.h"
#include "Tarvenik/Views/Cleanup/DisclosureChevron.h"
#include "Tarvenik/Views/Cleanup/ItemRow.h"
#include "Tarvenik/Views/CleanupRules/CheckBox.h"
#include "Tarvenik/Views/CleanupRules/RuleSummary.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvenik {

namespace {

// Plain text format keeps a "<" in the text from being read as markup. The font is set before the
// margins, which are computed from the label's font.
QLabel* secondaryLabel(const QString& text, TextStyle style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyles::font(style));
    label->setContentsMargins(TextStyles::inkMargins(label->font(), text));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Theme::secondaryLabel(parent->palette()));
    label->setPalette(p);
    return label;
}

} // namespace

// A category without a kind must carry a rule, since title and subtitle are then read from it.
CategoryCard::CategoryCard(AppModel& model, const CleanupCategory& category, CleanupSelection& selection,
                           QWidget* parent)
    : QWidget(parent), model_(model), category_(category), selection_(selection), id_(category.id()) {
    // The one-pixel margin leaves room for the border that paintEvent draws.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    header_ = new CardHeader(this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    // The columns centre themselves (stretches above and below): an aligned row would keep to
    // its one-line height and cut an explanation that wraps at a large font.
    checkBox_ = new CheckBox(header_);
    row->addWidget(checkBox_);

    auto* icon = new QLabel(header_);
    const char* symbol = category_.kind ? cleanupKindSymbol(*category_.kind) : "list.bullet.rectangle";
    icon->setPixmap(Symbols::pixmap(symbol,
                                    TextStyles::basePixelSize(TextStyle::title3) * TextStyles::scale() + 4,
                                    Theme::accent(palette()), devicePixelRatioF()));
    icon->setFixedWidth(28);
    icon->setAlignment(Qt::AlignCenter);
    row->addWidget(icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch(1);
    // A rule's name and summary are the user's own text, never looked up.
    const QString title = category_.kind ? cleanupKindTitle(*category_.kind)
                                         : QString::fromStdString(unicode::displayText(category_.rule->name));
    const QString subtitle =
        category_.kind ? cleanupKindExplanation(*category_.kind) : ruleSummary(*category_.rule);
    // Both elide: a long rule name or an unbroken folder path would otherwise widen the card
    // past the sheet and push the figures out of sight.
    title_ = new ElidedLabel(title, TextStyle::headline, header_);
    texts->addWidget(title_);
    // An explanation wraps over several lines, while a rule's summary stays on one and loses its
    // middle, so its start and end remain readable. subtitle() depends on these being the two
    // widget types stored here.
    if (category_.kind) {
        auto* explanation = secondaryLabel(subtitle, TextStyle::caption, header_);
        explanation->setWordWrap(true);
        subtitle_ = explanation;
    } else {
        auto* summary = new ElidedLabel(subtitle, TextStyle::caption, header_);
        summary->setElideMode(Qt::ElideMiddle);
        summary->setColor(Theme::secondaryLabel(palette()));
        subtitle_ = summary;
    }
    texts->addWidget(subtitle_);
    texts->addStretch(1);
    // The stretch factor gives the texts the spare width and so pushes figures and chevron to the
    // right edge.
    row->addLayout(texts, 1);
    row->addSpacing(8);

    auto* figures = new QVBoxLayout;
    figures->setSpacing(2);
    auto* size = new QLabel(ByteCount::format(category_.totalSize), header_);
    size->setTextFormat(Qt::PlainText);
    size->setFont(TextStyles::font(TextStyle::callout, QFont::DemiBold));
    size->setAlignment(Qt::AlignRight);
    // tr() takes an int for its plural number, so a larger size is capped instead of wrapping to a
    // negative count.
    const int itemCount = static_cast<int>(std::min<std::size_t>(category_.items.size(), INT_MAX));
    auto* count = secondaryLabel(tr("%Ln item(s)", nullptr, itemCount), TextStyle::caption, header_);
    count->setAlignment(Qt::AlignRight);
    figures->addStretch(1);
    figures->addWidget(size);
    figures->addWidget(count);
    figures->addStretch(1);
    row->addLayout(figures);

    chevron_ = new DisclosureChevron(header_);
    row->addWidget(chevron_);
    layout->addWidget(header_);

    // The description reuses the text of the size and count labels, so this has to follow their
    // creation.
    checkBox_->setAccessibleName(title);
    header_->setAccessibleName(title);
    header_->setAccessibleDescription(
        QStringList{subtitle, size->text(), count->text()}.join(QStringLiteral(" · ")));

    connect(checkBox_, &CheckBox::clicked, this, [this] {
        selection_.toggleCategory(category_);
        emit selectionChanged();
    });
    // The flag is up only while the signal is being delivered: a refresh() called directly from it
    // animates, one that runs later or for another reason does not.
    connect(header_, &CardHeader::clicked, this, [this] {
        selection_.toggleExpanded(id_);
        animateNext_ = true;
        emit selectionChanged();
        animateNext_ = false;
    });
    // Takes over the current selection at once; a card already expanded in it opens here without
    // animation.
    refresh();
}

QString CategoryCard::subtitle() const {
    if (auto* label = qobject_cast<QLabel*>(subtitle_))
        return label->text();
    return static_cast<ElidedLabel*>(subtitle_)->text();
}

// The rows outlive a fold, so rows_ alone does not tell whether they can be reached; the expansion
// is asked first.
std::vector<QWidget*> CategoryCard::focusChain() const {
    std::vector<QWidget*> chain{checkBox_, header_};
    if (isExpanded())
        for (ItemRow* itemRow : rows_)
            chain.push_back(itemRow->checkBox());
    return chain;
}

bool CategoryCard::isExpanded() const {
    return selection_.expanded.count(id_) != 0;
}

// Runs once per card, from refresh(), which checks that body_ is still null.
void CategoryCard::buildRows() {
    body_ = new QWidget(this);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(12, 0, 0, 0);
    auto* divider = new QFrame(body_);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                               .arg(Theme::separator(palette()).name(QColor::HexArgb)));
    dividerRow->addWidget(divider);
    layout->addLayout(dividerRow);
    layout->addSpacing(4);
    // Rows beyond the limit are never built; the check box still reaches their items.
    const std::size_t shown = std::min(category_.items.size(), rowLimit);
    // With 450 items, 300 rows are built and the note below counts the other 150.
    rows_.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        FileNode* node = category_.items[i];
        auto* itemRow = new ItemRow(model_, node, body_);
        // The node is captured, not the row: the selection is keyed by nodes, and refresh() sets
        // the row from it.
        connect(itemRow, &ItemRow::toggled, this, [this, node] {
            selection_.toggleItem(node);
            emit selectionChanged();
        });
        rows_.push_back(itemRow);
        layout->addWidget(itemRow);
    }
    if (category_.items.size() > rowLimit) {
        const int more = static_cast<int>(std::min<std::size_t>(category_.items.size() - rowLimit, INT_MAX));
        moreNote_ =
            secondaryLabel(tr("And %Ln more item(s). The checkbox above selects all of them.", nullptr, more),
                           TextStyle::caption, body_);
        // Replaces the margins secondaryLabel() set; 12 + 28 indents the note by 40 pixels.
        moreNote_->setContentsMargins(12 + 28, 6, 12, 6);
        layout->addWidget(moreNote_);
    }
    layout->addSpacing(4);
    // The local variable named layout is the body's, hence this-> to reach the card's own.
    static_cast<QVBoxLayout*>(this->layout())->addWidget(body_);
}

// Safe to call repeatedly: picks are copied each time, but the fold runs only when the expansion
// differs from what is shown.
void CategoryCard::refresh() {
    checkBox_->setState(selection_.state(category_));
    const bool expanded = isExpanded();
    if (expanded && !body_)
        buildRows();
    for (ItemRow* itemRow : rows_)
        itemRow->setOn(selection_.isPicked(itemRow->node()));
    // Without this return, every pick would restart the fold. It also guarantees a body below:
    // opening has just built one, and closing means the card was open before.
    if (shownExpanded_ == expanded)
        return;
    shownExpanded_ = expanded;
    header_->setExpanded(expanded);
    chevron_->setOpen(expanded, animateNext_);
    // The rows unfold and fold along the same ease-out as the chevron.
    const std::optional<ChangeAnimation> animation =
        animateNext_ ? std::optional(ChangeAnimation::easeOut(0.2)) : std::nullopt;
    // The full height comes from the layout's hint, as the body's current height may be zero or
    // partway through a fold.
    const int full = body_->sizeHint().height();
    // Needed in both directions: a closing body must stay visible until its height has run down.
    body_->setVisible(true);
    Anim::run(
        body_, animation,
        [this, expanded, full](double progress) {
            // With a full height of 200, a quarter of the way gives 50 when opening and 150 when
            // closing.
            body_->setMaximumHeight(qRound(full * (expanded ? progress : 1.0 - progress)));
        },
        [this, expanded] {
            // Lifts the height cap so that an open body can grow with its contents; a closed one
            // is hidden instead.
            body_->setMaximumHeight(QWIDGETSIZE_MAX);
            body_->setVisible(expanded);
        });
}

void CategoryCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset centres the one-pixel pen inside the widget; on the bare rectangle
    // half of the line would be clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::separator(palette()), 1));
    painter.setBrush(Theme::windowBackground(palette()));
    painter.drawRoundedRect(box, 10, 10);
}

} // namespace tarvenik
