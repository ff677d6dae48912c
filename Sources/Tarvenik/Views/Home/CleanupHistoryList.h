#pragma once

// The list of recent cleanups in the history popup: up to the 50 newest records, each with its
// date, a few of its items' names, its size and its item count. Follows the history live.

#include <cstdint>

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace tarvenik {

class AppModel;
struct CleanupRecord;

class CleanupHistoryList final : public QWidget {
    Q_OBJECT
public:
    explicit CleanupHistoryList(AppModel& model, QWidget* parent = nullptr);

    static constexpr int maxRows = 50;
    static constexpr int listWidth = 380;
    static constexpr int maxListHeight = 320;
    // The sample names joined with ", ", then " …" when the record holds fewer names than items.
    static QString namesText(const CleanupRecord& record);
    // The record's date with the abbreviated date and the short time of the locale.
    static QString dateText(const CleanupRecord& record);
    static QString itemsText(std::int64_t count);

    int rowCount() const { return rows_; }

private:
    void rebuild();

    AppModel& model_;
    QWidget* content_;
    QVBoxLayout* rowsLayout_;
    int rows_ = 0;
};

} // namespace tarvenik
