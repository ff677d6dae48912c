/*
 * Lays out the cleanup button, the checkable changes button and a keyboard hint in one row and
 * mirrors the model in them. Clicks write to the model, and its signals come back to refresh(),
 * which sets the cleanup total, the availability of the changes button and its check mark. Colours
 * take a separate path through refreshIcons() when the palette changes. The hint's visibility
 * depends on its width, which fitHint() checks again whenever the layout may have moved it.
 */
#include "Tarvenik/Views/Explorer/ToolStrip.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Explorer/CommandKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/CoachAnchors.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include "TarvenikCore/CleanupAdvisor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace tarvenik {
namespace {
constexpr double symbolSize = 15;
}

ToolStrip::ToolStrip(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    cleanup_ = new QPushButton(this);
    cleanup_->setAutoDefault(false);
    cleanup_->setToolTip(tr("Caches, build folders and installers that are safe to remove"));
    connect(cleanup_, &QPushButton::clicked, this, [this] { model_.setIsShowingCleanup(true); });
    layout->addWidget(cleanup_);

    changes_ = new QPushButton(tr("Changes"), this);
    changes_->setAutoDefault(false);
    changes_->setCheckable(true);
    // toggled fires for setChecked() as well as for clicks, which is why refresh() has to silence
    // the button.
    connect(changes_, &QPushButton::toggled, this, [this](bool on) { model_.setShowChanges(on); });
    layout->addWidget(changes_);
    for (QPushButton* button : {cleanup_, changes_})
        FocusRing::attach(button);

    layout->addStretch(1);
    layout->addSpacing(8);

    hint_ = new ElidedLabel(CommandKeys::withKeyName(tr("Space: Quick Look · ⌘F: Search"),
                                                     QStringLiteral("⌘F"), CommandKeys::find()),
                            TextStyle::caption, this);
    hint_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Left out where a large font leaves it no room for a few words, its place kept so the
    // buttons do not move: the keys are in the menus too.
    QSizePolicy keepPlace = hint_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    hint_->setSizePolicy(keepPlace);
    // It gives way to the buttons, down to nothing (hidden by then).
    hint_->setMinimumWidth(1);
    hint_->installEventFilter(this);
    layout->addWidget(hint_, 0);

    connect(&model_, &AppModel::cleanupChanged, this, &ToolStrip::refresh);
    connect(&model_, &AppModel::comparisonChanged, this, &ToolStrip::refresh);
    connect(&model_, &AppModel::showChangesChanged, this, &ToolStrip::refresh);
    refreshIcons();
    refresh();
    CoachAnchors::instance().registerAnchor(CoachStep::tools, this);
}

QString ToolStrip::cleanupTitle(std::int64_t total) {
    if (total < 1)
        return tr("Cleanup Suggestions");
    return tr("Cleanup Suggestions · %1").arg(ByteCount::format(total));
}

void ToolStrip::refresh() {
    cleanup_->setText(cleanupTitle(CleanupAdvisor::total(model_.cleanup())));
    const bool hasComparison = model_.comparison() != nullptr;
    changes_->setEnabled(hasComparison);
    changes_->setToolTip(hasComparison ? tr("Color the chart by what changed since the previous scan")
                                       : tr("Changes appear after you scan this location a second time"));
    // Without the blocker, setChecked() would emit toggled and write the value back to the model
    // that is just being read. It lasts to the end of the function.
    const QSignalBlocker quiet(changes_);
    changes_->setChecked(model_.showChanges());
}

// The icons are made in one fixed colour, so a new palette needs new icons.
void ToolStrip::refreshIcons() {
    const QColor colour = Theme::primaryLabel(palette());
    cleanup_->setIcon(Symbols::icon("sparkles", symbolSize, colour));
    changes_->setIcon(Symbols::icon("plusminus.circle", symbolSize, colour));
    hint_->setColor(Theme::tertiaryLabel(palette()));
}

// The minimum width of 1 lets the layout squeeze the hint below a readable width, and then it is
// hidden. As it keeps its place while hidden, its width stays the same and the result does not
// flip back and forth.
void ToolStrip::fitHint() {
    // The layout has placed it (a hidden widget keeps its geometry, its resize events wait).
    hint_->setVisible(hint_->width() >= textfit::leastWidth(hint_->font(), hint_->text(), Qt::ElideRight));
}

// Catches the resizes of the visible hint; the event is passed on, so the label still handles it.
bool ToolStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == hint_ && event->type() == QEvent::Resize)
        fitHint();
    return QWidget::eventFilter(watched, event);
}

// The way back for a hidden hint: its own resize events do not arrive, so the strip's events have
// to trigger the check when there is room again.
bool ToolStrip::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // After the layout's own handling: a new button text or a new width moves the hint.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        fitHint();
    return handled;
}

void ToolStrip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshIcons();
    QWidget::changeEvent(event);
}

} // namespace tarvenik
