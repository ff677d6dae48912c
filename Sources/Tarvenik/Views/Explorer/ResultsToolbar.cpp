/*
 * Builds the toolbar of the results screen and keeps its summary line, its enclosing-folder button
 * and the title of its window in step with the model. Model signals and a timer both lead to
 * refresh, which also sets the timer's next interval from the dates on show, so that relative
 * dates do not go stale. The title is handled apart from that: it follows the scan target and is
 * written together with an owner mark on the window, which is checked before the title is taken
 * back. Icons are drawn in a palette colour and so are made again when the palette changes.
 */
#include "Tarvenik/Views/Explorer/ResultsToolbar.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/Format.h"
#include "Tarvenik/Views/Explorer/CommandKeys.h"
#include "Tarvenik/Views/Kit/Access/FocusRing.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ElidedLabel.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "Tarvenik/Wording.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QStringList>

namespace tarvenik {
namespace {

// Serves both as the toolbar's icon size and as the size the symbols are drawn at; the two should
// stay equal.
constexpr int symbolSide = 18;
// The window property naming the toolbar that titled the window last, so an older screen that
// goes away late does not take a newer one's title.
constexpr const char* titleOwnerProperty = "tarvenikTitleOwner";

// An unknown change and a change of zero read the same. A loss is negated before formatting, so
// -1500 becomes a minus sign followed by the text for 1500, not two signs.
QString changeText(std::optional<std::int64_t> delta) {
    if (!delta || *delta == 0)
        return ResultsToolbar::tr("no change");
    if (*delta > 0)
        return QStringLiteral("+") + ByteCount::format(*delta);
    return QStringLiteral("\u2212") + ByteCount::format(-*delta);
}

// Both sides count from the Unix epoch. What is finer than a millisecond is cut off: 1.2345 s
// becomes 1234 ms.
QDateTime fromSystemClock(std::chrono::system_clock::time_point date) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms));
}

} // namespace

// The actions and the subtitle label are made first, because refreshIcons and refresh at the end
// use them without a null test.
ResultsToolbar::ResultsToolbar(AppModel& model, QWidget* parent) : QToolBar(parent), model_(model) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(symbolSide, symbolSide));

    home_ = addAction(tr("Home"));
    home_->setToolTip(CommandKeys::withKeyName(tr("Back to the home screen (⌘N)"), QStringLiteral("⌘N"),
                                               CommandKeys::home()));
    connect(home_, &QAction::triggered, this, [this] { model_.goHome(); });

    auto* subtitleBox = new QWidget(this);
    auto* subtitleLayout = new QHBoxLayout(subtitleBox);
    subtitleLayout->setContentsMargins(10, 0, 10, 0);
    subtitle_ = new ElidedLabel(subtitleBox);
    subtitle_->setTextStyle(TextStyle::subheadline);
    subtitle_->setElideMode(Qt::ElideMiddle);
    subtitleLayout->addWidget(subtitle_);
    // Takes the spare width, which pushes the actions added after it to the far end.
    subtitleBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(subtitleBox);

    enclosing_ = addAction(tr("Enclosing Folder"));
    enclosing_->setToolTip(CommandKeys::withKeyName(tr("Enclosing folder (⌘↑)"), QStringLiteral("⌘↑"),
                                                    CommandKeys::enclosingFolder()));
    connect(enclosing_, &QAction::triggered, this, [this] { model_.goUp(); });

    reveal_ = addAction(linuxWording(tr("Show in Finder")));
    reveal_->setToolTip(linuxWording(tr("Show the current folder in Finder")));
    connect(reveal_, &QAction::triggered, this, [this] {
        // The current folder is looked up at the moment of the click, and there may be none.
        if (FileNode* current = model_.current())
            model_.reveal(current);
    });

    rescan_ = addAction(tr("Rescan"));
    rescan_->setToolTip(
        CommandKeys::withKeyName(tr("Rescan (⌘R)"), QStringLiteral("⌘R"), CommandKeys::rescan()));
    connect(rescan_, &QAction::triggered, this, [this] { model_.rescan(); });

    // Reached by Tab (a click leaves the focus where it was); icon-only, so named for screen
    // readers by their titles.
    for (QAction* action : {home_, enclosing_, reveal_, rescan_})
        if (QWidget* button = widgetForAction(action)) {
            button->setFocusPolicy(Qt::TabFocus);
            button->setAccessibleName(action->text());
            FocusRing::attach(button);
        }

    for (auto signal : {&AppModel::rootChanged, &AppModel::currentChanged, &AppModel::scanDateChanged,
                        &AppModel::comparisonChanged, &AppModel::layoutVersionChanged})
        connect(&model_, signal, this, &ResultsToolbar::refresh);
    // Not part of refresh, so a tick of the clock does not write the window title again.
    connect(&model_, &AppModel::scanTargetChanged, this, &ResultsToolbar::applyWindowTitle);
    // Only a starting value: the refresh below may replace it at once to suit the dates shown.
    clock_.setInterval(dateRefreshInterval);
    connect(&clock_, &QTimer::timeout, this, &ResultsToolbar::refresh);
    clock_.start();

    refreshIcons();
    refresh();
    applyWindowTitle();
}

