/*
 * Presents one saved folder as a compact card with its path, the state of its last scan and the
 * actions that apply to it. As a first step content() reduces the folder to display values and one
 * of three states: not found, not scanned or scanned. refresh() then applies them by showing and
 * hiding widgets that the constructor built once. Scanning, opening, revealing and removing all
 * work from the stored folder_, which setFolder replaces. While the model loads its cache the row
 * is disabled and the context menu is withheld.
 */
#include "Tarvenik/Views/Home/FolderCard.h"

#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Home/CardButton.h"
#include "Tarvenik/Views/Home/OpenOnClick.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"
#include "Tarvenik/Views/Kit/Symbols/SymbolLabel.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Text/PlainToolTip.h"
#include "Tarvenik/Views/Kit/Text/TextFit.h"
#include "Tarvenik/Views/Kit/Text/ToneLabel.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Wording.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvenik {

namespace {

// The folder symbol in a 26-point-wide frame, 20 points.
class FolderIcon final : public QWidget {
public:
    explicit FolderIcon(QWidget* parent) : QWidget(parent) { setFixedSize(26, FolderCard::rowHeight); }
    // Refers to text owned elsewhere; content() sets it from string literals, which last as long
    // as the program.
    std::string_view symbol;
    bool accent = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = accent ? Theme::accent(palette()) : Theme::secondaryLabel(palette());
        // The symbol is centred: 3 points on each side of 20 make the 26-point width. Dividing by
        // 2.0 keeps half points, so a height of 35 puts the top at 7.5.
        Symbols::draw(painter, QRectF(3, (height() - 20) / 2.0, 20, 20), symbol, colour);
    }
};

QDateTime dateOf(const ScanSnapshotInfo& info) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(info.date * 1000.0));
}

} // namespace

// Works only from its arguments, home and the time included, so a state can be worked out without
// a card.
FolderCard::Content FolderCard::content(const SavedFolder& folder, const std::string& home,
                                        const QDateTime& now) {
    Content c;
    c.symbol = folder.exists ? "folder.fill" : "questionmark.folder";
    c.accentIcon = folder.exists;
    c.name = QString::fromStdString(unicode::displayText(folder.name));
    c.shortPath = Format::shortPath(folder.path, home);
    c.toolTip = QString::fromStdString(unicode::displayText(folder.path));
    // Depends on the scan alone, not on whether the folder exists. A missing folder that was
    // scanned before keeps View Results and Rescan on its card, though disabled through
    // actionsEnabled.
    c.hasResults = folder.lastScan.has_value();
    c.actionsEnabled = folder.exists;
    c.opensOnClick = folder.exists && folder.lastScan.has_value();
    // A missing folder comes first: even with an earlier scan it is reported as not found, and its
    // size, change and date stay unset.
    if (!folder.exists) {
        c.status = Status::notFound;
        c.statusHelp = tr("Folder not found. It may have been moved, or its disk isn’t connected.");
    } else if (!folder.lastScan) {
        c.status = Status::notScanned;
    }
    if (folder.exists && folder.lastScan) {
        c.status = Status::scanned;
        const ScanSnapshotInfo& last = *folder.lastScan;
        c.statusHelp = tr("Last scan: %1").arg(Format::scanDate(dateOf(last), now));
        std::optional<std::int64_t> delta;
        // Both scans must carry a size. 300 after 350 gives -50; if either size is missing there
        // is no delta at all, rather than one measured against 0.
        if (folder.previousScan && last.scannedBytes && folder.previousScan->scannedBytes)
            delta = *last.scannedBytes - *folder.previousScan->scannedBytes;
        c.change = DeltaLabel{delta, false, 1'000'000};
        if (last.scannedBytes)
            c.size = ByteCount::format(*last.scannedBytes);
        c.date = dateOf(last);
        c.relativeDate = Format::relativeDate(c.date, now);
    }
    return c;
}

