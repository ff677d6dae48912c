#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"
#include "Tarvenik/Views/CleanupRules/RuleListWidget.h"
#include "Tarvenik/Views/CleanupRules/RuleRow.h"
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvenik {

namespace {

// A row's switch, "Edit…" and trash button.
constexpr std::size_t stopsPerRow = 3;

// The empty state: a rounded panel in the window colour with a hairline border.
class RulesPlaceholder : public QWidget {
public:
    explicit RulesPlaceholder(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setSpacing(8);
        layout->addStretch(1);
        symbol_ = new QLabel(this);
        symbol_->setAlignment(Qt::AlignCenter);
        title_ = new QLabel(this);
        title_->setFont(TextStyles::font(TextStyle::headline));
        title_->setAlignment(Qt::AlignCenter);
        text_ = new QLabel(this);
        text_->setFont(TextStyles::font(TextStyle::callout));
        text_->setAlignment(Qt::AlignCenter);
        text_->setWordWrap(true);
        layout->addWidget(symbol_);
        layout->addWidget(title_);
        layout->addWidget(text_);
        layout->addStretch(1);
        refreshColours();
    }
    void setTexts(const QString& title, const QString& text) {
        title_->setText(title);
        title_->setContentsMargins(TextStyles::inkMargins(title_->font(), title));
        text_->setText(text);
        text_->setContentsMargins(TextStyles::inkMargins(text_->font(), text));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Theme::separator(palette()), 1));
        painter.setBrush(Theme::windowBackground(palette()));
        painter.drawRoundedRect(box, 8, 8);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            refreshColours();
        QWidget::changeEvent(event);
    }

private:
    void refreshColours() {
        symbol_->setPixmap(Symbols::pixmap("list.bullet.rectangle", 30 * TextStyles::scale(),
                                           Theme::tertiaryLabel(palette()), devicePixelRatioF()));
        QPalette p = text_->palette();
        p.setColor(QPalette::WindowText, Theme::secondaryLabel(palette()));
        text_->setPalette(p);
    }

    QLabel* symbol_;
    QLabel* title_;
    QLabel* text_;
};

} // namespace

CleanupRulesView::CleanupRulesView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* intro =
        new QLabel(tr("Your rules add items to Cleanup Suggestions, for example old screen recordings or "
                      "exported videos. Matching items are only suggested; nothing is removed until you "
                      "move it to the Trash."),
                   this);
    intro->setWordWrap(true);
    intro->setFont(TextStyles::font(TextStyle::callout));
    intro->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(intro);

    stack_ = new QStackedWidget(this);
    auto* placeholder = new RulesPlaceholder(stack_);
    placeholder->setTexts(tr("No rules yet"),
                          tr("Add a rule to find the kinds of files you clean up yourself."));
    placeholder_ = placeholder;
    list_ = new RuleListWidget(stack_);
    stack_->addWidget(placeholder_);
    stack_->addWidget(list_);
    layout->addWidget(stack_, 1);

    auto* bottom = new QHBoxLayout;
    add_ = new QPushButton(Symbols::icon("plus", 14, Theme::primaryLabel(palette())), tr("Add Rule…"), this);
    add_->setAutoDefault(false);
    hint_ =
        new QLabel(tr("When an item matches several rules, the higher rule gets it. Drag to reorder."), this);
    hint_->setFont(TextStyles::font(TextStyle::caption));
    hint_->setForegroundRole(QPalette::PlaceholderText);
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The button keeps its own width, also while the hint is hidden; the hint takes the whole
    // rest of the row: at a large font it wraps to fewer lines and leaves the height to the
    // list and the text above it.
    bottom->addWidget(add_, 0, Qt::AlignLeft);
    bottom->addSpacing(16);
    bottom->addWidget(hint_, 1);
    layout->addLayout(bottom);

    connect(add_, &QPushButton::clicked, this, &CleanupRulesView::addRule);
    // Also in Settings, which is no dialog: Return presses the focused button.
    ButtonKeys::pressOnReturn(this);
    connect(list_, &RuleListWidget::moveRequested, this,
            [this](std::size_t from, std::size_t destination) { moveRules({from}, destination); });
    connect(&model_, &AppModel::cleanupRulesChanged, this, &CleanupRulesView::rebuild);
    // The list itself takes no focus; a row whose control gets it is scrolled into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !list_->viewport()->isAncestorOf(now))
            return;
        for (int i = 0; i < list_->count(); ++i)
            if (QWidget* rowWidget = list_->itemWidget(list_->item(i));
                rowWidget && rowWidget->isAncestorOf(now))
                list_->scrollToItem(list_->item(i));
    });
    rebuild();
}

