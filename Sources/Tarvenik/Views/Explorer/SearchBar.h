#pragma once

// The search field of the sidebar: magnifier, text, progress while searching, clear button and
// filter menu on one rounded field. The field shows the model's query and writes every edit
// back with the filters; Escape clears the whole query and hands the keyboard to the rows.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tarvenik {

class AppModel;
class BusyIndicator;
class FilterMenu;

class SearchBar final : public QWidget {
    Q_OBJECT
public:
    explicit SearchBar(AppModel& model, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QToolButton* clearButton() const { return clear_; }
    FilterMenu* filterMenu() const { return filter_; }
    BusyIndicator* busyIndicator() const { return busy_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    QLineEdit* field_;
    BusyIndicator* busy_;
    QToolButton* clear_;
    FilterMenu* filter_;
};

} // namespace tarvenik
