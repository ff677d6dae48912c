/*
 * Turns the model's scan target and progress reports into the ring, the labels and the spoken
 * figures. Progress and target signals both go through refresh() to present(), which updates the
 * widgets and keeps the report in shown_; a phase signal may then speak those kept figures once
 * more. lastSpoken_ spaces the announcements out, and ended_ stops them for good once the phase is
 * no longer scanning. Cancel and Escape only ask the model to cancel, so the screen changes when
 * the model's signals arrive.
 */
#include "Tarvenik/Views/Scanning/ScanningView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"
#include "Tarvenik/Views/Kit/Access/LiveStatus.h"
#include "Tarvenik/Views/Kit/Symbols/SymbolLabel.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/ToneLabel.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Views/Scanning/ScanProgressRing.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvenik {

namespace {
// Uses the default locale's digit grouping: 12345 becomes "12,345" in US English.
QString grouped(std::int64_t n) {
    return QLocale().toString(static_cast<qlonglong>(n));
}
} // namespace

std::optional<double> ScanningView::fraction(const std::optional<ScanTarget>& target,
                                             const ScanProgress& progress) {
    // Also keeps a zero total out of the division below.
    if (!target || !target->expectedBytes || *target->expectedBytes <= 0)
        return std::nullopt;
    const double share =
        static_cast<double>(progress.bytesScanned) / static_cast<double>(*target->expectedBytes);
    // With 200 bytes expected, 50 walked give 0.25, while 250 walked give 1.25 and are held at
    // 0.99: the total is only an expectation, so the ring never claims to be full.
    return std::min(share, 0.99);
}

ScanningView::ScanningView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(28);
    // Paired with the stretch after Cancel, this keeps the column centred vertically.
    column->addStretch(1);

    ring_ = new ScanProgressRing(this);
    column->addWidget(ring_, 0, Qt::AlignHCenter);

    auto* info = new QVBoxLayout;
    info->setSpacing(8);
    title_ = new ToneLabel(QString(), TextStyle::title2, Tone::primary, QFont::DemiBold, this);
    title_->setAlignment(Qt::AlignHCenter);
    // A long name wraps instead of widening the window.
    title_->setWordWrap(true);
    info->addWidget(title_);
    live_ = new LiveStatus(this);
    // The row is laid out on live_ itself, so the three counters are children of the status widget
    // that speaks.
    auto* counters = new QHBoxLayout(live_);
    counters->setContentsMargins(0, 0, 0, 0);
    counters->setSpacing(18);
    counters->addStretch(1);
    files_ = new SymbolLabel("doc", QString(), TextStyle::callout, Tone::secondary, live_);
    folders_ = new SymbolLabel("folder", QString(), TextStyle::callout, Tone::secondary, live_);
    inaccessible_ = new SymbolLabel("lock", QString(), TextStyle::callout, Tone::fixed, live_);
    inaccessible_->setTone(Tone::fixed, Theme::orange());
    for (SymbolLabel* label : {files_, folders_, inaccessible_}) {
        counters->addWidget(label);
    }
    counters->addStretch(1);
    info->addWidget(live_);
    path_ = new ElidedLabel(QString(), TextStyle::caption, this);
    path_->setFont(TextStyles::monospaced(TextStyle::caption));
    path_->setElideMode(Qt::ElideMiddle);
    path_->setAlignment(Qt::AlignCenter);
    // Taken from the palette once here, so changeEvent() has to set it again when the palette
    // changes.
    path_->setColor(Theme::tertiaryLabel(palette()));
    path_->setMaximumWidth(maxPathWidth);
    path_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    info->addWidget(path_, 0, Qt::AlignHCenter);
    column->addLayout(info);

    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setAutoDefault(false);
    cancel_->setMinimumHeight(30);
    cancel_->setMinimumWidth(96);
    FocusRing::attach(cancel_);
    column->addWidget(cancel_, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(cancel_, &QPushButton::clicked, &model_, &AppModel::cancelScan);
    // The keyboard lands on Cancel when the screen appears.
    FocusRule::setLanding(this, [cancel = QPointer<QWidget>(cancel_)] { return QList<QWidget*>{cancel}; });
    ButtonKeys::pressOnReturn(this);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape cancels wherever the focus is in this window, not only on the button.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, &model_, &AppModel::cancelScan);

    // Must be set before refresh(), because present() measures the announcement interval from it.
    lastSpoken_ = model_.services().clock->monotonicNow();
    connect(&model_, &AppModel::phaseChanged, this, &ScanningView::phaseChanged);
    connect(&model_, &AppModel::progressChanged, this, &ScanningView::refresh);
    connect(&model_, &AppModel::scanTargetChanged, this, &ScanningView::refresh);
    // Fills the screen from the model's present state without waiting for a signal; it comes last
    // because present() writes to the widgets built above.
    refresh();
}

QString ScanningView::titleText() const {
    return title_->text();
}
QString ScanningView::filesText() const {
    return files_->text();
}
QString ScanningView::foldersText() const {
    return folders_->text();
}
QString ScanningView::inaccessibleText() const {
    // isHidden() reads the label's own hidden flag, so the text is available even while the window
    // is not on screen.
    return inaccessible_->isHidden() ? QString() : inaccessible_->text();
}

void ScanningView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        path_->setColor(Theme::tertiaryLabel(palette()));
    QWidget::changeEvent(event);
}

void ScanningView::refresh() {
    present(model_.scanTarget(), model_.progress());
}

void ScanningView::present(const std::optional<ScanTarget>& target, const ScanProgress& progress) {
    ring_->setFraction(fraction(target, progress));
    ring_->setBytesText(ByteCount::format(progress.bytesScanned));
    const QString name = target ? QString::fromStdString(unicode::displayText(target->name)) : QString();
    title_->setText(tr("Scanning “%1”…").arg(name));
    files_->setText(tr("%1 files").arg(grouped(progress.filesScanned)));
    folders_->setText(tr("%1 folders").arg(grouped(progress.directoriesScanned)));
    inaccessible_->setText(tr("%1 inaccessible").arg(grouped(progress.errorCount)));
    inaccessible_->setVisible(progress.errorCount >= 1);
    path_->setText(QString::fromStdString(unicode::displayText(progress.currentPath)));
    // Copied from the title, so it has to follow the title's update.
    ring_->setAccessibleName(title_->text());
    // Kept for phaseChanged(), whose signal brings no figures.
    shown_ = progress;

    // Spoken politely now and then; the path never (it changes too fast to be of use).
    const Clock::Instant now = model_.services().clock->monotonicNow();
    // Checked only when a report arrives, as there is no timer: after speaking at 10 s, a report
    // at 14 s stays silent and one at 15 s is spoken.
    if (!ended_ && now - lastSpoken_ >= announceInterval) {
        lastSpoken_ = now;
        live_->say(spokenFigures(progress));
    }
}

QString ScanningView::spokenFigures(const ScanProgress& progress) const {
    //: Read aloud while a scan runs: the walked size, then the count of files.
    return tr("%1, %2").arg(ByteCount::format(progress.bytesScanned),
                            tr("%1 files").arg(grouped(progress.filesScanned)));
}

void ScanningView::phaseChanged() {
    if (ended_ || model_.phase() == AppModel::Phase::scanning)
        return;
    // The walk has ended: its last figures once.
    ended_ = true;
    // Ignores the interval, so the final figures are spoken even right after a regular
    // announcement.
    live_->say(spokenFigures(shown_));
}

} // namespace tarvenik
