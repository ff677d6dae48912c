#pragma once

// The filter button at the end of the search field: a menu of minimum sizes and kinds, each
// choice writing the whole query back with that one field changed.

#include <QToolButton>

#include <cstdint>

namespace tarvenik {

class AppModel;

class FilterMenu final : public QToolButton {
    Q_OBJECT
public:
    explicit FilterMenu(AppModel& model, QWidget* parent = nullptr);

    // A minimum size above 0, or a kind.
    bool isFilterSet() const;
    // Marks the chosen entries and sets the label.
    void refresh();

    static constexpr std::int64_t sizeChoices[] = {0, 100'000'000, 1'000'000'000, 10'000'000'000};

protected:
    void changeEvent(QEvent* event) override;

private:
    AppModel& model_;
    QMenu* menu_;
};

} // namespace tarvenik
