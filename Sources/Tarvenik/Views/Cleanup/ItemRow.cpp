/*
 * Lays out one row for a node and joins clicks on the check box and on the rest of the row into
 * one toggled() signal. The row only reports: the pick is kept elsewhere, and setOn() shows it.
 * Texts, size and icon are read once in the constructor, so an existing row does not follow later
 * changes to its node. The node is not owned and must outlive the row's use of it.
 */
#include "Tarvenik/Views/Cleanup/ItemRow.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/CleanupRules/CheckBox.h"
#include "Tarvenik/Views/Kit/Symbols/IconCache.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/PlainToolTip.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Wording.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace tarvenik {

ItemRow::ItemRow(AppModel& model, FileNode* node, QWidget* parent)
    : ClickableRow(parent), model_(model), node_(node) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12 + 28, 5, 12, 5);
    layout->setSpacing(10);
    checkBox_ = new CheckBox(this);
    layout->addWidget(checkBox_);

    auto* icon = new QLabel(this);
    icon->setPixmap(IconCache::icon(node).pixmap(QSize(18, 18), devicePixelRatioF()));
    icon->setFixedSize(18, 18);
    layout->addWidget(icon);

    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    const std::string path = node->path();
    auto* name =
        new ElidedLabel(QString::fromStdString(unicode::displayText(node->name())), TextStyle::body, this);
    // Cut in the middle, so both the start of a long name and its ending, such as the extension,
    // stay visible.
    name->setElideMode(Qt::ElideMiddle);
    auto* shortPath =
        new ElidedLabel(Format::shortPath(path, model.services().folders.home), TextStyle::caption, this);
    shortPath->setElideMode(Qt::ElideMiddle);
    shortPath->setColor(Theme::secondaryLabel(palette()));
    column->addWidget(name);
    column->addWidget(shortPath);
    layout->addLayout(column, 1);
    layout->addSpacing(8);

    auto* size = new QLabel(ByteCount::format(node->size()), this);
    size->setTextFormat(Qt::PlainText);
    size->setFont(TextStyles::font(TextStyle::callout));
    layout->addWidget(size);

    setPlainToolTip(*this, QString::fromStdString(unicode::displayText(path)));
    // The check box is the row's one stop for Tab; it carries the row's texts.
    checkBox_->setAccessibleName(name->text());
    checkBox_->setAccessibleDescription(shortPath->text() + QStringLiteral(" · ") + size->text());
    // The check box accepts its own left clicks, so they do not reach the row as well, and one
    // click gives one toggled().
    connect(checkBox_, &CheckBox::clicked, this, &ItemRow::toggled);
    connect(this, &ClickableRow::clicked, this, &ItemRow::toggled);
}

void ItemRow::setOn(bool on) {
    checkBox_->setState(on ? CheckBox::State::on : CheckBox::State::off);
}

void ItemRow::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    AppModel* model = &model_;
    FileNode* node = node_;
    // With the row as context, the action cannot run once the row is destroyed.
    menu->addAction(linuxWording(tr("Show in Finder")), this, [model, node] { model->reveal(node); });
    // popup() returns at once, so the menu lives on the heap and deletes itself when closed.
    menu->popup(event->globalPos());
}

} // namespace tarvenik