std::optional<ScanTarget> FolderCard::scanTarget(const SavedFolder& folder) {
    // No target means no scan: scan() relies on this to do nothing for a missing folder.
    if (!folder.exists)
        return std::nullopt;
    // The size found by the last scan serves as the expected size of the next one. A folder never
    // scanned, or whose scan had no size, passes none.
    return ScanTarget{folder.path, folder.name,
                      folder.lastScan ? folder.lastScan->scannedBytes : std::optional<std::int64_t>(), false};
}

FolderCard::FolderCard(AppModel& model, SavedFolder folder, QWidget* parent)
    : CardBackground(QMargins(12, 9, 8, 9), 10, parent), model_(model), folder_(std::move(folder)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Holds all the visible parts, so that applyLoading can disable them together.
    row_ = new QWidget(this);
    row_->setFixedHeight(rowHeight);
    outer->addWidget(row_, 0, Qt::AlignVCenter);
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    icon_ = new FolderIcon(row_);
    row->addWidget(icon_);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    names->addStretch(1);
    name_ = new ElidedLabel(QString(), TextStyle::callout, row_);
    name_->setTextStyle(TextStyle::callout, QFont::DemiBold);
    path_ = new ElidedLabel(QString(), TextStyle::caption, row_);
    // A path is cut in the middle, which keeps both its start and the folder at its end readable.
    path_->setElideMode(Qt::ElideMiddle);
    names->addWidget(name_);
    names->addWidget(path_);
    // The row grows past its usual height when the two lines need more (each has room for its
    // font's lowest ink), so neither is cut at a large desktop font.
    const int rowShown =
        std::max(rowHeight, name_->sizeHint().height() + names->spacing() + path_->sizeHint().height());
    // Replaces the height set above. Lines of 24 and 18 with 1 between them need 43, so the row
    // becomes 43 high if rowHeight is less than that.
    row_->setFixedHeight(rowShown);
    names->addStretch(1);
    row->addLayout(names, 1);

    // Status: one of three, kept at its ideal size.
    statusStack_ = new QWidget(row_);
    statusStack_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* status = new QHBoxLayout(statusStack_);
    status->setContentsMargins(0, 0, 0, 0);
    notFound_ = new SymbolLabel("exclamationmark.triangle.fill", tr("Not found"), TextStyle::caption,
                                Tone::fixed, statusStack_);
    notFound_->setTone(Tone::fixed, Theme::orange());
    notScanned_ =
        new ToneLabel(tr("Not scanned yet"), TextStyle::caption, Tone::secondary, std::nullopt, statusStack_);
    scannedStatus_ = new QWidget(statusStack_);
    auto* scannedRows = new QVBoxLayout(scannedStatus_);
    scannedRows->setContentsMargins(0, 0, 0, 0);
    scannedRows->setSpacing(1);
    auto* figures = new QHBoxLayout;
    figures->setSpacing(5);
    figures->addStretch(1);
    QFont caption2 = TextStyles::font(TextStyle::caption, QFont::Medium);
    // Follows the desktop's text scale: 9 × 1.25 = 11.25 is rounded to 11. The lower bound is
    // there because Qt accepts only pixel sizes above zero.
    caption2.setPixelSize(std::max(1, static_cast<int>(std::lround(9 * TextStyles::scale()))));
    change_ = new ToneLabel(QString(), TextStyle::caption, Tone::fixed, QFont::Medium, scannedStatus_);
    change_->setFont(caption2);
    change_->setToolTip(tr("Change since the scan before"));
    size_ = new ToneLabel(QString(), TextStyle::callout, Tone::primary, QFont::Medium, scannedStatus_);
    figures->addWidget(change_);
    figures->addWidget(size_);
    scannedRows->addLayout(figures);
    age_ = new ToneLabel(QString(), TextStyle::caption, Tone::secondary, std::nullopt, scannedStatus_);
    age_->setFont(TextStyles::font(TextStyle::caption));
    // The age has the same small size as the change above it, but in normal weight.
    QFont ageFont = caption2;
    ageFont.setWeight(QFont::Normal);
    age_->setFont(ageFont);
    age_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scannedRows->addWidget(age_);
    status->addWidget(notFound_);
    status->addWidget(notScanned_);
    status->addWidget(scannedStatus_);
    row->addWidget(statusStack_);

    // Actions, kept at their ideal size.
    actions_ = new QWidget(row_);
    auto* actions = new QHBoxLayout(actions_);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(4);
    // This button and Rescan have no text, so the tool tip is what tells a mouse user their
    // purpose.
    view_ = new CardButton(QString(), "chart.pie", CardButton::Style::standard, CardButton::Size::small,
                           actions_);
    view_->setToolTip(tr("View Results"));
    rescan_ = new CardButton(QString(), "arrow.clockwise", CardButton::Style::standard,
                             CardButton::Size::small, actions_);
    rescan_->setToolTip(tr("Scan the folder again"));
    scan_ = new CardButton(tr("Scan"), std::string(), CardButton::Style::standard, CardButton::Size::small,
                           actions_);
    actions->addWidget(view_);
    actions->addWidget(rescan_);
    actions->addWidget(scan_);
    row->addWidget(actions_);
    // Placed in the row and not in actions_, so it stays usable when the folder is missing and the
    // other actions are disabled. Its menu is then the way to take the folder off the list.
    more_ = new CardButton(QString(), "ellipsis", CardButton::Style::plain, CardButton::Size::small, row_);
    more_->setToolTip(tr("More"));
    row->addWidget(more_);

    connect(scan_, &QAbstractButton::clicked, this, &FolderCard::scan);
    connect(rescan_, &QAbstractButton::clicked, this, &FolderCard::scan);
    // A scan starts from Tab or a click only, never from where the keyboard is handed on to.
    FocusRule::setTabOnly(scan_);
    FocusRule::setTabOnly(rescan_);
    connect(view_, &QAbstractButton::clicked, this, [this] { model_.open(SavedFolder(folder_)); });
    // popup() returns at once, so the menu has to outlive this lambda; it opens with its corner at
    // the button's lower left.
    connect(more_, &QAbstractButton::clicked, this, [this] {
        QMenu* menu = makeMenu(this);
        menu->popup(more_->mapToGlobal(QPoint(0, more_->height())));
    });
    // Gives the card's surface the same action as View Results; refresh() decides whether it is
    // active.
    opener_ = new OpenOnClick(model_, this);
    opener_->setAction([this] { model_.open(SavedFolder(folder_)); });
    connect(&model_, &AppModel::isLoadingCacheChanged, this, &FolderCard::applyLoading);
    // The 18 is the card's own top and bottom margin, 9 each. A fixed height is also the maximum
    // height, so a row of 43 gives a card of 61. This must follow the final setFixedHeight of the
    // row.
    setFixedHeight(row_->maximumHeight() + 18);
    refresh();
    applyLoading();
}

