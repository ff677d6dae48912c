#include "Tarvenik/Views/Explorer/ToolStrip.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Explorer/CommandKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/CoachAnchors.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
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
    const QSignalBlocker quiet(changes_);
    changes_->setChecked(model_.showChanges());
}

void ToolStrip::refreshIcons() {
    const QColor colour = Theme::primaryLabel(palette());
    cleanup_->setIcon(Symbols::icon("sparkles", symbolSize, colour));
    changes_->setIcon(Symbols::icon("plusminus.circle", symbolSize, colour));
    hint_->setColor(Theme::tertiaryLabel(palette()));
}

void ToolStrip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshIcons();
    QWidget::changeEvent(event);
}

} // namespace tarvenik
