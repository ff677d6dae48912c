/*
 * Presents the painted rows of a RowListView and the painted items of a Breadcrumb to
 * accessibility clients as objects, though none is a widget. After install(), Qt gets the
 * interface for either widget from factory(), and that interface makes its rows, parts and crumbs
 * when a client asks for them by index. These keep an index and a guarded widget pointer, and read
 * text, geometry and state afresh at each query. Actions go back to the widget. When rows are
 * remade, rowsChanged() compares what clients have read with what the rows now say and sends
 * events for the differences.
 */
#include "Tarvenik/Views/Explorer/RowAccessible.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/Breadcrumb.h"
#include "Tarvenik/Views/Explorer/DeleteListButton.h"
#include "Tarvenik/Views/Explorer/RowListView.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"

#include "TarvenikCore/Outline.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace tarvenik::RowAccessible {

namespace {

// Interfaces made for parts without objects live in Qt's cache; their owner drops them.
class Children {
public:
    // Deletion runs down the tree: dropping a list's interface drops its RowItems, and each of
    // those drops its RowParts through its own Children.
    ~Children() { clear(); }
    // Returns the same pointer for a key as long as Qt still knows its id, which indexAmong() and
    // indexOfChild() rely on when they compare pointers. If Qt has already dropped the interface,
    // the id finds nothing and a new one is made under the same key.
    template <typename Make> QAccessibleInterface* get(int key, Make make) {
        if (auto it = ids_.find(key); it != ids_.end())
            if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second))
                return iface;
        QAccessibleInterface* iface = make();
        // Registering hands the interface to Qt's cache, so only its id is kept here and it must
        // be deleted through QAccessible, not with delete.
        ids_[key] = QAccessible::registerAccessibleInterface(iface);
        return iface;
    }
    template <typename Visit> void forEach(Visit visit) const {
        for (const auto& [key, id] : ids_)
            if (QAccessibleInterface* iface = QAccessible::accessibleInterface(id))
                visit(key, iface);
    }
    // Qt may have dropped an interface before its owner goes, so each id is looked up before
    // deletion. Deleting a RowItem empties that item's own map, not the one being walked here.
    void clear() {
        for (const auto& [key, id] : ids_)
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
    }

private:
    std::unordered_map<int, QAccessible::Id> ids_;
};

// Turns a rectangle in the widget's coordinates into whole screen pixels, rounding outwards so
// that no painted edge is cut off: x 10.4 with width 20 becomes x 10 with width 21. An empty
// rectangle stays empty, which PartInterface::state() then reports as invisible.
QRect globalRect(const QWidget* widget, const QRectF& local) {
    if (!widget || !local.isValid())
        return {};
    return QRect(widget->mapToGlobal(local.toAlignedRect().topLeft()), local.toAlignedRect().size());
}

// For an interface whose children are its own painted parts.
int indexAmong(const QAccessibleInterface& parent, const QAccessibleInterface* child) {
    // Asking for child(i) makes the children not met before, so this suits parents with few parts;
    // the row list has its own search.
    for (int i = 0; i < parent.childCount(); ++i)
        if (parent.child(i) == child)
            return i;
    return -1;
}

// The first child in index order that contains the screen point wins; a point between the parts
// gives null, meaning the parent itself.
QAccessibleInterface* childAtPoint(const QAccessibleInterface& parent, int x, int y) {
    for (int i = 0; i < parent.childCount(); ++i)
        if (QAccessibleInterface* c = parent.child(i); c->rect().contains(x, y))
            return c;
    return nullptr;
}

