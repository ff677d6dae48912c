#pragma once

// One card of the suggestions sheet: a header row with the category's check box, icon, title,
// explanation, size, count and disclosure chevron, and while expanded up to `rowLimit` item
// rows (the rest reachable only through the check box).

// Qt before the core: moc cannot read the standard library's <compare> on its own.
#include <QWidget>

#include "TarvenikCore/CleanupAdvisor.h"

#include <string>
#include <vector>

class QLabel;

namespace tarvenik {

class AppModel;
class CheckBox;
class ClickableRow;
class DisclosureChevron;
class ItemRow;
struct CleanupSelection;

class CategoryCard : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t rowLimit = 300;

    // `category` and `selection` belong to the sheet and outlive the card.
    CategoryCard(AppModel& model, const CleanupCategory& category, CleanupSelection& selection,
                 QWidget* parent = nullptr);

    const std::string& id() const { return id_; }
    CheckBox* checkBox() const { return checkBox_; }
    ClickableRow* header() const { return header_; }
    const std::vector<ItemRow*>& rows() const { return rows_; }
    QLabel* moreNote() const { return moreNote_; }
    bool isExpanded() const;
    // Follows the selection: check box, rows, expansion.
    void refresh();

signals:
    // A pick or an expansion changed (the sheet refreshes every card and its summary).
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildRows();

    AppModel& model_;
    const CleanupCategory& category_;
    CleanupSelection& selection_;
    std::string id_;
    ClickableRow* header_ = nullptr;
    CheckBox* checkBox_ = nullptr;
    DisclosureChevron* chevron_ = nullptr;
    QWidget* body_ = nullptr; // divider and rows, built on first expansion
    std::vector<ItemRow*> rows_;
    QLabel* moreNote_ = nullptr;
    bool shownExpanded_ = false;
    bool animateNext_ = false; // the change comes from a click on the header
};

} // namespace tarvenik
