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
    SearchResultsView* view() const { return view_; }

private:
    void refresh();

    AppModel& model_;
    QLabel* header_;
    QLabel* empty_;
    SearchResultsView* view_;
};

} // namespace tarvenik
