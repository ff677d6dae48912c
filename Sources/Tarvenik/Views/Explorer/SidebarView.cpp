/*
 * Stacks the breadcrumb, the search row, one exchangeable content widget and a footer about
 * unreadable items, and keeps them in step with the model. The model signals connected here lead
 * to refresh(), which works out the wanted content and calls rebuildContent() only when its kind
 * differs from contentKind_. rebuildContent() depends on the layout order set up in the
 * constructor. The dividers are not widgets: paintEvent() draws them from the geometry of the
 * search row and the footer.
 */
#include "Tarvenik/Views/Explorer/SidebarView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/Breadcrumb.h"
#include "Tarvenik/Views/Explorer/ChildrenList.h"
#include "Tarvenik/Views/Explorer/SearchBar.h"
#include "Tarvenik/Views/Explorer/SearchResultsList.h"
#include "Tarvenik/Views/Explorer/SidebarModePicker.h"
#include "Tarvenik/Views/Explorer/TreeList.h"
#include "Tarvenik/Views/Kit/CoachAnchors.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvenik {

SidebarView::SidebarView(AppModel& model, QWidget* parent, int displayLimit)
    : QWidget(parent), model_(model), displayLimit_(displayLimit), breadcrumb_(new Breadcrumb(model, this)),
      searchRow_(new QWidget(this)), searchBar_(new SearchBar(model, searchRow_)),
      picker_(new SidebarModePicker(model, searchRow_)), footer_(new QWidget(this)),
      footerIcon_(new QLabel(footer_)), footerLabel_(new QLabel(footer_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(breadcrumb_);
    auto* row = new QHBoxLayout(searchRow_);
    row->setContentsMargins(10, 0, 10, 8);
    row->setSpacing(8);
    row->addWidget(searchBar_, 1);
    row->addWidget(picker_);
    layout->addWidget(searchRow_);
    layout->addSpacing(1); // the divider, drawn in paintEvent
    layout->addStretch(1); // replaced by the content
    auto* foot = new QHBoxLayout(footer_);
    foot->setContentsMargins(12, 7, 12, 6); // one more on top for the divider
    foot->setSpacing(4);
    footerLabel_->setTextFormat(Qt::PlainText);
    footerLabel_->setFont(TextStyles::font(TextStyle::caption));
    footerLabel_->setWordWrap(true);
    foot->addWidget(footerIcon_, 0, Qt::AlignTop);
    foot->addWidget(footerLabel_, 1);
    layout->addWidget(footer_);
    CoachAnchors::instance().registerAnchor(CoachStep::search, searchBar_);

    connect(&model, &AppModel::currentChanged, this, &SidebarView::refresh);
    connect(&model, &AppModel::rootChanged, this, &SidebarView::refresh);
    connect(&model, &AppModel::sidebarModeChanged, this, &SidebarView::refresh);
    connect(&model, &AppModel::searchQueryChanged, this, &SidebarView::refresh);
    connect(&model, &AppModel::lastScanErrorCountChanged, this, &SidebarView::refresh);
    // The signals report later changes only, so the first state is set here.
    refresh();
}

// Empty for a count of zero or less, which is what keeps the footer hidden. The count goes in as a
// string so that it carries the locale's digit grouping, 1,234 in US English.
QString SidebarView::footerText() const {
    const qint64 count = model_.lastScanErrorCount();
    if (count <= 0)
        return {};
    return tr("%1 items couldn’t be read because of permissions").arg(QLocale().toString(count));
}

// An active search wins over the sidebar mode, and without an open folder there is no content at
// all.
void SidebarView::refresh() {
    const bool open = model_.current() != nullptr;
    breadcrumb_->setVisible(open);
    searchRow_->setVisible(open);
    Content wanted = Content::none;
    if (open)
        wanted = model_.searchQuery().isActive()                       ? Content::search
                 : model_.sidebarMode() == AppModel::SidebarMode::tree ? Content::tree
                                                                       : Content::list;
    // Going from one folder to another in the same mode leaves the content widget in place; a
    // change of kind replaces it.
    if (wanted != contentKind_)
        rebuildContent();
    refreshFooter();
    update();
}

// Swaps the widget in the content slot. The choice below repeats the one in refresh(), and the two
// must agree: otherwise contentKind_ would not match what is wanted and the next refresh would
// rebuild again.
void SidebarView::rebuildContent() {
    // Slots count from zero: breadcrumb 0, search row 1, divider spacing 2, content 3, footer 4.
    // Anything added above the content shifts the 3 used here. The cast holds because the
    // constructor installs a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Slot 3: the content (a stretch while there is none).
    QLayoutItem* old = layout->takeAt(3);
    content_ = nullptr;
    contentKind_ = Content::none;
    if (model_.current()) {
        if (model_.searchQuery().isActive()) {
            content_ = new SearchResultsList(model_, this);
            contentKind_ = Content::search;
        } else if (model_.sidebarMode() == AppModel::SidebarMode::tree) {
            content_ = new TreeList(model_, this);
            contentKind_ = Content::tree;
        } else {
            content_ = new ChildrenList(model_, displayLimit_, this);
            contentKind_ = Content::list;
        }
        if (contentKind_ != Content::search)
            CoachAnchors::instance().registerAnchor(CoachStep::list, content_);
    }
    if (content_) {
        layout->insertWidget(3, content_, 1);
        // A new content comes last in the window's Tab chain: put its stop (the search results'
        // rows inside their frame) where it is seen, right after the list/tree switch.
        QWidget* stop = content_;
        if (content_->focusPolicy() == Qt::NoFocus)
            if (auto* rows = content_->findChild<QAbstractItemView*>())
                stop = rows;
        QWidget::setTabOrder(picker_->treeButton(), stop);
        // A hidden parent shows its new child when it is itself shown.
        if (isVisible())
            content_->show();
    } else {
        layout->insertStretch(3, 1);
    }
    // The old content goes once the new one is in: a keyboard it held goes to the new one.
    if (old && old->widget()) {
        // It may be the sender of the change that replaces it: it goes later, deaf to the model.
        QWidget* gone = old->widget();
        QObject::disconnect(&model_, nullptr, gone, nullptr);
        // Cutting off one receiver leaves the connections of its children alive, so each
        // descendant is disconnected as well; findChildren() searches recursively.
        for (QObject* child : gone->findChildren<QObject*>())
            QObject::disconnect(&model_, nullptr, child, nullptr);
        gone->hide();
        gone->deleteLater();
    }
    // takeAt() gives up ownership of the layout item. Deleting it frees the stretch or the wrapper
    // around the widget, not the widget, which deleteLater() handles.
    delete old;
}

// Runs on a palette change too: the label's colour and the pixmap are fixed when set and would
// keep the old shade.
void SidebarView::refreshFooter() {
    const QString text = footerText();
    footer_->setVisible(model_.current() && !text.isEmpty());
    footerLabel_->setText(text);
    const QColor secondary = Theme::secondaryLabel(palette());
    QPalette pal = footerLabel_->palette();
    pal.setColor(QPalette::WindowText, secondary);
    footerLabel_->setPalette(pal);
    // One line of the caption font high, so that the top-aligned icon sits beside the first line
    // when the text wraps.
    const int side = QFontMetrics(footerLabel_->font()).height();
    footerIcon_->setPixmap(Symbols::pixmap("lock", side, secondary, devicePixelRatioF()));
}

void SidebarView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The palette that refreshFooter() sets belongs to the label, so its change event goes there
    // and does not come back here.
    if (event->type() == QEvent::PaletteChange)
        refreshFooter();
}

void SidebarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::withOpacity(Theme::controlBackground(palette()), 0.5));
    if (!model_.current())
        return;
    painter.setPen(Theme::separator(palette()));
    // QRect::bottom() is top + height - 1, so the 1 leads to the pixel row reserved by the
    // spacing: a search row at y 30 with height 40 has its bottom at 69, and the line runs at 70.
    const int below = searchRow_->geometry().bottom() + 1;
    painter.drawLine(0, below, width(), below);
    if (footer_->isVisible())
        painter.drawLine(0, footer_->geometry().top(), width(), footer_->geometry().top());
}

} // namespace tarvenik
