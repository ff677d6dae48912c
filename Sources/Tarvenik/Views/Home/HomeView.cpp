#include "Tarvenik/Views/Home/HomeView.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Home/AddFolderCard.h"
#include "Tarvenik/Views/Home/CardGrid.h"
#include "Tarvenik/Views/Home/CleanupHistoryFooter.h"
#include "Tarvenik/Views/Home/DiskCard.h"
#include "Tarvenik/Views/Home/FolderCard.h"
#include "Tarvenik/Views/Home/FullDiskAccessBanner.h"
#include "Tarvenik/Views/Home/GettingStartedCard.h"
#include "Tarvenik/Views/Home/SectionTitle.h"
#include "Tarvenik/Views/Home/SunburstGlyph.h"
#include "Tarvenik/Views/Kit/Access/FocusRule.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Text/ToneLabel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvenik {

namespace {

// A section: its title over its card grid, 12 points apart.
QWidget* makeSection(const QString& title, std::string symbol, QWidget* grid, QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    rows->addWidget(new SectionTitle(title, std::move(symbol), section));
    grid->setParent(section);
    rows->addWidget(grid);
    return section;
}

// A drag of the URL list type with a file among its URLs, or with none at all (an empty drop
// is accepted too); a list of web addresses only is not a drag of files.
bool hasFileUrl(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return urls.isEmpty() ||
           std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

bool HomeView::isFirstRun(const std::vector<VolumeInfo>& volumes, const std::vector<SavedFolder>& folders) {
    return std::none_of(volumes.begin(), volumes.end(),
                        [](const VolumeInfo& v) { return v.lastScan.has_value(); }) &&
           std::none_of(folders.begin(), folders.end(),
                        [](const SavedFolder& f) { return f.lastScan.has_value(); });
}

HomeView::HomeView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // The screen holds the keyboard itself when it appears (Space and Return do nothing there).
    // A card that goes with the keyboard hands it to the next card of its group, else the
    // screen; the banner or the getting-started card going hands it to the screen.
    FocusRule::setScope(this, [this](QWidget* leaving) -> QList<QWidget*> {
        for (QWidget* panel : {static_cast<QWidget*>(accessBanner_), static_cast<QWidget*>(gettingStarted_)})
            if (panel && leaving && panel->isAncestorOf(leaving))
                return {this};
        return {};
    });
    FocusRule::setLanding(this);
    // The screen comes into view: read the disks and the access state afresh.
    model_.refreshVolumes();
    model_.checkFullDiskAccess();

    setAcceptDrops(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The page scrolls to whatever control Tab reaches; it is no stop of its own.
    scroll_->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll_);

    // The column is at most 1100 points wide (its insets included), centred.
    auto* page = new QWidget(scroll_);
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->setSpacing(0);
    column_ = new QWidget(page);
    column_->setMaximumWidth(maxWidth);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centring->addStretch(1);
    centring->addWidget(column_, 1000);
    centring->addStretch(1);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(inset, inset + 12, inset, inset);
    columnLayout_->setSpacing(28);

    columnLayout_->addWidget(makeHeader());
    accessBanner_ = new FullDiskAccessBanner(model_, column_);
    columnLayout_->addWidget(accessBanner_);
    if (!model_.services().settings->boolValue(SettingsKey::gettingStartedDismissed)) {
        gettingStarted_ = new GettingStartedCard(
            model_, [this] { dismissGettingStarted(); }, column_);
        columnLayout_->addWidget(gettingStarted_);
    }

    diskHost_ = new QWidget(column_);
    diskGrid_ = new CardGrid(270, 18, diskHost_);
    columnLayout_->addWidget(makeSection(tr("Disks"), "internaldrive", diskHost_, column_));

    folderHost_ = new QWidget(column_);
    folderGrid_ = new CardGrid(320, 10, folderHost_);
    addFolder_ = new AddFolderCard(model_, folderHost_);
    folderGrid_->addWidget(addFolder_);
    columnLayout_->addWidget(makeSection(tr("Folders"), "folder", folderHost_, column_));

    footer_ = new CleanupHistoryFooter(model_, column_);
    columnLayout_->addWidget(footer_);
    columnLayout_->addStretch(1);
    scroll_->setWidget(page);

    connect(&model_, &AppModel::volumesChanged, this, [this] {
        refreshDisks();
        refreshGettingStarted();
    });
    connect(&model_, &AppModel::savedFoldersChanged, this, [this] {
        refreshFolders();
        refreshGettingStarted();
    });
    connect(&model_, &AppModel::hasFullDiskAccessChanged, this, &HomeView::refreshAccessBanner);
    connect(&model_, &AppModel::historyChanged, this, &HomeView::refreshFooter);
    refreshDisks();
    refreshFolders();
    refreshGettingStarted();
    refreshAccessBanner();
    refreshFooter();

    dateTimer_ = new QTimer(this);
    dateTimer_->setInterval(dateRefreshInterval);
    connect(dateTimer_, &QTimer::timeout, this, [this] {
        for (DiskCard* card : std::as_const(diskCards_))
            card->refresh();
        for (FolderCard* card : std::as_const(folderCards_))
            card->refresh();
        paceDateTimer();
    });
    paceDateTimer();
    dateTimer_->start();
    updateTabOrder();
    // The screen can hold the keyboard itself (not a Tab stop); a screen reader then reads it
    // named like the window, as the results screen is.
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(tr("Tarvenik"));
}

void HomeView::updateTabOrder() {
    // Tab goes through the controls in reading order: the banner, the getting-started card,
    // the disks, the folders, "Add Folder…" (shown after them) and the footer. Cards made
    // later than the footer would otherwise come last, in the order they were made.
    QList<QWidget*> order;
    const auto collect = [&order](QWidget* container) {
        if (!container)
            return;
        if (container->focusPolicy() & Qt::TabFocus)
            order << container;
        for (QWidget* child : container->findChildren<QWidget*>())
            if (child->focusPolicy() & Qt::TabFocus)
                order << child;
    };
    collect(accessBanner_);
    collect(gettingStarted_);
    for (DiskCard* card : std::as_const(diskCards_))
        collect(card);
    for (FolderCard* card : std::as_const(folderCards_))
        collect(card);
    collect(addFolder_);
    collect(footer_);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QWidget* HomeView::makeHeader() {
    auto* header = new QWidget(column_);
    auto* rows = new QVBoxLayout(header);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    auto* glyph = new SunburstGlyph(header);
    glyph->setFixedSize(72, 72);
    rows->addWidget(glyph, 0, Qt::AlignHCenter);
    QFont titleFont = TextStyles::font(TextStyle::largeTitle, QFont::Bold);
    titleFont.setPixelSize(std::max(1, static_cast<int>(std::lround(30 * TextStyles::scale()))));
    auto* title =
        new ToneLabel(QStringLiteral("Tarvenik"), TextStyle::largeTitle, Tone::primary, QFont::Bold, header);
    title->setFont(titleFont);
    rows->addWidget(title, 0, Qt::AlignHCenter);
    auto* subtitle =
        new ToneLabel(tr("Scan a disk to see at a glance which files and folders take up space."),
                      TextStyle::body, Tone::secondary, std::nullopt, header);
    subtitle->setWordWrap(true);
    subtitle->setAlignment(Qt::AlignHCenter);
    rows->addWidget(subtitle);
    return header;
}

void HomeView::refreshDisks() {
    const std::vector<VolumeInfo>& volumes = model_.volumes();
    QList<DiskCard*> kept;
    while (QLayoutItem* item = diskGrid_->takeAt(0))
        delete item;
    QList<DiskCard*> old = diskCards_;
    for (const VolumeInfo& volume : volumes) {
        auto found = std::find_if(old.begin(), old.end(),
                                  [&](DiskCard* card) { return card->volume().path == volume.path; });
        DiskCard* card = nullptr;
        if (found != old.end()) {
            card = *found;
            old.erase(found);
            card->setVolume(volume);
        } else {
            card = new DiskCard(model_, volume, diskHost_);
            card->show();
        }
        kept.append(card);
        diskGrid_->addWidget(card);
    }
    for (DiskCard* gone : old) {
        gone->hide();
        gone->deleteLater();
    }
    diskCards_ = kept;
    diskGrid_->animateNextLayout(model_.changeAnimation());
    updateTabOrder();
    paceDateTimer();
}

void HomeView::paceDateTimer() {
    if (!dateTimer_)
        return; // not made yet: it is paced once made
    QList<QDateTime> shown;
    for (const DiskCard* card : std::as_const(diskCards_))
        shown << card->shownDate();
    for (const FolderCard* card : std::as_const(folderCards_))
        shown << card->shownDate();
    const int interval =
        Format::relativeDateRefreshInterval(shown, model_.services().clock->now(), dateRefreshInterval);
    // Set only when it changes: setting it starts the wait again.
    if (dateTimer_->interval() != interval)
        dateTimer_->setInterval(interval);
}

void HomeView::refreshFolders() {
    const std::vector<SavedFolder>& folders = model_.savedFolders();
    QList<FolderCard*> kept;
    while (QLayoutItem* item = folderGrid_->takeAt(0))
        delete item;
    QList<FolderCard*> old = folderCards_;
    for (const SavedFolder& folder : folders) {
        auto found = std::find_if(old.begin(), old.end(),
                                  [&](FolderCard* card) { return card->folder().path == folder.path; });
        FolderCard* card = nullptr;
        if (found != old.end()) {
            card = *found;
            old.erase(found);
            card->setFolder(folder);
        } else {
            card = new FolderCard(model_, folder, folderHost_);
            card->show();
        }
        kept.append(card);
        folderGrid_->addWidget(card);
    }
    folderGrid_->addWidget(addFolder_);
    // A removed card may be the sender of the action that removed it: it goes later.
    for (FolderCard* gone : old) {
        gone->hide();
        gone->deleteLater();
    }
    folderCards_ = kept;
    folderGrid_->animateNextLayout(model_.changeAnimation());
    updateTabOrder();
    paceDateTimer();
}

void HomeView::refreshGettingStarted() {
    if (gettingStarted_)
        gettingStarted_->setVisible(isFirstRun(model_.volumes(), model_.savedFolders()));
}

void HomeView::refreshAccessBanner() {
    accessBanner_->setVisible(!model_.hasFullDiskAccess());
}

void HomeView::refreshFooter() {
    footer_->setVisible(model_.history().totalBytes() > 0);
}

void HomeView::dismissGettingStarted() {
    model_.services().settings->setValue(SettingsKey::gettingStartedDismissed, true);
    if (!gettingStarted_)
        return;
    // Called from the card's own button: the card goes once that click is handled.
    gettingStarted_->hide();
    gettingStarted_->deleteLater();
    gettingStarted_ = nullptr;
}

void HomeView::setDropTargeted(bool on) {
    dropTargeted_ = on;
    addFolder_->setDropTargeted(on);
}

void HomeView::dragEnterEvent(QDragEnterEvent* event) {
    if (!hasFileUrl(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTargeted(true);
}

void HomeView::dragMoveEvent(QDragMoveEvent* event) {
    if (hasFileUrl(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void HomeView::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void HomeView::dropEvent(QDropEvent* event) {
    setDropTargeted(false);
    const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
    // One addition per dropped item, each in its own step on the main thread, in order: the
    // folders appear one after another. The model keeps only existing folders.
    QPointer<AppModel> model(&model_);
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        QTimer::singleShot(0, &model_, [model, url] {
            if (model)
                model->addSavedFolders({url});
        });
    }
    // Accepted in every case, an empty drop included.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace tarvenik