// A painted button: the home button and the crumbs, the disclosure, the Delete List control.
class PartInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The parent is a plain pointer: it owns this part through its Children and so outlives it.
    // The widget is guarded because it can be destroyed while a client still holds the part.
    PartInterface(QAccessibleInterface* parent, QWidget* widget) : parent_(parent), widget_(widget) {}

    bool isValid() const override { return widget_ && parent_ && parent_->isValid(); }
    QObject* object() const override { return nullptr; }
    // With no object of its own, a part has to name its window through the widget. The handle is
    // null until the top-level window has been created natively.
    QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return parent_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State s;
        // rect() is the subclass's, so a part whose row or crumb has gone, and so has an empty
        // rectangle, turns invisible without any bookkeeping.
        s.invisible = !isValid() || rect().isEmpty();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        // Follows the role at the moment of the call, so a part that stops being a button stops
        // offering a press.
        return role() == QAccessible::Button ? QStringList{pressAction()} : QStringList{};
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    QAccessibleInterface* parent_;
    QPointer<QWidget> widget_;
};

// The disclosure or the control of one row, told apart by kind. It stores the row's index and
// never the node, so after the rows are remade it speaks for whatever now stands at that index.
class RowPart final : public PartInterface {
public:
    enum class Kind { disclosure, control };
    RowPart(QAccessibleInterface* parent, RowListView* view, int row, Kind kind)
        : PartInterface(parent, view), view_(view), row_(row), kind_(kind) {}

    QAccessible::Role role() const override {
        // The role is worked out at each call because the control's form depends on the model:
        // once it is blocked, actionNames() is empty and doAction() does nothing.
        if (kind_ == Kind::control && controlState().form == DeleteListButton::Form::blocked)
            return QAccessible::Graphic; // an image that says why, not a button
        return QAccessible::Button;
    }
    QString text(QAccessible::Text t) const override {
        // A non-null node() also proves that view_ is alive, so the code below uses the view
        // without another check.
        if (!node())
            return {};
        if (kind_ == Kind::disclosure) {
            const OutlineRow* r = view_->outlineRowAt(row_);
            if (t == QAccessible::Name)
                return r && r->isExpanded ? QCoreApplication::translate("RowAccessible", "Collapse")
                                          : QCoreApplication::translate("RowAccessible", "Expand");
            return {};
        }
        const DeleteListButton::State state = controlState();
        if (t == QAccessible::Name)
            return state.accessibleName;
        if (t == QAccessible::Description)
            return state.help;
        return {};
    }
    QRect rect() const override {
        if (!view_ || !node())
            return {};
        const RowGeometry g = view_->geometryAt(row_);
        return globalRect(view_->viewport(), kind_ == Kind::disclosure ? g.disclosure : g.button);
    }
    void doAction(const QString& name) override {
        // The checks are repeated here because the row may have changed since the client read the
        // action names.
        if (name == pressAction() && node() && role() == QAccessible::Button)
            view_->activateRow(row_, kind_ == Kind::disclosure ? RowRegion::disclosure : RowRegion::button);
    }

private:
    FileNode* node() const { return view_ ? view_->nodeAt(row_) : nullptr; }
    DeleteListButton::State controlState() const {
        FileNode* n = node();
        return n ? DeleteListButton::state(view_->appModel(), n) : DeleteListButton::State{};
    }
    QPointer<RowListView> view_;
    int row_;
    Kind kind_;
};