std::vector<QWidget*> CleanupRulesView::focusChain() const {
    std::vector<QWidget*> chain;
    for (int i = 0; i < list_->count(); ++i)
        if (RuleRow* r = row(i))
            chain.insert(chain.end(), {r->enabledBox(), r->editButton(), r->deleteButton()});
    chain.push_back(add_);
    return chain;
}

RuleRow* CleanupRulesView::row(int index) const {
    QListWidgetItem* item = list_->item(index);
    return item ? qobject_cast<RuleRow*>(list_->itemWidget(item)) : nullptr;
}

RuleEditor* CleanupRulesView::editor() const {
    return editor_.data();
}

void CleanupRulesView::rebuild() {
    // Every change rebuilds the rows, also one made from the keyboard on a row (its switch, its
    // trash button): the keyboard stays at the same place of the list.
    int focusRow = -1;
    std::size_t focusStop = 0;
    if (QWidget* focus = QApplication::focusWidget(); focus && list_->viewport()->isAncestorOf(focus)) {
        const std::vector<QWidget*> stops = focusChain();
        if (const auto at = std::find(stops.begin(), stops.end(), focus); at != stops.end()) {
            focusRow = static_cast<int>((at - stops.begin()) / stopsPerRow);
            focusStop = static_cast<std::size_t>(at - stops.begin()) % stopsPerRow;
        }
    }
    const auto& rules = model_.cleanupRules();
    list_->clear();
    for (const CleanupRule& rule : rules) {
        auto* item = new QListWidgetItem(list_);
        auto* row = new RuleRow(model_, rule, list_);
        // Rows take the list's width; their summaries shorten instead of scrolling sideways.
        item->setSizeHint(QSize(1, row->sizeHint().height()));
        list_->setItemWidget(item, row);
        // Screen readers read the item by the rule it shows (the row paints over any text).
        item->setData(Qt::AccessibleTextRole, QString::fromStdString(rule.name));
        item->setData(Qt::AccessibleDescriptionRole, row->summaryText());
        const CleanupRule copy = rule;
        connect(row, &RuleRow::editRequested, this, [this, copy] { editRule(copy); });
        const int index = list_->count() - 1;
        connect(row, &RuleRow::moveRequested, this,
                [this, index](int direction) { moveRow(index, direction); });
    }
    stack_->setCurrentWidget(rules.empty() ? placeholder_ : static_cast<QWidget*>(list_));
    hint_->setVisible(rules.size() >= 2);
    // New rows join the end of the window's focus chain; put them where they are read, before
    // "Add Rule…" and after whatever came before it.
    const std::vector<QWidget*> chain = focusChain();
    if (chain.size() > 1) {
        QWidget* before = add_->previousInFocusChain();
        if (before && before != add_)
            QWidget::setTabOrder(before, chain.front());
        for (std::size_t i = 1; i < chain.size(); ++i)
            QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
    if (focusRow >= 0) {
        const int rows = list_->count();
        chain[rows == 0 ? chain.size() - 1
                        : static_cast<std::size_t>(std::min(focusRow, rows - 1)) * stopsPerRow + focusStop]
            ->setFocus(Qt::OtherFocusReason);
    }
}

void CleanupRulesView::moveRow(int index, int direction) {
    const int target = index + direction;
    if (target < 0 || target >= list_->count())
        return;
    QWidget* focus = QApplication::focusWidget();
    const std::vector<QWidget*> stops = focusChain();
    const auto at = std::find(stops.begin(), stops.end(), focus);
    const std::size_t stop =
        at == stops.end() ? 0 : static_cast<std::size_t>(at - stops.begin()) % stopsPerRow;
    // A destination as a drop reports it: before the row it lands on, or after it going down.
    moveRules({static_cast<std::size_t>(index)},
              static_cast<std::size_t>(direction < 0 ? target : target + 1));
    // The keyboard goes with the moved rule.
    focusChain()[static_cast<std::size_t>(target) * stopsPerRow + stop]->setFocus(Qt::OtherFocusReason);
}

void CleanupRulesView::moveRules(const std::set<std::size_t>& offsets, std::size_t destination) {
    model_.moveCleanupRules(offsets, destination);
}

void CleanupRulesView::addRule() {
    openEditor(CleanupRule(Uuid::random(), {}, {}, CleanupRule::Target::any, {}, 0, 0, true), true);
}

void CleanupRulesView::editRule(const CleanupRule& rule) {
    openEditor(rule, false);
}

void CleanupRulesView::openEditor(const CleanupRule& rule, bool isNew) {
    if (editor_)
        return; // one editor at a time
    editor_ = new RuleEditor(model_, rule, isNew, this);
    editor_->setAttribute(Qt::WA_DeleteOnClose);
    editor_->setWindowModality(Qt::WindowModal);
    editor_->open();
}

} // namespace tarvenik
