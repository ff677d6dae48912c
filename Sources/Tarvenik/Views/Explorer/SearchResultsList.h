#pragma once

// The search results in place of the list or tree: a header with the count (or "Searching…"),
// then the rows, or the no-match text once a search found nothing.

#include <QWidget>

class QLabel;

namespace tarvenik {

class AppModel;
class SearchResultsView;

class SearchResultsList final : public QWidget {
    Q_OBJECT
public:
    explicit SearchResultsList(AppModel& model, QWidget* parent = nullptr);

    QString headerText() const;
    // Empty while there are rows or a search runs.
    QString emptyText() const;
    // What a finished search found, as the list shows it: "5 results, largest first", or the
    // no-match text.
    static QString countText(int count);
    SearchResultsView* view() const { return view_; }

private:
    static QString resultsText(int count);
    static QString noMatchText();
    void refresh();

    AppModel& model_;
    QLabel* header_;
    QLabel* empty_;
    SearchResultsView* view_;
};

} // namespace tarvenik