// One row of the list or tree, known by its index alone. Its node, outline row and geometry are
// looked up in the view at every call, so remade rows need no new objects.
class RowItem final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowItem(QAccessibleInterface* parent, RowListView* view, int row)
        : parent_(parent), view_(view), row_(row) {}

    // A row beyond the end of a shortened list turns invalid but keeps its object: with 5 rows
    // left, indices 0 to 4 are valid and 5 is not. If the list grows again, the same object serves
    // that index.
    bool isValid() const override { return view_ && view_->model() && row_ < view_->model()->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return parent_; }
    QAccessible::Role role() const override {
        if (!node())
            return QAccessible::StaticText; // the "and … more" line
        return view_->outlineRowAt(row_) ? QAccessible::TreeItem : QAccessible::ListItem;
    }
    QString text(QAccessible::Text t) const override {
        const QString read = currentText(t);
        // What a client now holds, to tell it when the row changes under it.
        if (t == QAccessible::Name)
            readName_ = read;
        else if (t == QAccessible::Description)
            readDescription_ = read;
        return read;
    }
    // Sends a change of the name and the description that a client has read and that no longer
    // hold.
    void tellChanges(int row) const {
        // An invalid row keeps the texts that were read, so they are compared once the index holds
        // a row again.
        if (!view_ || !isValid())
            return;
        const std::pair<QAccessible::Text, QAccessible::Event> texts[] = {
            {QAccessible::Name, QAccessible::NameChanged},
            {QAccessible::Description, QAccessible::DescriptionChanged}};
        for (const auto& [which, change] : texts) {
            std::optional<QString>& read = which == QAccessible::Name ? readName_ : readDescription_;
            // An empty optional means that no client has asked for this text, or that the last
            // change has been told and not read since; neither needs an event.
            if (!read || *read == currentText(which))
                continue;
            // The reset must come before the send: a client that reads the text while handling the
            // event stores the new value through text(), and a later reset would wipe it.
            read.reset(); // read again when the client asks
            QAccessibleEvent event(view_.data(), change);
            // The row has no object to send from, so the event names the view and gives the row as
            // its child index, which the client resolves through RowListInterface::child().
            event.setChild(row);
            Announce::send(event);
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!view_ || !view_->model())
            return {};
        // visualRect() is in viewport coordinates, so the viewport and not the view is the widget
        // to map from.
        return globalRect(view_->viewport(),
                          RowListView::rowRect(view_->visualRect(view_->model()->index(row_, 0))));
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        FileNode* n = node();
        // A line without a node cannot be selected, focused or expanded, so it keeps the default
        // state.
        if (!n)
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = view_->appModel().selected() == n;
        // Keyboard focus belongs to the view as a whole; the selected row stands in for it, as in
        // RowListInterface::focusChild().
        s.focused = s.selected && view_->hasFocus();
        if (const OutlineRow* r = view_->outlineRowAt(row_)) {
            s.expandable = r->isExpandable;
            s.expanded = r->isExpanded;
            // Collapsed is set only for an expandable row, so a leaf is neither expanded nor
            // collapsed.
            s.collapsed = r->isExpandable && !r->isExpanded;
        }
        // Both rectangles are in screen coordinates; a row that is only partly scrolled out still
        // counts as on screen.
        const QRect visible(view_->viewport()->mapToGlobal(QPoint(0, 0)), view_->viewport()->size());
        s.offscreen = !visible.intersects(rect());
        return s;
    }
    int childCount() const override { return static_cast<int>(parts().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<RowPart::Kind> kinds = parts();
        if (index < 0 || index >= static_cast<int>(kinds.size()))
            return nullptr;
        auto* self = const_cast<RowItem*>(this);
        // The cache key is the kind, not the child index. On an expandable row the control is
        // child 1, on any other row child 0, yet it remains the same object when the row changes
        // from one to the other.
        return self->children_.get(static_cast<int>(kinds[static_cast<std::size_t>(index)]), [&] {
            return new RowPart(self, view_, row_, kinds[static_cast<std::size_t>(index)]);
        });
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return indexAmong(*this, child); }
    QAccessibleInterface* childAt(int x, int y) const override { return childAtPoint(*this, x, y); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        return node() ? QStringList{pressAction(), showMenuAction()} : QStringList{};
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        FileNode* n = node();
        if (!n)
            return;
        if (name == pressAction()) {
            view_->activateRow(row_, RowRegion::body);
        } else if (name == showMenuAction()) {
            // The menu call takes no row, so the selection has to move to this row first.
            view_->appModel().setSelected(n);
            view_->openMenuForSelection();
        }
    }

private:
    // The single source for text() and tellChanges(), so both compare like with like. The level
    // counts from 1: depth 0 reads as "Level 1". Both arguments are filled in together, so a "%1"
    // inside a path stays as it is.
    QString currentText(QAccessible::Text t) const {
        if (!view_)
            return {};
        if (t == QAccessible::Name)
            return view_->accessibleTextAt(row_);
        if (t != QAccessible::Description || !node())
            return {};
        const QString help = view_->toolTipAt(row_, RowRegion::body);
        // Qt's bridge passes no level of its own: a tree row says it before its path.
        if (const OutlineRow* r = view_->outlineRowAt(row_))
            return QCoreApplication::translate("RowAccessible", "Level %1, %2")
                .arg(QString::number(r->depth + 1), help);
        return help;
    }
    FileNode* node() const { return view_ ? view_->nodeAt(row_) : nullptr; }
    // Lists the parts the row has now, in child order: the disclosure first if the row can expand,
    // then the control. A row without a node or without a valid control rectangle has none.
    std::vector<RowPart::Kind> parts() const {
        std::vector<RowPart::Kind> kinds;
        if (!node() || !view_->geometryAt(row_).button.isValid())
            return kinds;
        if (const OutlineRow* r = view_->outlineRowAt(row_); r && r->isExpandable)
            kinds.push_back(RowPart::Kind::disclosure);
        kinds.push_back(RowPart::Kind::control);
        return kinds;
    }
    QAccessibleInterface* parent_;
    QPointer<RowListView> view_;
    int row_;
    Children children_;
    mutable std::optional<QString> readName_;
    mutable std::optional<QString> readDescription_;
};

