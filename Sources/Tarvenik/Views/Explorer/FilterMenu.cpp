/*
 * A tool button whose menu narrows the search by least size and by kind. The model's search query
 * is the only record of the choice: an entry writes a changed query to the model, and the model's
 * change signal brings refresh, which rebuilds the icon and the entries from it. A style of the
 * menu's own measures and draws the entries in columns, with the positions that entryLayout works
 * out. A separate accessible interface lets assistive tools open the menu.
 */
#include "Tarvenik/Views/Explorer/FilterMenu.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/FileKindTitle.h"
#include "Tarvenik/Views/Kit/Access/AccessibleFactory.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QActionGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <cmath>

namespace tarvenik {

namespace {

// Shared by the width sum in sizeFromContents and the positions in entryLayout; a column changed
// in one must still fit the other.
constexpr double markColumn = 22;
constexpr double iconSide = 16;
constexpr double iconGap = 6;

std::string_view kindSymbol(FileKind kind) {
    switch (kind) {
    case FileKind::video:
        return "film";
    case FileKind::images:
        return "photo";
    case FileKind::audio:
        return "music.note";
    case FileKind::documents:
        return "doc.text";
    case FileKind::archives:
        return "archivebox";
    case FileKind::apps:
        return "app";
    case FileKind::developer:
        return "chevron.left.forwardslash.chevron.right";
    }
    // Reached only by a value outside the cases above, which gets an empty symbol name.
    return {};
}

// Draws the menu's entries as mark, symbol and text columns; the platform style draws the
// entry's background, its highlight and the section titles.
class FilterMenuStyle final : public QProxyStyle {
public:
    // Widens ordinary entries to hold the columns drawn below; other items keep the platform's
    // size.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && item && item->menuItemType == QStyleOptionMenuItem::Normal) {
            const double text =
                item->fontMetrics.horizontalAdvance(QString(item->text).remove(QLatin1Char('&')));
            // The columns take 44 and the margins 24, so a text 100 wide asks for 168. At that
            // width entryLayout leaves the text 112, as it spends 56 on the rest.
            const int wanted = static_cast<int>(std::ceil(markColumn + iconSide + iconGap + text + 24));
            // The platform's own width still counts: with 22 added for the symbol column, it wins
            // where it is the larger.
            s.setWidth(std::max(s.width() + static_cast<int>(iconSide + iconGap), wanted));
        }
        return s;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item || item->menuItemType != QStyleOptionMenuItem::Normal)
            return QProxyStyle::drawControl(element, option, painter, widget);
        // The platform style gets a copy without icon, text or check, or it would draw them a
        // second time in places of its own. The columns below are drawn from the untouched item.
        QStyleOptionMenuItem plain(*item);
        plain.icon = QIcon();
        plain.text.clear();
        plain.checkType = QStyleOptionMenuItem::NotCheckable;
        plain.checked = false;
        QProxyStyle::drawControl(element, &plain, painter, widget);

        const bool enabled = item->state & State_Enabled;
        // A disabled entry under the pointer keeps its disabled ink, as it never counts as
        // selected here.
        const bool selected = enabled && (item->state & State_Selected);
        const QPalette& pal = item->palette;
        const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
        const QColor ink = pal.color(enabled ? QPalette::Active : QPalette::Disabled, role);
        const FilterMenu::EntryLayout layout = FilterMenu::entryLayout(item->rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (item->checked) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(ink);
            painter->drawEllipse(layout.mark);
        }
        if (!item->icon.isNull()) {
            const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Selected : QIcon::Normal;
            item->icon.paint(painter, layout.icon.toAlignedRect(), Qt::AlignCenter, mode);
        }
        painter->setFont(item->font);
        painter->setPen(ink);
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        // Hides the underline where the style asks for it; the ampersand that marks the shortcut
        // is still left out of the drawn text.
        if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget))
            flags |= Qt::TextHideMnemonic;
        painter->drawText(layout.text, flags, item->text);
        painter->restore();
    }
};

