/*
 * Shows a header above either the result rows or a no-match text. Each change of the results or of
 * the searching state runs refresh, which works out both texts afresh from the model and lets the
 * second decide whether rows or text are visible. The rows themselves are loaded by the view, not
 * here.
 */
#include "Tarvenik/Views/Explorer/SearchResultsList.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Views/Explorer/SearchResultsView.h"
#include "Tarvenik/Views/Kit/Access/Announce.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tarvenik {

namespace {
void useSecondary(QLabel* label) {
    QPalette palette = label->palette();
    // Only the role QLabel draws its text with; the rest of the palette stays.
    palette.setColor(QPalette::WindowText, Theme::secondaryLabel(label->palette()));
    label->setPalette(palette);
}
} // namespace

SearchResultsList::SearchResultsList(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), header_(new QLabel(this)), empty_(new QLabel(this)),
      view_(new SearchResultsView(model, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_->setTextFormat(Qt::PlainText);
    header_->setFont(TextStyles::font(TextStyle::caption));
    header_->setContentsMargins(14, 6, 14, 6);
    useSecondary(header_);
    empty_->setTextFormat(Qt::PlainText);
    empty_->setFont(TextStyles::font(TextStyle::body));
    empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty_->setWordWrap(true);
    empty_->setContentsMargins(24, 24, 24, 24);
    useSecondary(empty_);
    // The results screen's live status says what a search found, once.
    Announce::quietNames(header_);
    Announce::quietNames(empty_);
    layout->addWidget(header_);
    layout->addWidget(empty_);
    layout->addWidget(view_, 1);
    layout->addStretch(0);
    connect(&model, &AppModel::searchResultsChanged, this, &SearchResultsList::refresh);
    connect(&model, &AppModel::isSearchingChanged, this, &SearchResultsList::refresh);
    refresh();
}

QString SearchResultsList::headerText() const {
    const auto count = static_cast<int>(model_.searchResults().size());
    // While a search runs, 0 results read "Searching…" but 12 already show their count; once it
    // has ended, 0 goes through the count text as well.
    if (model_.isSearching() && count == 0)
        return tr("Searching…");
    return resultsText(count);
}

QString SearchResultsList::emptyText() const {
    if (model_.isSearching() || !model_.searchResults().empty())
        return {};
    return noMatchText();
}

// Differs from the header at 0, where it gives the no-match text instead of a count.
QString SearchResultsList::countText(int count) {
    return count == 0 ? noMatchText() : resultsText(count);
}

QString SearchResultsList::resultsText(int count) {
    return tr("%n result(s), largest first", nullptr, count);
}

QString SearchResultsList::noMatchText() {
    return tr("No matching items in this folder.");
}

void SearchResultsList::refresh() {
    header_->setText(headerText());
    const QString empty = emptyText();
    empty_->setText(empty);
    empty_->setVisible(!empty.isEmpty());
    view_->setVisible(empty.isEmpty());
    // Item 3 is the stretch added after header, text and view. With rows it is fixed at 0 and the
    // view gets the height; with the no-match text it expands, so header and text stay at the top.
    if (QLayout* l = layout())
        l->itemAt(3)->spacerItem()->changeSize(0, 0, QSizePolicy::Minimum,
                                               empty.isEmpty() ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // A spacer's changeSize takes effect only once the layout is invalidated.
    if (QLayout* l = layout())
        l->invalidate();
}

} // namespace tarvenik
