#include "Tarvenik/Views/Cleanup/CleanupView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Cleanup/CategoryCard.h"
#include "Tarvenik/Views/CleanupRules/CleanupRulesView.h"
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"
#include "Tarvenik/Views/Kit/ProminentButton.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <climits>

namespace tarvenik {

namespace {

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

CleanupView::CleanupView(AppModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setWindowTitle(tr("Cleanup Suggestions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(divider(this));

    content_ = new QStackedWidget(this);
    placeholder_ = new QWidget(content_);
    auto* placeholderLayout = new QVBoxLayout(placeholder_);
    placeholderLayout->setSpacing(8);
    placeholderLayout->addStretch(1);
    auto* placeholderSymbol = new QLabel(placeholder_);
    placeholderSymbol->setPixmap(Symbols::pixmap("checkmark.circle", 40 * TextStyles::scale(),
                                                 Theme::secondaryLabel(palette()), devicePixelRatioF()));
    placeholderSymbol->setAlignment(Qt::AlignCenter);
    auto* placeholderTitle = new QLabel(tr("Nothing to suggest"), placeholder_);
    placeholderTitle->setFont(TextStyles::font(TextStyle::title2, QFont::Bold));
    placeholderTitle->setAlignment(Qt::AlignCenter);
    auto* placeholderText = new QLabel(tr("This scan has no caches, build folders or installers worth "
                                          "cleaning up. You can add your own rules."),
                                       placeholder_);
    placeholderText->setWordWrap(true);
    placeholderText->setAlignment(Qt::AlignCenter);
    setTextColour(placeholderText, Theme::secondaryLabel(palette()));
    placeholderLayout->addWidget(placeholderSymbol);
    placeholderLayout->addWidget(placeholderTitle);
    placeholderLayout->addWidget(placeholderText);
    placeholderLayout->addStretch(1);
    placeholderLayout->setContentsMargins(40, 0, 40, 0);

    auto* scroll = scroll_ = new QScrollArea(content_);
    // Not a stop of its own: Tab goes to the controls on the cards, and the area follows them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Desktop scroll bars never hide while there is more to see; an empty track only adds noise.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    cardsHost_ = new QWidget(scroll);
    cardsLayout_ = new QVBoxLayout(cardsHost_);
    cardsLayout_->setContentsMargins(16, 16, 16, 16);
    cardsLayout_->setSpacing(8);
    cardsLayout_->addStretch(1);
    scroll->setWidget(cardsHost_);
    content_->addWidget(placeholder_);
    content_->addWidget(scroll);
    layout->addWidget(content_, 1);

    layout->addWidget(divider(this));
    layout->addWidget(makeBottomBar());
    // Return on "Cancel" or "My Rules…" is theirs, not "Add to Delete List"'s.
    ButtonKeys::pressOnReturn(this);

    connect(&model_, &AppModel::cleanupChanged, this, &CleanupView::rebuildCards);
    // Picks belong to one scan: a new one starts with nothing picked or expanded.
    connect(&model_, &AppModel::rootChanged, this, [this] {
        selection_.clear();
        rebuildCards();
    });
    connect(&model_, &AppModel::isShowingCleanupChanged, this, [this] {
        if (!model_.isShowingCleanup() && isVisible())
            reject();
    });
    connect(this, &QDialog::finished, this, [this] { model_.setIsShowingCleanup(false); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && cardsHost_->isAncestorOf(now))
            scroll_->ensureWidgetVisible(now, 16, 16);
    });
    rebuildCards();
    // The keyboard starts on the first card's check box, else on the sheet itself: never on a
    // button that Return would press ("Add to Delete List" is off until something is picked).
    setFocusPolicy(Qt::ClickFocus);
    // Cards remade under the keyboard: back to the first card's check box, else the sheet.
    FocusRule::setScope(this, [this](QWidget*) {
        return cards_.empty() ? QList<QWidget*>{} : QList<QWidget*>{cards_.front()->checkBox()};
    });
    if (cards_.empty())
        setFocus(Qt::OtherFocusReason);
    else
        cards_.front()->checkBox()->setFocus(Qt::OtherFocusReason);
    // The cards scroll between the header and the bottom bar; the sheet opens at its design size
    // where the screen has room, and can be made larger.
    ScreenFit::fit(*this, QSize(680, 580));
}

CleanupView::~CleanupView() {
    FocusRule::leaveScope(this); // its cards go next
}

QWidget* CleanupView::makeHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(14);
    row->setAlignment(Qt::AlignTop);
    auto* symbol = new QLabel(header);
    symbol->setPixmap(
        Symbols::pixmap("sparkles", 26 * TextStyles::scale(), Theme::accent(palette()), devicePixelRatioF()));
    symbol->setFixedWidth(36);
    symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* title = new QLabel(tr("Cleanup Suggestions"), header);
    title->setFont(TextStyles::font(TextStyle::title2, QFont::DemiBold));
    auto* intro =
        new QLabel(tr("These items are rebuilt automatically or can be downloaded again. Pick what you "
                      "don’t need and add it to the Delete List. Nothing is removed until you move it to "
                      "the Trash."),
                   header);
    intro->setWordWrap(true);
    setTextColour(intro, Theme::secondaryLabel(palette()));
    column->addWidget(title);
    column->addWidget(intro);
    row->addLayout(column, 1);
    return header;
}

namespace {

// The summary sits beside the buttons while the row has room for it whole, and on a line of its
// own above them when it has not (a large desktop font in a narrow sheet): it is never cut.
class SummaryPlacement final : public QObject {
public:
    SummaryPlacement(QWidget* bar, QGridLayout* grid, QLabel* summary, std::vector<QWidget*> buttons)
        : QObject(bar), bar_(bar), grid_(grid), summary_(summary), buttons_(std::move(buttons)) {
        bar->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        // A new text asks its parent for a new layout; a narrower sheet resizes the bar.
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            place();
        return false;
    }

private:
    void place() {
        const QMargins margins = grid_->contentsMargins();
        int needed = margins.left() + margins.right() + summary_->sizeHint().width() -
                     summary_->contentsMargins().left() + gap;
        for (const QWidget* button : buttons_)
            needed += button->sizeHint().width() + std::max(0, grid_->horizontalSpacing());
        const bool beside = needed <= bar_->width();
        if (beside == beside_)
            return;
        beside_ = beside;
        grid_->removeWidget(summary_);
        summary_->setContentsMargins(beside ? gap : 0, 0, 0, 0);
        if (beside)
            grid_->addWidget(summary_, 1, 1);
        else
            grid_->addWidget(summary_, 0, 0, 1, columns);
    }

