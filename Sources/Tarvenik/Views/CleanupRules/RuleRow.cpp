/*
 * Builds one row from its own copy of a rule and passes the user's input on. The switch and the
 * delete commands go straight to the model under the rule's id, while editing and moving leave as
 * signals for the owner. Texts, check mark and dimming are set once in the constructor and not
 * refreshed afterwards, so a changed rule needs a new row.
 */
#include "Tarvenik/Views/CleanupRules/RuleRow.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/CleanupRules/RuleSummary.h"
#include "Tarvenik/Views/Kit/CheckBoxLook.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvenik {

RuleRow::RuleRow(AppModel& model, const CleanupRule& rule, QWidget* parent)
    : QWidget(parent), model_(model), rule_(rule) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(10);

    enabled_ = new QCheckBox(this);
    CheckBoxLook::apply(*enabled_);
    // Set before toggled is connected below; otherwise building a row for an enabled rule would
    // report a change to the model.
    enabled_->setChecked(rule_.isEnabled);
    enabled_->setToolTip(tr("Use this rule"));
    enabled_->setAccessibleName(tr("Use this rule"));
    layout->addWidget(enabled_);

    // Name and summary share one widget so that a single opacity effect dims both and leaves the
    // controls at full strength.
    texts_ = new QWidget(this);
    auto* column = new QVBoxLayout(texts_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* name =
        new ElidedLabel(QString::fromStdString(unicode::displayText(rule_.name)), TextStyle::body, texts_);
    name->setTextStyle(TextStyle::body, QFont::Medium);
    summary_ = new ElidedLabel(ruleSummary(rule_), TextStyle::caption, texts_);
    summary_->setElideMode(Qt::ElideMiddle);
    summary_->setColor(Theme::secondaryLabel(palette()));
    column->addWidget(name);
    column->addWidget(summary_);
    if (!rule_.isEnabled) {
        auto* effect = new QGraphicsOpacityEffect(texts_);
        effect->setOpacity(0.5);
        texts_->setGraphicsEffect(effect);
    }
    layout->addWidget(texts_, 1);
    layout->addSpacing(8);

    edit_ = new QPushButton(tr("Edit…"), this);
    // In a dialog, an auto-default button would answer Return once it has the focus.
    edit_->setAutoDefault(false);
    edit_->setFont(TextStyles::font(TextStyle::callout));
    layout->addWidget(edit_);
    delete_ = new QToolButton(this);
    delete_->setAutoRaise(true);
    delete_->setIcon(Symbols::icon("trash", 16, Theme::secondaryLabel(palette())));
    delete_->setToolTip(tr("Delete Rule"));
    delete_->setAccessibleName(tr("Delete Rule"));
    layout->addWidget(delete_);

    // Every row's controls read the same; the rule's name tells them apart.
    for (QWidget* control : std::initializer_list<QWidget*>{enabled_, edit_, delete_}) {
        control->setAccessibleDescription(name->text());
        // Sends the control's key presses through eventFilter() first.
        control->installEventFilter(this);
    }

    // The handlers hold the id and the model pointer by value, so they need nothing from the row
    // while the model's change replaces the rows.
    const Uuid id = rule_.id;
    AppModel* m = &model_;
    connect(enabled_, &QCheckBox::toggled, this, [m, id](bool on) { m->setCleanupRule(id, on); });
    connect(edit_, &QPushButton::clicked, this, &RuleRow::editRequested);
    // The list rebuilds at once; item views delete their old row widgets later, so this row
    // outlives its own click handler.
    connect(delete_, &QToolButton::clicked, this, [m, id] { m->deleteCleanupRule(id); });
}

double RuleRow::textOpacity() const {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(texts_->graphicsEffect());
    // An enabled rule has no effect installed, which counts as fully opaque.
    return effect ? effect->opacity() : 1.0;
}

QString RuleRow::summaryText() const {
    return summary_->text();
}

void RuleRow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit editRequested();
}

bool RuleRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt has to be the only modifier: Alt+Shift+Up goes on to the control as usual.
        if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            emit moveRequested(key->key() == Qt::Key_Up ? -1 : 1);
            // Consumes the key, so the focused button does not also use the arrow to move the
            // focus.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RuleRow::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu has to outlive this function; it deletes itself when it
    // closes, and the row owns it until then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Edit…"), this, &RuleRow::editRequested);
    const Uuid id = rule_.id;
    AppModel* m = &model_;
    QAction* remove = menu->addAction(tr("Delete Rule"));
    // Holds the id and model by value for the same reason as the trash button.
    connect(remove, &QAction::triggered, this, [m, id] { m->deleteCleanupRule(id); });
    menu->popup(event->globalPos());
}

} // namespace tarvenik