ResultsToolbar::~ResultsToolbar() {
    // Puts the plain title back only while the mark still names this toolbar. If a newer one has
    // titled the window, the mark is that one's and the title stays.
    if (titledWindow_ && titledWindow_->property(titleOwnerProperty).value<QObject*>() == this) {
        titledWindow_->setProperty(titleOwnerProperty, QVariant());
        titledWindow_->setWindowTitle(tr("Tarvenik"));
    }
}

// Both dates are worded against the same `now`, passed in by the caller. Without a root the text
// is empty.
QString ResultsToolbar::subtitle(const AppModel& model, const QDateTime& now) {
    const FileNode* root = model.root();
    if (!root)
        return {};
    // The size and file count are there whenever a root is; the scan date and the comparison join
    // only when known. Joining at the end leaves no stray separator for a missing part.
    QStringList parts;
    parts << tr("%1 · %2 files").arg(ByteCount::format(root->size()), QLocale().toString(root->itemCount()));
    if (model.scanDate())
        parts << tr("Scanned %1").arg(Format::scanDate(*model.scanDate(), now));
    if (const std::shared_ptr<ScanComparison>& comparison = model.comparison())
        parts << tr("%1 since the scan %2")
                     .arg(changeText(comparison->delta(root)),
                          Format::relativeDate(fromSystemClock(comparison->baselineDate()), now));
    return parts.join(QStringLiteral(" · "));
}

QString ResultsToolbar::windowTitle(const AppModel& model) {
    if (const std::optional<ScanTarget>& target = model.scanTarget())
        return QString::fromStdString(unicode::displayText(target->name));
    return tr("Tarvenik");
}

QString ResultsToolbar::subtitleText() const {
    return subtitle_->text();
}

void ResultsToolbar::refresh() {
    const FileNode* current = model_.current();
    // Off at a folder without a parent, and when no folder is shown.
    enclosing_->setEnabled(current && current->parent());
    const QDateTime now = model_.services().clock->now();
    subtitle_->setText(subtitle(model_, now));
    // The dates the subtitle words, under the same conditions as in subtitle(). A date added there
    // must be added here too, or the clock will not allow for it.
    QList<QDateTime> shown;
    if (model_.root() && model_.scanDate())
        shown << *model_.scanDate();
    if (model_.root() && model_.comparison())
        shown << fromSystemClock(model_.comparison()->baselineDate());
    // Worked out from the same `now` as the text, so the wait fits the words just set.
    const int interval = Format::relativeDateRefreshInterval(shown, now, dateRefreshInterval);
    // Set only when it changes: setting it starts the wait again.
    if (clock_.interval() != interval)
        clock_.setInterval(interval);
}

// The colours are fixed when an icon is made, so this must run again after a palette change.
void ResultsToolbar::refreshIcons() {
    const QColor colour = Theme::primaryLabel(palette());
    home_->setIcon(Symbols::icon("house", symbolSide, colour));
    enclosing_->setIcon(Symbols::icon("chevron.up", symbolSide, colour));
    reveal_->setIcon(Symbols::icon("folder", symbolSide, colour));
    rescan_->setIcon(Symbols::icon("arrow.clockwise", symbolSide, colour));
    subtitle_->setColor(Theme::secondaryLabel(palette()));
}

void ResultsToolbar::applyWindowTitle() {
    QWidget* top = window();
    // A toolbar without a parent is its own window; there is no screen window to title yet.
    if (!top || top == this)
        return;
    // The toolbar has moved to another window: the old one gets its plain title back, unless
    // another toolbar has marked it since.
    if (titledWindow_ && titledWindow_ != top &&
        titledWindow_->property(titleOwnerProperty).value<QObject*>() == this) {
        titledWindow_->setProperty(titleOwnerProperty, QVariant());
        titledWindow_->setWindowTitle(tr("Tarvenik"));
    }
    titledWindow_ = top;
    // Stored as QObject*, the type the ownership checks read back; another type could make them
    // miss the mark.
    top->setProperty(titleOwnerProperty, QVariant::fromValue<QObject*>(this));
    top->setWindowTitle(windowTitle(model_));
}

void ResultsToolbar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshIcons();
    QToolBar::changeEvent(event);
}

} // namespace tarvenik
