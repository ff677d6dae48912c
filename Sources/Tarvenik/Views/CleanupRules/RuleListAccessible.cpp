/*
 * Gives Qt's accessibility system its own picture of the rules list, in which the rule rows are
 * direct children of the list. The factory builds one interface for the list widget and one for
 * each row widget. The list reaches its rows through the item widgets, and a row reaches its list
 * by climbing the parent chain, so the two directions have to agree. The interfaces hold no
 * copies: rows, rules and positions are read from the widgets at each call.
 */
#include "Tarvenik/Views/CleanupRules/RuleListAccessible.h"

#include "Tarvenik/Views/CleanupRules/RuleListWidget.h"
#include "Tarvenik/Views/CleanupRules/RuleRow.h"
#include "Tarvenik/Views/CleanupRules/RuleSummary.h"
#include "Tarvenik/Views/Kit/Access/AccessibleFactory.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QListWidget>

namespace tarvenik::RuleListAccessible {

namespace {

// Null while an item has no widget set; child() passes the null on and childAt() skips that row.
QWidget* rowWidget(const RuleListWidget* list, int i) {
    return list->itemWidget(list->item(i));
}

// The list: its children are the rows in their order.
class ListInterface final : public QAccessibleWidget {
public:
    explicit ListInterface(RuleListWidget* list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return list()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= list()->count())
            return nullptr;
        QWidget* row = rowWidget(list(), index);
        return row ? QAccessible::queryAccessibleInterface(row) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        // Compared by widget rather than by interface, so the search creates no interfaces for the
        // rows it passes.
        for (int i = 0; i < list()->count(); ++i)
            if (rowWidget(list(), i) == child->object())
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point is in screen coordinates, as is the rect() of a widget's interface. A hit on a
        // button inside a row still answers with the row.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* row = child(i); row && row->rect().contains(x, y))
                return row;
        return nullptr;
    }

private:
    RuleListWidget* list() const { return static_cast<RuleListWidget*>(widget()); }
};

// A row: named by its rule, its summary as description; its parent is the list (not the
// viewport that holds the widget), its children its controls.
class RowInterface final : public QAccessibleWidget {
public:
    explicit RowInterface(RuleRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    QAccessibleInterface* parent() const override {
        // An item widget lives under the viewport, so the first step up is not yet the list.
        for (QObject* up = widget()->parent(); up; up = up->parent())
            if (auto* list = qobject_cast<RuleListWidget*>(up))
                return QAccessible::queryAccessibleInterface(list);
        return QAccessibleWidget::parent();
    }
    QString text(QAccessible::Text t) const override {
        const CleanupRule& rule = static_cast<const RuleRow*>(widget())->rule();
        if (t == QAccessible::Name)
            return QString::fromStdString(unicode::displayText(rule.name));
        if (t == QAccessible::Description)
            return ruleSummary(rule);
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {}; }
    void doAction(const QString&) override {}
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* list = qobject_cast<RuleListWidget*>(object))
        return new ListInterface(list);
    if (auto* row = qobject_cast<RuleRow*>(object))
        return new RowInterface(row);
    // Null leaves other objects to Qt's remaining factories.
    return nullptr;
}

} // namespace

void install() {
    installAccessibleFactory<&factory>();
}

} // namespace tarvenik::RuleListAccessible