void FolderCard::setFolder(const SavedFolder& folder) {
    // Skips the work for an unchanged folder. The relative age is then left as it is too, and
    // needs a refresh() of its own.
    if (folder == folder_)
        return;
    folder_ = folder;
    refresh();
}

void FolderCard::refresh() {
    // The age is worded against the clock's time at this call and does not advance until the next
    // one.
    const Content c = content(folder_, model_.services().folders.home, model_.services().clock->now());
    auto* icon = static_cast<FolderIcon*>(icon_);
    icon->symbol = c.symbol;
    icon->accent = c.accentIcon;
    icon->update();
    name_->setText(c.name);
    path_->setText(c.shortPath);
    // The card is never narrower than its name and path need to keep a few characters each: the
    // grid takes fewer columns first.
    name_->setMinimumWidth(textfit::leastWidth(name_->font(), c.name, Qt::ElideRight));
    path_->setMinimumWidth(textfit::leastWidth(path_->font(), c.shortPath, Qt::ElideMiddle));
    path_->setColor(Theme::secondaryLabel(palette()));
    setToolTip(plainToolTip(c.toolTip));
    notFound_->setVisible(c.status == Status::notFound);
    notScanned_->setVisible(c.status == Status::notScanned);
    scannedStatus_->setVisible(c.status == Status::scanned);
    // The help is empty for a folder not yet scanned. Qt then passes the hover on to the parent,
    // so the card's own tool tip with the full path appears.
    statusStack_->setToolTip(c.statusHelp);
    change_->setVisible(c.change.isShown());
    change_->setText(c.change.text());
    change_->setTone(Tone::fixed, c.change.color());
    // A scan without a recorded size hides the label instead of showing a zero.
    size_->setVisible(c.size.has_value());
    size_->setText(c.size.value_or(QString()));
    age_->setText(c.relativeDate);
    shownDate_ = c.date;
    // Either View Results and Rescan are visible or Scan is, never all three; whether they can be
    // pressed is settled separately by actions_.
    view_->setVisible(c.hasResults);
    rescan_->setVisible(c.hasResults);
    scan_->setVisible(!c.hasResults);
    actions_->setEnabled(c.actionsEnabled);
    // Stricter than the visibility of View Results: the folder must exist as well as have a scan.
    opener_->setEnabled(c.opensOnClick);
    // Read as one element by a screen reader: its name, then its place and state. Its buttons
    // are described by the folder they act on.
    setAccessibleName(c.name);
    setAccessibleDescription(accessibleFigures(c));
    for (CardButton* button : {view_, rescan_, scan_, more_})
        button->setAccessibleDescription(c.name);
}

