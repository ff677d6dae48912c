#pragma once

// One card of the suggestions sheet: a header row with the category's check box, icon, title,
// explanation, size, count and disclosure chevron, and while expanded up to `rowLimit` item
// rows (the rest reachable only through the check box).

// Qt before the core: moc cannot read the standard library's <compare> on its own.
#include <QWidget>

// Complete, so callers can use the header as the widget it is.
#include "Tarvenik/Views/Cleanup/CardHeader.h"

#include "TarvenikCore/CleanupAdvisor.h"

#include <string>
#include <vector>

class QLabel;

namespace tarvenik {

class AppModel;
class CheckBox;
class DisclosureChevron;
class ElidedLabel;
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
    CardHeader* header() const { return header_; }
    ElidedLabel* titleLabel() const { return title_; }
    // The explanation of a built-in category, the summary of a rule's.
    QString subtitle() const;
    const std::vector<ItemRow*>& rows() const { return rows_; }
    QLabel* moreNote() const { return moreNote_; }
    bool isExpanded() const;
    // What Tab visits in the card, in reading order: its check box, its header, and while it
    // is open the check box of every row.
    std::vector<QWidget*> focusChain() const;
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
    CardHeader* header_ = nullptr;
    CheckBox* checkBox_ = nullptr;
    ElidedLabel* title_ = nullptr;
    QWidget* subtitle_ = nullptr;
    DisclosureChevron* chevron_ = nullptr;
    QWidget* body_ = nullptr; // divider and rows, built on first expansion
    std::vector<ItemRow*> rows_;
    QLabel* moreNote_ = nullptr;
    bool shownExpanded_ = false;
    bool animateNext_ = false; // the change comes from a click on the header
};

} // namespace tarvenik