// Read as a menu button whose action opens the menu. (Qt's own does nothing for a button that
// opens its menu on a click, and its click would wait in the menu's loop.)
class FilterInterface final : public QAccessibleWidget {
public:
    explicit FilterInterface(FilterMenu* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}
    // Showing the menu is offered first, and only while the button is enabled.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(showMenuAction());
        return names;
    }
    void doAction(const QString& name) override {
        auto* button = static_cast<FilterMenu*>(widget());
        // Show and press both open the menu under the button's bottom-left corner. popup returns
        // at once, so the caller isn't held until the menu closes.
        if ((name == showMenuAction() || name == pressAction()) && button->isEnabled() && button->menu()) {
            button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* filterInterface(const QString&, QObject* object) {
    if (auto* button = qobject_cast<FilterMenu*>(object))
        return new FilterInterface(button);
    // Null tells Qt that this factory doesn't serve the object, which leaves it to the others.
    return nullptr;
}

} // namespace

// For an entry 200 by 24 at the origin, the mark starts at 11.5, the symbol runs from 26 to 42 and
// the text from 48 to 192. An entry too narrow for its text gets a text width of 0, not a negative
// one.
FilterMenu::EntryLayout FilterMenu::entryLayout(const QRect& entry) {
    const QRectF r(entry);
    const double mid = r.center().y();
    constexpr double bullet = 7;
    const double markLeft = r.left() + 4;
    EntryLayout layout;
    layout.mark = QRectF(markLeft + (markColumn - bullet) / 2, mid - bullet / 2, bullet, bullet);
    layout.icon = QRectF(markLeft + markColumn, mid - iconSide / 2, iconSide, iconSide);
    const double textLeft = layout.icon.right() + iconGap;
    layout.text = QRectF(textLeft, r.top(), std::max(0.0, r.right() - textLeft - 8), r.height());
    return layout;
}

// A single ampersand in a menu text marks a shortcut and isn't drawn; a doubled one shows as one,
// so "A & B" becomes "A && B".
QString FilterMenu::menuText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

FilterMenu::FilterMenu(AppModel& model, QWidget* parent)
    : QToolButton(parent), model_(model), menu_(new QMenu(this)), menuStyle_(new FilterMenuStyle) {
    installAccessibleFactory<&filterInterface>();
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    // Reached by Tab; a click opens the menu and leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(tr("Filter by size or kind"));
    setAccessibleName(tr("Filter by size or kind"));
    setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; } "
                                 "QToolButton::menu-indicator { image: none; width: 0; }"));
    setIconSize(QSize(16, 16));
    // QWidget::setStyle doesn't take ownership, so the button is made the style's parent and
    // deletes it.
    menuStyle_->setParent(this);
    menu_->setStyle(menuStyle_);
    setMenu(menu_);
    connect(&model, &AppModel::searchQueryChanged, this, &FilterMenu::refresh);
    // Fills the menu for the first time; later calls come from the signal or a palette change.
    refresh();
}

FilterMenu::~FilterMenu() = default;

// The symbol is 16 wide, which leaves 3 on each side.
QSize FilterMenu::sizeHint() const {
    // Room for the keyboard's ring around the symbol.
    return {22, 22};
}

// Text typed in the search field doesn't count: only a size above 0 or a chosen kind fills the
// icon.
bool FilterMenu::isFilterSet() const {
    const SearchQuery& query = model_.searchQuery();
    return query.minSize > 0 || query.kind.has_value();
}

void FilterMenu::refresh() {
    const SearchQuery query = model_.searchQuery();
    setIcon(isFilterSet()
                ? Symbols::icon("line.3.horizontal.decrease.circle.fill", 16, Theme::accent(palette()))
                : Symbols::icon("line.3.horizontal.decrease.circle", 16, Theme::secondaryLabel(palette())));
    // The rebuild follows every change of the query, each key press in the search field among
    // them: the previous entries and their groups go first.
    menu_->clear();
    // QMenu::clear deletes the menu's actions but not the groups, which are plain children of the
    // menu and would pile up with each rebuild.
    qDeleteAll(menu_->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    menu_->addSection(menuText(tr("Size")));
    // An action group is exclusive by default, so checking one size unchecks the others.
    auto* sizes = new QActionGroup(menu_);
    for (std::int64_t bytes : sizeChoices) {
        const QString label = bytes == 0 ? tr("Any size") : tr("%1 or larger").arg(ByteCount::format(bytes));
        QAction* action = menu_->addAction(menuText(label));
        action->setCheckable(true);
        // A least size that isn't among the choices leaves every size unchecked.
        action->setChecked(query.minSize == bytes);
        sizes->addAction(action);
        connect(action, &QAction::triggered, this, [this, bytes] {
            // Reads the query again when the entry is chosen and changes one field, so the text
            // and the kind stay as they are at that moment.
            SearchQuery changed = model_.searchQuery();
            changed.minSize = bytes;
            model_.setSearchQuery(changed);
        });
    }
    menu_->addSection(menuText(tr("Kind")));
    auto* kinds = new QActionGroup(menu_);
    // The empty choice leads the list and stands for any kind.
    std::vector<std::optional<FileKind>> choices{std::nullopt};
    for (FileKind kind : FileKind::allCases)
        choices.emplace_back(kind);
    for (const std::optional<FileKind>& kind : choices) {
        QAction* action =
            kind ? menu_->addAction(Symbols::icon(kindSymbol(*kind), 16, Theme::secondaryLabel(palette())),
                                    menuText(fileKindTitle(*kind)))
                 : menu_->addAction(menuText(tr("Any kind")));
        action->setCheckable(true);
        // Two empty optionals compare equal, so "Any kind" is checked while the query has no kind.
        action->setChecked(query.kind == kind);
        kinds->addAction(action);
        // Captured by value, since the choices are gone by the time an entry is triggered.
        connect(action, &QAction::triggered, this, [this, kind] {
            SearchQuery changed = model_.searchQuery();
            changed.kind = kind;
            model_.setSearchQuery(changed);
        });
    }
}

void FilterMenu::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    // The icons are made with colours taken from the palette, so new colours need new icons.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void FilterMenu::keyPressEvent(QKeyEvent* event) {
    // Return opens the menu, as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == 0) {
        // Returns only once the menu has closed.
        showMenu();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void FilterMenu::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    // Drawn after the button itself, so the ring lies on top.
    FocusRing::draw(painter, *this, QRectF(rect()), -1);
}

} // namespace tarvenik
