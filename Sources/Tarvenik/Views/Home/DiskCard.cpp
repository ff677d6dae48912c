/*
 * Presents one volume as a card with its capacity, its last scan and the buttons to scan it or
 * open its results. The figures pass through one place: content() turns a VolumeInfo and the
 * current time into plain display values, and refresh() copies those into widgets that the
 * constructor built once. Buttons and the click on the card act on the stored volume_ through the
 * model. setVolume replaces that volume and refreshes, while a change of the model's loading state
 * only enables or disables the card's body.
 */
#include "Tarvenik/Views/Home/DiskCard.h"

#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Home/CapacityBar.h"
#include "Tarvenik/Views/Home/CapacityRing.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/OpenOnClick.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"
#include "Tarvenik/Views/Kit/Symbols/SymbolLabel.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/ToneLabel.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvenik {

namespace {

// The volume's symbol in a 44-point frame, 26 points, secondary colour.
class DiskIcon final : public QWidget {
public:
    explicit DiskIcon(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }
    // Does not own its text, so it must point to characters that outlive the icon; content()
    // supplies string literals.
    std::string_view symbol;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 26-point square with 9 points on each side fills the 44-point frame: 9 + 26 + 9.
        Symbols::draw(painter, QRectF(9, 9, 26, 26), symbol, Theme::secondaryLabel(palette()));
    }
};

QDateTime dateOf(const ScanSnapshotInfo& info) {
    // The snapshot's date is in seconds and Qt expects milliseconds; the cast drops anything finer
    // than that.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(info.date * 1000.0));
}

} // namespace

std::int64_t DiskCard::used(const VolumeInfo& volume) {
    return AppModel::expectedBytes(volume);
}

double DiskCard::fillFraction(const VolumeInfo& volume) {
    // As df: reserved blocks are neither used nor available to the user.
    const std::int64_t shown = used(volume);
    // With 90 in use and 5 available the room is 95 and the fraction about 0.947, whatever the
    // volume's total says. A negative available figure counts as 0.
    const std::int64_t room = shown + std::max<std::int64_t>(volume.available, 0);
    // Requiring a room of at least 1 also rules out a division by zero; an empty or unknown volume
    // shows as 0.
    return volume.total >= 1 && room >= 1
               ? std::min(1.0, static_cast<double>(shown) / static_cast<double>(room))
               : 0.0;
}

ScanTarget DiskCard::scanTarget(const VolumeInfo& volume) {
    return ScanTarget{volume.path, volume.name, AppModel::expectedBytes(volume), true};
}

std::optional<std::int64_t> DiskCard::change(const std::optional<ScanSnapshotInfo>& last,
                                             const std::optional<ScanSnapshotInfo>& previous) {
    // A missing scan or a scan without a size gives no value, which is different from 0, the
    // result for two scans of equal size.
    if (!last || !previous || !last->scannedBytes || !previous->scannedBytes)
        return std::nullopt;
    // Positive when the disk has filled up: 500 after 420 gives 80, 420 after 500 gives -80.
    return *last->scannedBytes - *previous->scannedBytes;
}

// Touches no widget or model and takes the time as an argument, so the same input gives the same
// content.
DiskCard::Content DiskCard::content(const VolumeInfo& volume, const QDateTime& now) {
    Content c;
    // The root test comes first, so a root volume that is also internal counts as the startup
    // disk. The kind below uses the same order and must stay in step with the symbol.
    c.symbol = volume.isRoot       ? "internaldrive.fill"
               : volume.isInternal ? "internaldrive"
                                   : "externaldrive.fill";
    c.name = QString::fromStdString(unicode::displayText(volume.name));
    c.kind = volume.isRoot       ? tr("Startup Disk")
             : volume.isInternal ? tr("Internal Volume")
                                 : tr("External Volume");
    c.showsRing = volume.total >= 1;
    c.fraction = fillFraction(volume);
    c.usedText = tr("%1 used").arg(ByteCount::format(used(volume)));
    c.availableText = tr("%1 available").arg(ByteCount::format(volume.available));
    c.change = DeltaLabel{change(volume.lastScan, volume.previousScan), false, 1'000'000};
    c.isScanned = volume.lastScan.has_value();
    if (volume.lastScan) {
        c.lastScanDate = dateOf(*volume.lastScan);
        c.lastScanText = tr("Last scan: %1").arg(Format::scanDate(c.lastScanDate, now));
    }
    return c;
}

