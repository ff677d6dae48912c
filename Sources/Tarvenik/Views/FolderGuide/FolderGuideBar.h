#pragma once

// The folder guide slot above the ring chart: explains the pointed item, else the selected
// one, else the open folder, in one card. Always the same height, card or not: 116 points, or
// what the card's lines need at a larger font; a new subject cross-fades, a new caption or entry
// for the same node updates in place.

#include "Tarvenik/Views/FolderGuide/FolderGuideCard.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace tarvenik {

class AppModel;

class FolderGuideBar : public QWidget {
    Q_OBJECT
public:
    explicit FolderGuideBar(AppModel& model, QWidget* parent = nullptr);

    static constexpr int leastHeight = 116;
    static constexpr int maximumCardWidth = 760;
    // The bar's height in the screens' fonts: at least `leastHeight`, more where a card's three
    // lines of explanation need it.
    static int barHeight();

    struct Subject {
        FileNode* node = nullptr;
        FolderGuideEntry entry;
        FolderGuideContext context = FolderGuideContext::current;
    };
    // Which item the bar explains: the hovered node (else the selected one) when it has an
    // entry, else the open folder when it has one, else nothing.
    static std::optional<Subject> subject(const AppModel& model);
    // The node's ring colour when it is drawn in the first ring, else none (the role colour).
    static std::optional<QColor> accent(const AppModel& model, const FileNode* node);

    // The card shown now, none while the slot is empty.
    FolderGuideCard* card() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QRect cardRect() const;

    AppModel& model_;
    FolderGuideCard* card_;
    const FileNode* shownNode_ = nullptr; // identity only, dropped with the tree
    QPixmap leaving_;                     // the previous card while it fades out
    double fade_ = 1;
    QPointer<QVariantAnimation> fading_;
};

} // namespace tarvenik