// Stands for the whole view and owns its RowItems, keyed by row index. Rows are made one at a time
// on request, so a long list costs nothing until a client walks it.
class RowListInterface final : public QAccessibleWidget {
public:
    // A tree (its items tree items with their levels and expansion) or a list.
    explicit RowListInterface(RowListView* view)
        : QAccessibleWidget(view, view->showsTree() ? QAccessible::Tree : QAccessible::List) {}

    RowListView* view() const { return static_cast<RowListView*>(widget()); }
    int childCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto* self = const_cast<RowListInterface*>(this);
        return self->rows_.get(index, [&] { return new RowItem(self, view(), index); });
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Checking the parent first turns away foreign interfaces without making a row for every
        // index.
        if (child && child->parent() == this)
            for (int i = 0; i < childCount(); ++i)
                if (this->child(i) == child)
                    return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Leaves the search to the view's own hit test instead of asking each row for its
        // rectangle, which would make an object for each.
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(local);
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        // A selected node with no row here gives a negative index, and so no focused child.
        const int row = view()->rowOf(view()->appModel().selected());
        return view()->hasFocus() && row >= 0 ? child(row) : nullptr;
    }
    void tellRowChanges() const {
        // Visits only rows that a client has already asked for. The cast holds because child()
        // puts nothing but RowItems into this cache.
        rows_.forEach(
            [](int row, QAccessibleInterface* item) { static_cast<RowItem*>(item)->tellChanges(row); });
    }

private:
    Children rows_;
};