DiskCard::DiskCard(AppModel& model, VolumeInfo volume, QWidget* parent)
    : CardBackground(QMargins(18, 18, 18, 18), 14, parent), model_(model), volume_(std::move(volume)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything visible sits in this inner widget, so applyLoading can disable it with one call
    // and leave the card itself enabled.
    body_ = new QWidget(this);
    outer->addWidget(body_);
    auto* rows = new QVBoxLayout(body_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);

    // Title row.
    auto* title = new QHBoxLayout;
    title->setSpacing(12);
    icon_ = new DiskIcon(body_);
    title->addWidget(icon_);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    name_ = new ElidedLabel(QString(), TextStyle::headline, body_);
    kind_ = new ToneLabel(QString(), TextStyle::caption, Tone::secondary, std::nullopt, body_);
    names->addWidget(name_);
    names->addWidget(kind_);
    title->addLayout(names, 1);
    ring_ = new CapacityRing(0, body_);
    title->addWidget(ring_);
    rows->addLayout(title);

    // Capacity row.
    auto* capacity = new QVBoxLayout;
    capacity->setSpacing(6);
    bar_ = new CapacityBar(0, body_);
    capacity->addWidget(bar_);
    auto* figures = new QHBoxLayout;
    figures->setSpacing(6);
    used_ = new ToneLabel(QString(), TextStyle::caption, Tone::primary, std::nullopt, body_);
    change_ = new ToneLabel(QString(), TextStyle::caption, Tone::fixed, std::nullopt, body_);
    change_->setToolTip(tr("Change since the scan before"));
    available_ = new ToneLabel(QString(), TextStyle::caption, Tone::secondary, std::nullopt, body_);
    figures->addWidget(used_);
    figures->addWidget(change_);
    figures->addStretch(1);
    figures->addWidget(available_);
    capacity->addLayout(figures);
    rows->addLayout(capacity);

    // Not scanned: a note and Scan.
    unscanned_ = new QWidget(body_);
    auto* unscannedRows = new QVBoxLayout(unscanned_);
    unscannedRows->setContentsMargins(0, 0, 0, 0);
    unscannedRows->setSpacing(16);
    notScanned_ =
        new ToneLabel(tr("Not scanned yet"), TextStyle::caption, Tone::secondary, std::nullopt, unscanned_);
    unscannedRows->addWidget(notScanned_);
    scan_ = new CardButton(tr("Scan"), "magnifyingglass", CardButton::Style::prominent,
                           CardButton::Size::large, unscanned_);
    scan_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    unscannedRows->addWidget(scan_);
    rows->addWidget(unscanned_);

    // Scanned: the last scan's date, View Results and Rescan.
    scanned_ = new QWidget(body_);
    auto* scannedRows = new QVBoxLayout(scanned_);
    scannedRows->setContentsMargins(0, 0, 0, 0);
    scannedRows->setSpacing(16);
    lastScan_ = new SymbolLabel("clock", QString(), TextStyle::caption, Tone::secondary, scanned_);
    scannedRows->addWidget(lastScan_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    view_ = new CardButton(tr("View Results"), "chart.pie", CardButton::Style::prominent,
                           CardButton::Size::large, scanned_);
    view_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rescan_ = new CardButton(tr("Rescan"), "arrow.clockwise", CardButton::Style::standard,
                             CardButton::Size::large, scanned_);
    rescan_->setToolTip(tr("Scan the disk again"));
    buttons->addWidget(view_, 1);
    buttons->addWidget(rescan_);
    scannedRows->addLayout(buttons);
    rows->addWidget(scanned_);
    // Spare height collects below the rows instead of pulling them apart when the card is taller
    // than it needs to be.
    rows->addStretch(1);

    // The target is worked out at the moment of the click, so it reflects the latest setVolume and
    // not the volume the card was created with.
    connect(scan_, &QAbstractButton::clicked, this, [this] { model_.startScan(scanTarget(volume_)); });
    connect(rescan_, &QAbstractButton::clicked, this, [this] { model_.startScan(scanTarget(volume_)); });
    // A scan starts from Tab or a click only, never from where the keyboard is handed on to.
    FocusRule::setTabOnly(scan_);
    FocusRule::setTabOnly(rescan_);
    // The model is given a copy, so the argument stays as it was even if volume_ is replaced
    // during the call.
    connect(view_, &QAbstractButton::clicked, this, [this] { model_.open(VolumeInfo(volume_)); });
    opener_ = new OpenOnClick(model_, this);
    opener_->setAction([this] { model_.open(VolumeInfo(volume_)); });
    connect(&model_, &AppModel::isLoadingCacheChanged, this, &DiskCard::applyLoading);
    // Runs only after opener_ and all the labels exist, because refresh() writes to them without
    // checking for null.
    refresh();
    applyLoading();
}

void DiskCard::setVolume(const VolumeInfo& volume) {
    // An equal volume causes no work, so this call does not bring the relative date up to date;
    // refresh() has to be called for that.
    if (volume == volume_)
        return;
    volume_ = volume;
    refresh();
}

void DiskCard::refresh() {
    const Content c = content(volume_, model_.services().clock->now());
    // The cast holds because the constructor stores a DiskIcon in icon_. The symbol is a plain
    // field, so the repaint has to be requested separately.
    static_cast<DiskIcon*>(icon_)->symbol = c.symbol;
    icon_->update();
    name_->setText(c.name);
    // The least width depends on the text as well as the font, so it is worked out again for each
    // name.
    name_->setMinimumWidth(textfit::leastWidth(name_->font(), c.name, Qt::ElideRight));
    kind_->setText(c.kind);
    ring_->setVisible(c.showsRing);
    ring_->setFraction(c.fraction);
    bar_->setFraction(c.fraction);
    bar_->setAccessibleName(c.name); // read as a progress bar: named by its disk, as in the tray panel
    bar_->setAccessibleDescription(c.availableText);
    used_->setText(c.usedText);
    change_->setVisible(c.change.isShown());
    change_->setText(c.change.text());
    change_->setTone(Tone::fixed, c.change.color());
    available_->setText(c.availableText);
    unscanned_->setVisible(!c.isScanned);
    scanned_->setVisible(c.isScanned);
    lastScan_->setText(c.lastScanText);
    shownDate_ = c.lastScanDate;
    // Without a scan there are no results to open, so a click on the card's surface does nothing
    // and Scan remains the way forward.
    opener_->setEnabled(c.isScanned);
    // Read as one element by a screen reader: its name, then what the card shows of it. Its
    // buttons are described by the disk they act on.
    setAccessibleName(c.name);
    setAccessibleDescription(accessibleFigures(c));
    for (CardButton* button : {scan_, view_, rescan_})
        button->setAccessibleDescription(c.name);
}

QString DiskCard::accessibleFigures(const Content& c) {
    // The parts follow the card from top to bottom. For an unscanned disk they are the kind, the
    // percentage, the used and available space, then "Not scanned yet". The change is added only
    // when it is shown, so no empty part is read.
    QStringList parts{c.kind, CapacityRing::percentText(c.fraction), c.usedText, c.availableText};
    if (c.change.isShown())
        parts << c.change.text();
    parts << (c.isScanned ? c.lastScanText : tr("Not scanned yet"));
    return parts.join(QStringLiteral(", "));
}

void DiskCard::applyLoading() {
    // Disabling a parent disables its children in Qt, so all three buttons stop responding until
    // the loading ends.
    body_->setEnabled(!model_.isLoadingCache());
}

} // namespace tarvenik
