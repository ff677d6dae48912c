#pragma once

// The list/tree switch beside the search field, bound to the model's sidebar mode and off while
// a search is active.

#include <QColor>
#include <QPalette>
#include <QWidget>

class QToolButton;

namespace tarvenik {

class AppModel;

class SidebarModePicker final : public QWidget {
    Q_OBJECT
public:
    explicit SidebarModePicker(AppModel& model, QWidget* parent = nullptr);

    QToolButton* listButton() const { return list_; }
    QToolButton* treeButton() const { return tree_; }

    // How a segment draws: its glyph's colour and the opacity of its fill (of the text colour).
    struct SegmentLook {
        QColor glyph;
        double fillOpacity = 0;
    };
    static SegmentLook look(bool checked, bool enabled, const QPalette& palette);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    QToolButton* list_;
    QToolButton* tree_;
};

} // namespace tarvenik
