/*
 * Edits the model's search query and paints the rounded frame around the controls. The model holds
 * the query: typing, the clear button and Escape each write it there, and the change signal leads
 * back to refresh, which sets the field, the clear button and the busy indicator. Writing the
 * field there starts no new round, because the bar listens to textEdited, which setText does not
 * emit. The field has no frame or focus ring of its own, so the bar repaints when the field's
 * focus or the palette changes.
 */
#include "Tarvenik/Views/Explorer/SearchBar.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/ActivationFocusGuard.h"
#include "Tarvenik/Views/Explorer/BusyIndicator.h"
#include "Tarvenik/Views/Explorer/FilterMenu.h"
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace tarvenik {

namespace {
constexpr int magnifierSide = 14;

// The clear button: reached by Tab, pressed by Space or Return; a click leaves the focus where
// it is.
class ClearButton final : public QToolButton {
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override { return {20, 20}; }

protected:
    // Return is handled first; other keys, Space among them, go on to QToolButton.
    void keyPressEvent(QKeyEvent* event) override {
        if (ButtonKeys::clickOnReturn(*this, *event))
            return;
        QToolButton::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override {
        QToolButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        FocusRing::draw(painter, *this, QRectF(rect()), -1);
    }
};
} // namespace

SearchBar::SearchBar(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), field_(new QLineEdit(this)), busy_(new BusyIndicator(this)),
      clear_(new ClearButton(this)), filter_(new FilterMenu(model, this)) {
    auto* layout = new QHBoxLayout(this);
    // Leaves 28 at the left: 8 to the edge, 14 for the magnifier that paintEvent draws there, and
    // 6 before the field.
    layout->setContentsMargins(8 + magnifierSide + 6, 5, 8, 5);
    layout->setSpacing(6);
    field_->setFrame(false);
    // Focus comes from a click, Tab or the "Find…" command, not from the window's activation.
    field_->setFocusPolicy(Qt::StrongFocus);
    field_->setPlaceholderText(tr("Search in this folder"));
    field_->setAccessibleName(tr("Search in this folder"));
    field_->setFont(TextStyles::font(TextStyle::body));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    field_->installEventFilter(this);
    new ActivationFocusGuard(field_);
    clear_->setAutoRaise(true);
    clear_->setFocusPolicy(Qt::TabFocus); // a click keeps the focus where it is
    clear_->setToolTip(tr("Clear search"));
    clear_->setAccessibleName(tr("Clear search"));
    clear_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    clear_->setIconSize(QSize(14, 14));
    layout->addWidget(field_, 1);
    layout->addWidget(busy_);
    layout->addWidget(clear_);
    layout->addWidget(filter_);

    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Starts from the current query, so only the text changes and the filters stay.
        SearchQuery query = model_.searchQuery();
        query.text = text.toStdString();
        model_.setSearchQuery(query);
    });
    // A default query replaces the filters too, not only the text.
    connect(clear_, &QToolButton::clicked, this, [this] { model_.setSearchQuery(SearchQuery{}); });
    connect(&model, &AppModel::searchQueryChanged, this, &SearchBar::refresh);
    connect(&model, &AppModel::isSearchingChanged, this, &SearchBar::refresh);
    // Only a new request takes the focus, never the value found when the bar is built.
    connect(&model, &AppModel::searchFocusRequestChanged, this, [this] {
        field_->setFocus(Qt::ShortcutFocusReason);
        field_->selectAll();
    });
    // The signals cover later changes only; a query or search already under way is shown by this
    // call.
    refresh();
}

void SearchBar::refresh() {
    const SearchQuery& query = model_.searchQuery();
    const QString text = QString::fromStdString(query.text);
    // Set only when different, so the cursor and an input method's composition stay.
    if (field_->text() != text)
        field_->setText(text);
    busy_->setVisible(model_.isSearching());
    clear_->setVisible(query.isActive());
    // Made again on each refresh because its colour comes from the palette; changeEvent relies on
    // this.
    clear_->setIcon(Symbols::icon("xmark.circle.fill", 14, Theme::secondaryLabel(palette())));
    update();
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            model_.setSearchQuery(SearchQuery{});
            // To the list or tree the search was in, never to nothing.
            if (!FocusRule::moveFrom(field_))
                field_->clearFocus();
            // Consumed here, so Escape reaches neither the field nor the bar's parents.
            return true;
        }
        // The frame's colour follows the field's focus; the event itself still goes on to the
        // field.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
    }
    return QWidget::eventFilter(watched, event);
}

void SearchBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void SearchBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, as a pen of width 1 is centred on its path: at width 200 the outline runs
    // from 0.5 to 199.5 and fills whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(Theme::controlBackground(palette()));
    painter.setPen(QPen(field_->hasFocus() ? Theme::withOpacity(Theme::accent(palette()), 0.6)
                                           : Theme::separator(palette()),
                        1));
    painter.drawRoundedRect(r, 7, 7);
    // The same 8 and 14 as in the layout's left margin; at height 30 the magnifier's top is 15 - 7
    // = 8.
    const QRectF glass(8, height() / 2.0 - magnifierSide / 2.0, magnifierSide, magnifierSide);
    Symbols::draw(painter, glass, "magnifyingglass", Theme::secondaryLabel(palette()));
}

} // namespace tarvenik
