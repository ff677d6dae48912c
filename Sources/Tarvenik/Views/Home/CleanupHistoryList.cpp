/*
 * Draws the cleanup history as a titled, scrolling column of rows and keeps it in step with the
 * model. The constructor builds the fixed parts once, then rebuild fills the column and runs again
 * on each historyChanged signal, replacing the rows rather than updating them. The static text
 * helpers turn one record into the strings that both the labels and the row's accessible name use,
 * so what is read aloud matches what is shown. Two empty widget subclasses exist so that the
 * accessibility factory can tell the column and its rows from other widgets.
 */
#include "Tarvenik/Views/Home/CleanupHistoryList.h"

#include "Tarvenik/Presentation/Format.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Kit/Access/AccessibleFactory.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/ToneLabel.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include "TarvenikCore/CleanupHistory.h"
#include "TarvenikCore/Platform/Unicode.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvenik {

namespace {

// The list's own scroll area: as tall as its rows, up to the cap.
class CappedScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // Follows the content until the cap: rows needing 200 give 200 plus the frame, rows needing
    // 900 give 320 and the rest scrolls. Without a parent the width falls back to listWidth.
    QSize sizeHint() const override {
        const int content = widget() ? widget()->sizeHint().height() : 0;
        return {parentWidget() ? parentWidget()->width() : CleanupHistoryList::listWidth,
                std::min(content + 2 * frameWidth(), CleanupHistoryList::maxListHeight)};
    }
};

// A one-point line in the separator colour.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::separator(palette()));
    }
};

// The rows' column, read as a list, and each row as one of its items (named with its texts, in
// the order they show); the labels stay its children.
class RowsColumn final : public QWidget {
public:
    using QWidget::QWidget;
};
class HistoryRow final : public QWidget {
public:
    using QWidget::QWidget;
};

class ItemInterface final : public QAccessibleWidget {
public:
    ItemInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
    QStringList actionNames() const override { return {}; }
};

// The class name argument is of no use here: the two subclasses have no Q_OBJECT, so Qt reports
// them as plain QWidget. The dynamic casts identify them instead. Null means the object is not one
// of ours, and Qt goes on looking for another interface.
QAccessibleInterface* historyInterface(const QString&, QObject* object) {
    if (auto* column = dynamic_cast<RowsColumn*>(object))
        return new ItemInterface(column, QAccessible::List);
    if (auto* row = dynamic_cast<HistoryRow*>(object))
        return new ItemInterface(row, QAccessible::ListItem);
    return nullptr;
}

} // namespace

QString CleanupHistoryList::namesText(const CleanupRecord& record) {
    QStringList names;
    for (const std::string& name : record.sampleNames)
        names << QString::fromStdString(unicode::displayText(name));
    QString text = names.join(QStringLiteral(", "));
    // Three names for 12 items end in " …", three names for three items do not. The size is cast
    // to a signed type so that both sides compare as std::int64_t.
    if (static_cast<std::int64_t>(record.sampleNames.size()) < record.itemCount)
        text += QStringLiteral(" …");
    return text;
}

QString CleanupHistoryList::dateText(const CleanupRecord& record) {
    // Seconds become milliseconds before the cast, so fractions survive: 1700000000.25 s gives
    // 1700000000250 ms.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(CleanupRecord::unixSecondsFromDate(record.date) * 1000.0));
    return Format::dateTime(date);
}

QString CleanupHistoryList::itemsText(std::int64_t count) {
    // The plural form is chosen from an int, so a count above INT_MAX is held at 2147483647
    // instead of wrapping to a wrong or negative number.
    return tr("%Ln item(s)", nullptr, static_cast<int>(std::min<std::int64_t>(count, INT_MAX)));
}

CleanupHistoryList::CleanupHistoryList(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    installAccessibleFactory<&historyInterface>();
    // Wide enough for a row's date and figures at the desktop's font.
    setFixedWidth(static_cast<int>(std::lround(listWidth * std::max(1.0, TextStyles::scale()))));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title =
        new ToneLabel(tr("Cleanup history"), TextStyle::headline, Tone::primary, std::nullopt, this);
    title->setContentsMargins(14, 14, 14, 14);
    column->addWidget(title);
    auto* divider = new Divider(this);
    column->addWidget(divider);

    auto* scroll = new CappedScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column take the viewport's width, so the rows fill it and long names elide; there
    // is no horizontal scroll bar to reach text beyond the edge.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    // The keyboard can scroll it: a screen reader names it as the popup does.
    scroll->setAccessibleName(title->text());
    content_ = new RowsColumn(scroll);
    content_->setAccessibleName(title->text());
    content_->setAutoFillBackground(false);
    rowsLayout_ = new QVBoxLayout(content_);
    rowsLayout_->setContentsMargins(14, 14, 14, 14);
    rowsLayout_->setSpacing(10);
    scroll->setWidget(content_);
    column->addWidget(scroll);

    connect(&model_, &AppModel::historyChanged, this, &CleanupHistoryList::rebuild);
    // Must come last, since rebuild uses both content_ and rowsLayout_.
    rebuild();
}

void CleanupHistoryList::rebuild() {
    // Taking an item out of the layout does not delete its widget, so both are released here. The
    // stretch at the end is an item without a widget. Row widgets go through deleteLater and so
    // live until control returns to the event loop.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item->layout();
        delete item;
    }
    const std::vector<CleanupRecord> records = model_.history().recent();
    // With 73 records the first 50 that recent() returns are shown; with none the column holds
    // only its stretch and rowCount() is 0.
    rows_ = static_cast<int>(std::min<std::size_t>(records.size(), maxRows));
    for (int i = 0; i < rows_; ++i) {
        const CleanupRecord& record = records[static_cast<std::size_t>(i)];
        auto* row = new HistoryRow(content_);
        row->setObjectName(QStringLiteral("historyRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        auto* left = new QVBoxLayout;
        left->setSpacing(2);
        left->addWidget(
            new ToneLabel(dateText(record), TextStyle::callout, Tone::primary, QFont::Medium, row));
        auto* names = new ElidedLabel(namesText(record), TextStyle::caption, row);
        names->setColor(Theme::secondaryLabel(palette()));
        names->setObjectName(QStringLiteral("names"));
        left->addWidget(names);
        // The left column takes all spare width, which leaves the figures on the right at their
        // own size.
        line->addLayout(left, 1);
        auto* right = new QVBoxLayout;
        right->setSpacing(2);
        auto* size = new ToneLabel(ByteCount::format(record.bytes), TextStyle::callout, Tone::primary,
                                   QFont::DemiBold, row);
        auto* count = new ToneLabel(itemsText(record.itemCount), TextStyle::caption, Tone::secondary,
                                    std::nullopt, row);
        for (ToneLabel* label : {size, count}) {
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The figures stay whole; the names beside them elide instead.
            label->setMinimumWidth(label->sizeHint().width());
            right->addWidget(label);
        }
        line->addLayout(right);
        row->setAccessibleName(QStringList{dateText(record), namesText(record),
                                           ByteCount::format(record.bytes), itemsText(record.itemCount)}
                                   .join(QStringLiteral(", ")));
        rowsLayout_->addWidget(row);
    }
    // Takes up spare height below the rows, so a short list stays at the top. The next rebuild
    // removes it with the rows.
    rowsLayout_->addStretch(1);
    // The column is resized to its new rows, then the surrounding layout is told that this
    // widget's size hint may have changed.
    content_->adjustSize();
    updateGeometry();
}

} // namespace tarvenik
