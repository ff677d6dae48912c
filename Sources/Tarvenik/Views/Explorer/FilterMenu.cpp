#include "Tarvenik/Views/Explorer/FilterMenu.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Presentation/FileKindTitle.h"
#include "Tarvenik/Views/Kit/Symbols.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QActionGroup>
#include <QEvent>
#include <QMenu>

namespace tarvenik {

namespace {
std::string_view kindSymbol(FileKind kind) {
    switch (kind) {
    case FileKind::video:
        return "film";
    case FileKind::images:
        return "photo";
    case FileKind::audio:
        return "music.note";
    case FileKind::documents:
        return "doc.text";
    case FileKind::archives:
        return "archivebox";
    case FileKind::apps:
        return "app";
    case FileKind::developer:
        return "chevron.left.forwardslash.chevron.right";
    }
    return {};
}
} // namespace

FilterMenu::FilterMenu(AppModel& model, QWidget* parent)
    : QToolButton(parent), model_(model), menu_(new QMenu(this)) {
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(tr("Filter by size or kind"));
    setAccessibleName(tr("Filter by size or kind"));
    setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; } "
                                 "QToolButton::menu-indicator { image: none; width: 0; }"));
    setIconSize(QSize(16, 16));
    setMenu(menu_);
    connect(&model, &AppModel::searchQueryChanged, this, &FilterMenu::refresh);
    refresh();
}

bool FilterMenu::isFilterSet() const {
    const SearchQuery& query = model_.searchQuery();
    return query.minSize > 0 || query.kind.has_value();
}

void FilterMenu::refresh() {
    const SearchQuery query = model_.searchQuery();
    setIcon(isFilterSet()
                ? Symbols::icon("line.3.horizontal.decrease.circle.fill", 16, Theme::accent(palette()))
                : Symbols::icon("line.3.horizontal.decrease.circle", 16, Theme::secondaryLabel(palette())));
    menu_->clear();
    menu_->addSection(tr("Size"));
    auto* sizes = new QActionGroup(menu_);
    for (std::int64_t bytes : sizeChoices) {
        const QString label = bytes == 0 ? tr("Any size") : tr("%1 or larger").arg(ByteCount::format(bytes));
        QAction* action = menu_->addAction(label);
        action->setCheckable(true);
        action->setChecked(query.minSize == bytes);
        sizes->addAction(action);
        connect(action, &QAction::triggered, this, [this, bytes] {
            SearchQuery changed = model_.searchQuery();
            changed.minSize = bytes;
            model_.setSearchQuery(changed);
        });
    }
    menu_->addSection(tr("Kind"));
    auto* kinds = new QActionGroup(menu_);
    std::vector<std::optional<FileKind>> choices{std::nullopt};
    for (FileKind kind : FileKind::allCases)
        choices.emplace_back(kind);
    for (const std::optional<FileKind>& kind : choices) {
        QAction* action =
            kind ? menu_->addAction(Symbols::icon(kindSymbol(*kind), 16, Theme::secondaryLabel(palette())),
                                    fileKindTitle(*kind))
                 : menu_->addAction(tr("Any kind"));
        action->setCheckable(true);
        action->setChecked(query.kind == kind);
        kinds->addAction(action);
        connect(action, &QAction::triggered, this, [this, kind] {
            SearchQuery changed = model_.searchQuery();
            changed.kind = kind;
            model_.setSearchQuery(changed);
        });
    }
}

void FilterMenu::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

} // namespace tarvenik
