#pragma once

// The filter button at the end of the search field: a menu of minimum sizes and kinds, each
// choice writing the whole query back with that one field changed. The menu draws its own
// columns, a mark, a symbol and the text, so the chosen kind is marked as plainly as the chosen
// size.

#include <QRectF>
#include <QToolButton>

#include <cstdint>

class QProxyStyle;

namespace tarvenik {

class AppModel;

class FilterMenu final : public QToolButton {
    Q_OBJECT
public:
    explicit FilterMenu(AppModel& model, QWidget* parent = nullptr);
    ~FilterMenu() override;

    // A minimum size above 0, or a kind.
    bool isFilterSet() const;
    // Marks the chosen entries and sets the label.
    void refresh();

    static constexpr std::int64_t sizeChoices[] = {0, 100'000'000, 1'000'000'000, 10'000'000'000};

    // Where an entry of the menu draws its parts, from the entry's rect.
    struct EntryLayout {
        QRectF mark; // the chosen entry's bullet
        QRectF icon;
        QRectF text;
    };
    static EntryLayout entryLayout(const QRect& entry);
    // Texts that reach the menu: "&" stays itself (only the menu bar carries access keys).
    static QString menuText(const QString& text);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& model_;
    QMenu* menu_;
    QProxyStyle* menuStyle_;
};

} // namespace tarvenik
