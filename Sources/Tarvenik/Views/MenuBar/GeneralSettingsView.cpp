/*
 * Builds the settings page and keeps its three switches in step with the settings store, which
 * holds the lasting state. A toggle writes to the store; the store's valueChanged leads to
 * refresh(), which sets switches and colours from the stored values with signals blocked, so no
 * write comes back. The system-folder switch takes a detour: systemDeletionClicked() puts it back
 * to off and opens a confirmation, and only its Allow button writes true.
 */
#include "Tarvenik/Views/MenuBar/GeneralSettingsView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/CheckBoxLook.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Text/WrappingCheckBox.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Wording.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvenik {

namespace {

// A small, paler text below a switch. Plain text shows any markup in a translation as typed, and
// the width it wraps to comes from the layout.
QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyles::font(TextStyle::caption));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::secondaryLabel(parent->palette()));
    label->setPalette(palette);
    QMargins margins = TextStyles::inkMargins(label->font(), text);
    // The indent of 24 pixels comes on top of the left margin from inkMargins(), so the two are
    // added and neither replaces the other.
    margins.setLeft(24 + margins.left());
    label->setContentsMargins(margins);
    return label;
}

} // namespace

QSize GeneralSettingsView::sizeHint() const {
    // At its least width, as tall as the wrapped switches and notes are there (a layout's own
    // hint takes each at its preferred width, in fewer rows).
    const int width = minimumWidth();
    // minimumWidth() is what the constructor set: 440 at a 13-pixel application font, 542 at 16
    // pixels (541.5 rounded).
    return {width, std::max(QWidget::sizeHint().height(), layout()->totalHeightForWidth(width))};
}

// Keeps a reference to the store, so the model's services must outlive the page.
GeneralSettingsView::GeneralSettingsView(AppModel& model, QWidget* parent)
    : QWidget(parent), settings_(*model.services().settings) {
    // 440 points at the desktop's font scale, or wider: the switches and notes wrap to the width
    // the window gives them.
    setMinimumWidth(static_cast<int>(std::lround(440 * TextStyles::scale())));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(6);

    menuBar_ = new WrappingCheckBox(linuxWording(tr("Show free space in the menu bar")), this);
    CheckBoxLook::apply(*menuBar_);
    // The switches act on `toggled`, which a screen reader's toggle sends as well as a click;
    // refresh() sets them without signals.
    connect(menuBar_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.setValue(SettingsKey::showMenuBarExtra, on); });
    column->addWidget(menuBar_);
    column->addWidget(
        note(tr("While it is shown, Tarvenik keeps running after you close its window."), this));
    column->addSpacing(10);

    lowSpace_ = new WrappingCheckBox(tr("Notify me when the startup disk is almost full"), this);
    CheckBoxLook::apply(*lowSpace_);
    connect(lowSpace_, &QCheckBox::toggled, this,
            [this](bool on) { settings_.setValue(SettingsKey::lowSpaceWarning, on); });
    column->addWidget(lowSpace_);
    column->addWidget(note(tr("You get one notification when free space drops below 10%."), this));
    column->addSpacing(10);

    auto* danger = new QGroupBox(tr("Danger Zone"), this);
    auto* dangerColumn = new QVBoxLayout(danger);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    warningSymbol_ = new QLabel(danger);
    row->addWidget(warningSymbol_);
    systemDeletion_ = new WrappingCheckBox(tr("Allow deleting system folders"), danger);
    CheckBoxLook::apply(*systemDeletion_);
    // Only the user asks (a click, a key, a screen reader's toggle); the settings store moves it
    // without signals.
    connect(systemDeletion_, &QCheckBox::toggled, this, &GeneralSettingsView::systemDeletionClicked);
    row->addWidget(systemDeletion_, 1);
    dangerColumn->addLayout(row);
    dangerColumn->addWidget(
        note(linuxWording(
                 tr("Off by default. System folders such as /System, /usr, /Library and your home folder "
                    "can’t be added to the Delete List. Turn this on only if you know exactly what you are "
                    "removing: deleting them can stop macOS or your apps from working.")),
             danger));
    column->addWidget(danger);
    column->addStretch(1);

    // Other keys are passed over; for these three, a change made elsewhere shows here too.
    connect(&settings_, &SettingsStore::valueChanged, this, [this](const QString& key) {
        if (key == SettingsKey::showMenuBarExtra || key == SettingsKey::lowSpaceWarning ||
            key == SettingsKey::allowSystemFolderDeletion)
            refresh();
    });
    // Comes last because it uses all three switches and the symbol, which are null until created
    // above.
    refresh();
}

void GeneralSettingsView::refresh() {
    // Without the blockers setChecked() would send toggled: the first two switches would write
    // back what was just read, and a stored true for system folders would open the confirmation
    // again.
    const QSignalBlocker menuBarQuiet(menuBar_), lowSpaceQuiet(lowSpace_), deletionQuiet(systemDeletion_);
    menuBar_->setChecked(settings_.boolValue(SettingsKey::showMenuBarExtra, true));
    lowSpace_->setChecked(settings_.boolValue(SettingsKey::lowSpaceWarning, true));
    const bool allowed = settings_.boolValue(SettingsKey::allowSystemFolderDeletion, false);
    systemDeletion_->setChecked(allowed);
    // Worked out before the local `palette` below, whose name hides the widget's palette().
    const QColor labelColour = allowed ? Theme::red() : Theme::primaryLabel(palette());
    QPalette palette = systemDeletion_->palette();
    palette.setColor(QPalette::WindowText, labelColour);
    palette.setColor(QPalette::ButtonText, labelColour);
    systemDeletion_->setPalette(palette);
    warningSymbol_->setPixmap(Symbols::pixmap("exclamationmark.triangle.fill", 14, labelColour));
}

// Takes the user's toggle. Off is written at once; on is undone and asked about, and the switch
// goes on only when refresh() finds true in the store.
void GeneralSettingsView::systemDeletionClicked(bool on) {
    if (!on) {
        settings_.setValue(SettingsKey::allowSystemFolderDeletion, false);
        return;
    }
    // Stays off until the user allows it.
    {
        // Blocked, or this setChecked(false) would come back in here with `on` false and write
        // false to the store.
        const QSignalBlocker quiet(systemDeletion_);
        systemDeletion_->setChecked(false);
    }
    // One question at a time. The QPointer turns null when the closed box deletes itself, so the
    // next try can open a new one.
    if (confirmation_)
        return;
    auto* box = new FittingMessageBox(this);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(tr("Tarvenik"));
    box->setText(tr("Allow deleting system folders?"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(
        linuxWording(tr("Tarvenik will let you collect and trash folders that macOS and your "
                        "apps need. A mistake can leave your Mac unable to start. Items still go "
                        "to the Trash first.")));
    QPushButton* allow = box->addButton(tr("Allow"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    // With autoDefault on, Allow would become the default button as soon as it had the focus;
    // Cancel is to stay the default.
    allow->setAutoDefault(false);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The default button's look does not change with the focus: the ring shows where it is.
    FocusRing::attach(allow);
    FocusRing::attach(cancel);
    ButtonKeys::pressOnReturn(box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The one place that writes true. Cancel has no handler here, so it leaves the store as it is.
    connect(allow, &QPushButton::clicked, this,
            [this] { settings_.setValue(SettingsKey::allowSystemFolderDeletion, true); });
    confirmation_ = box;
    // open() returns at once, so the answer arrives later through the connection above.
    box->open();
}

} // namespace tarvenik