    static constexpr int gap = 8;     // after My Rules…
    static constexpr int columns = 5; // My Rules…, the summary, room, Cancel, Add to Delete List
    QWidget* bar_;
    QGridLayout* grid_;
    QLabel* summary_;
    std::vector<QWidget*> buttons_;
    bool beside_ = true;
};

} // namespace

QWidget* CleanupView::makeBottomBar() {
    auto* bar = new QWidget(this);
    auto* row = new QGridLayout(bar);
    row->setContentsMargins(16, 16, 16, 16);
    rules_ = new QPushButton(Symbols::icon("list.bullet.rectangle", 16, Theme::primaryLabel(palette())),
                             tr("My Rules…"), bar);
    rules_->setToolTip(tr("Add your own rules for what to suggest"));
    rules_->setAutoDefault(false);
    summary_ = new QLabel(bar);
    summary_->setTextFormat(Qt::PlainText);
    cancel_ = new QPushButton(tr("Cancel"), bar);
    cancel_->setAutoDefault(false);
    add_ = new ProminentButton(Symbols::icon("trash", 16, QColor(Qt::white)), tr("Add to Delete List"), bar);
    add_->setDefault(true);
    // One line, as tall as the font's lowest ink needs, wherever it is placed.
    summary_->setMinimumHeight(TextStyles::lineHeight(TextStyles::font(TextStyle::body)));
    summary_->setContentsMargins(8, 0, 0, 0); // the gap after My Rules…
    row->addWidget(rules_, 1, 0);
    row->addWidget(summary_, 1, 1);
    row->setColumnStretch(2, 1);
    row->addWidget(cancel_, 1, 3);
    row->addWidget(add_, 1, 4);
    new SummaryPlacement(bar, row, summary_, {rules_, cancel_, add_});
    connect(rules_, &QPushButton::clicked, this, &CleanupView::showRules);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(add_, &QPushButton::clicked, this, &CleanupView::addToDeleteList);
    return bar;
}

CategoryCard* CleanupView::card(const std::string& id) const {
    for (CategoryCard* c : cards_)
        if (c->id() == id)
            return c;
    return nullptr;
}

void CleanupView::rebuildCards() {
    for (CategoryCard* c : cards_)
        delete c;
    cards_.clear();
    categories_ = model_.cleanup();
    for (const CleanupCategory& category : categories_) {
        auto* c = new CategoryCard(model_, category, selection_, cardsHost_);
        connect(c, &CategoryCard::selectionChanged, this, &CleanupView::refreshSelection);
        cardsLayout_->insertWidget(cardsLayout_->count() - 1, c);
        c->show(); // now, not at the next turn of the event loop: it can take the keyboard at once
        cards_.push_back(c);
    }
    content_->setCurrentIndex(categories_.empty() ? 0 : 1);
    refreshSelection();
}

std::vector<QWidget*> CleanupView::focusChain() const {
    std::vector<QWidget*> chain;
    for (CategoryCard* c : cards_) {
        const std::vector<QWidget*> stops = c->focusChain();
        chain.insert(chain.end(), stops.begin(), stops.end());
    }
    chain.insert(chain.end(), {rules_, cancel_, add_});
    return chain;
}

void CleanupView::updateTabOrder() {
    // Cards and rows are made after the bottom bar; Tab follows the reading order instead.
    const std::vector<QWidget*> chain = focusChain();
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

std::vector<FileNode*> CleanupView::selectedNodes() const {
    return selection_.selectedNodes(categories_);
}

void CleanupView::refreshSelection() {
    for (CategoryCard* c : cards_)
        c->refresh();
    const std::vector<FileNode*> nodes = selectedNodes();
    if (!nodes.empty()) {
        const auto picked = CleanupSelection::summary(nodes);
        summary_->setText(tr("Selected: %Ln item(s) · %1", nullptr,
                             static_cast<int>(std::min<std::int64_t>(picked.count, INT_MAX)))
                              .arg(ByteCount::format(picked.bytes)));
        summary_->setFont(TextStyles::font(TextStyle::callout, QFont::Medium));
        setTextColour(summary_, Theme::primaryLabel(palette()));
    } else {
        summary_->setText(tr("Total: %1").arg(ByteCount::format(CleanupAdvisor::total(categories_))));
        summary_->setFont(TextStyles::font(TextStyle::body));
        setTextColour(summary_, Theme::secondaryLabel(palette()));
    }
    add_->setEnabled(!nodes.empty());
    updateTabOrder();
}

void CleanupView::addToDeleteList() {
    const std::vector<FileNode*> nodes = selectedNodes();
    if (nodes.empty())
        return;
    model_.addCleanupPicks(nodes);
    accept();
}

void CleanupView::showRules() {
    if (rulesSheet_)
        return;
    auto* sheet = new QDialog(this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(tr("My Rules"));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* padded = new QWidget(sheet);
    auto* paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(20, 20, 20, 20);
    auto* rules = new CleanupRulesView(model_, padded);
    paddedLayout->addWidget(rules);
    layout->addWidget(padded, 1);
    layout->addWidget(divider(sheet));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 16, 16, 16);
    bottom->addStretch(1);
    auto* done = new QPushButton(tr("Done"), sheet);
    done->setDefault(true);
    // The default button's look does not change with the focus: the ring shows where it is.
    FocusRing::attach(done);
    bottom->addWidget(done);
    layout->addLayout(bottom);
    // The rules' rows went in at the end of the Tab chain, which only holds as a circle: Done
    // goes after "Add Rule…", not between the rows and it.
    QWidget::setTabOrder(rules->addButton(), done);
    ButtonKeys::pressOnReturn(sheet);
    connect(done, &QPushButton::clicked, sheet, &QDialog::accept);
    // The rules' list scrolls; "Done" stays below it.
    ScreenFit::fit(*sheet, QSize(600, 460));
    rulesSheet_ = sheet;
    sheet->open();
}

} // namespace tarvenik