// One button of the breadcrumb. Its index counts the bar's items with the separators included,
// unlike the child index that clients use.
class CrumbItem final : public PartInterface {
public:
    CrumbItem(QAccessibleInterface* parent, Breadcrumb* bar, int item)
        : PartInterface(parent, bar), bar_(bar), item_(item) {}
    QAccessible::Role role() const override { return QAccessible::Button; }
    QString text(QAccessible::Text t) const override {
        const Breadcrumb::Item* item = this->item();
        if (!item)
            return {};
        if (item->kind == Breadcrumb::Item::Kind::home)
            return t == QAccessible::Name          ? QCoreApplication::translate("RowAccessible", "Home")
                   : t == QAccessible::Description ? bar_->homeHelp()
                                                   : QString();
        return t == QAccessible::Name ? item->text : QString();
    }
    QRect rect() const override {
        const Breadcrumb::Item* item = this->item();
        if (!item)
            return {};
        return globalRect(bar_, bar_->itemRect(*item));
    }
    QAccessible::State state() const override {
        QAccessible::State s = PartInterface::state();
        if (const Breadcrumb::Item* item = this->item(); item && item->isCurrent)
            s.checked = true; // the open folder
        s.focusable = true;
        s.focused = bar_ && bar_->hasFocus() && bar_->keyboardItem() == item_;
        return s;
    }
    // The open folder's crumb names where the user is: nothing to press.
    QStringList actionNames() const override {
        const Breadcrumb::Item* item = this->item();
        return item && !item->isCurrent ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        if (const Breadcrumb::Item* item = this->item(); item && !item->isCurrent && name == pressAction())
            bar_->press(*item);
    }

private:
    // Looks the item up anew at each call, since the path may have become shorter; the pointer
    // refers into the bar's own list and must not be kept.
    const Breadcrumb::Item* item() const {
        if (!bar_)
            return nullptr;
        const auto& items = bar_->items();
        return item_ < static_cast<int>(items.size()) ? &items[static_cast<std::size_t>(item_)] : nullptr;
    }
    QPointer<Breadcrumb> bar_;
    int item_;
};

// Translates between two numberings: clients count buttons only, while the bar and CrumbItem count
// separators too. For home, separator, crumb, separator, crumb, buttons() gives 0, 2, 4, so child
// 1 is item 2.
class BreadcrumbInterface final : public QAccessibleWidget {
public:
    explicit BreadcrumbInterface(Breadcrumb* bar) : QAccessibleWidget(bar, QAccessible::ToolBar) {}
    Breadcrumb* bar() const { return static_cast<Breadcrumb*>(widget()); }
    // The home button and the crumbs; separators are not read.
    std::vector<int> buttons() const {
        std::vector<int> indices;
        const auto& items = bar()->items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].kind != Breadcrumb::Item::Kind::separator)
                indices.push_back(static_cast<int>(i));
        return indices;
    }
    int childCount() const override { return static_cast<int>(buttons().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<int> indices = buttons();
        if (index < 0 || index >= static_cast<int>(indices.size()))
            return nullptr;
        const int item = indices[static_cast<std::size_t>(index)];
        auto* self = const_cast<BreadcrumbInterface*>(this);
        // Cached by item index, so a crumb keeps its object however the child index is reached.
        return self->crumbs_.get(item, [&] { return new CrumbItem(self, bar(), item); });
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return indexAmong(*this, child); }
    QAccessibleInterface* childAt(int x, int y) const override { return childAtPoint(*this, x, y); }
    QAccessibleInterface* focusChild() const override {
        const std::vector<int> indices = buttons();
        // The reverse step: in that example keyboard item 2 is found at position 1 and gives child
        // 1. An item that is not among the buttons gives no focused child.
        const auto at = std::find(indices.begin(), indices.end(), bar()->keyboardItem());
        return bar()->hasFocus() && at != indices.end() ? child(static_cast<int>(at - indices.begin()))
                                                        : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QCoreApplication::translate("RowAccessible", "Path");
        return QAccessibleWidget::text(t);
    }

private:
    Children crumbs_;
};

// Qt offers objects of many classes here; null leaves an object to other factories or to Qt's
// defaults. The object's real type decides, so the class name is not needed. Qt's cache owns the
// interface returned.
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<RowListView*>(object))
        return new RowListInterface(view);
    if (auto* bar = qobject_cast<Breadcrumb*>(object))
        return new BreadcrumbInterface(bar);
    return nullptr;
}

} // namespace

void rowsChanged(RowListView* view) {
    // Only clients read rows: without one there is nothing to correct.
    if (!view || !Announce::listening())
        return;
    // The query makes the view's interface if there is none yet; a new one has met no rows and so
    // sends nothing. The cast gives null for an interface of another type.
    if (auto* list = dynamic_cast<RowListInterface*>(QAccessible::queryAccessibleInterface(view)))
        list->tellRowChanges();
}

void install() {
    // The static's initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

} // namespace tarvenik::RowAccessible