QString FolderCard::accessibleFigures(const Content& c) {
    QStringList parts{c.shortPath};
    // Only the state on show is read. A scanned folder gives its path, size, change and last scan,
    // leaving out a size or change it lacks; the other two states add just their label.
    switch (c.status) {
    case Status::notFound:
        parts << tr("Not found");
        break;
    case Status::notScanned:
        parts << tr("Not scanned yet");
        break;
    case Status::scanned:
        if (c.size)
            parts << *c.size;
        if (c.change.isShown())
            parts << c.change.text();
        parts << c.statusHelp;
        break;
    }
    return parts.join(QStringLiteral(", "));
}

void FolderCard::applyLoading() {
    // Includes the More button, which sits in the same row.
    row_->setEnabled(!model_.isLoadingCache());
}

void FolderCard::scan() {
    if (std::optional<ScanTarget> target = scanTarget(folder_))
        model_.startScan(*target);
}

QMenu* FolderCard::makeMenu(QWidget* parent) {
    // A new menu is built for each opening and deletes itself on closing, so its items match the
    // folder as it is now. The parent frees it if the card goes first.
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* reveal = menu->addAction(linuxWording(tr("Show in Finder")));
    reveal->setEnabled(folder_.exists);
    // With the card as context, the connection ends when the card is destroyed, so the lambda
    // cannot run on a dead object.
    connect(reveal, &QAction::triggered, this, [this] { model_.services().workspace->reveal(folder_.path); });
    menu->addSeparator();
    QAction* remove = menu->addAction(tr("Remove from List"));
    // Passes a copy, because folder_ belongs to this card and the card may not outlast the
    // folder's removal from the list.
    connect(remove, &QAction::triggered, this, [this] { model_.removeSavedFolder(SavedFolder(folder_)); });
    return menu;
}

void FolderCard::changeEvent(QEvent* event) {
    // The path's colour was set explicitly from the old palette, so it has to be set again when
    // the theme changes.
    if (event->type() == QEvent::PaletteChange)
        path_->setColor(Theme::secondaryLabel(palette()));
    CardBackground::changeEvent(event);
}

void FolderCard::contextMenuEvent(QContextMenuEvent* event) {
    // Only the inner row is disabled while loading. The card still receives this event, so it has
    // to make the check itself.
    if (model_.isLoadingCache())
        return;
    makeMenu(this)->popup(event->globalPos());
}

} // namespace tarvenik
