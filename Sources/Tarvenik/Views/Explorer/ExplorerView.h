#pragma once

// The results screen: the toolbar, the sidebar beside the chart column (tool strip, folder
// guide bar, ring chart), and along the bottom the trash notice and the Delete List bar. It
// presents the cleanup suggestions sheet, the move-to-Trash confirmation and the preview while
// the model asks for them, and its key filter works while it lives. The root view makes it when
// the results are shown and destroys it when they go.

#include "Tarvenik/Views/Cleanup/CleanupView.h"
#include "Tarvenik/Views/Explorer/TrashConfirmation.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QSplitter;

namespace tarvenik {

class AppModel;
class DeleteListBar;
class PreviewWindow;
class ResultsKeyFilter;
class ResultsToolbar;
class SunburstView;
class ToolStrip;
class TrashNotice;
struct ChangeAnimation;

class ExplorerView : public QWidget {
    Q_OBJECT
public:
    explicit ExplorerView(AppModel& model, QWidget* parent = nullptr);
    // The sheet and the question it shows go with it, and so do the model's flags for them.
    ~ExplorerView() override;

    ResultsToolbar* toolbar() const { return toolbar_; }
    ToolStrip* toolStrip() const { return toolStrip_; }
    QSplitter* splitter() const { return split_; }
    QWidget* sidebar() const { return sidebar_; }
    QWidget* chartColumn() const { return column_; }
    TrashNotice* trashNotice() const { return notice_; }
    DeleteListBar* deleteListBar() const { return bar_; }
    ResultsKeyFilter* keyFilter() const { return keys_; }
    PreviewWindow* preview() const { return preview_; }
    // The sheet and the question while they are shown.
    CleanupView* cleanupSheet() const { return cleanup_; }
    TrashConfirmation* trashConfirmation() const { return confirmation_; }
    // The rows the sidebar shows: the list, the tree or the search results.
    QWidget* rows() const;

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Tab from where the screen landed the keyboard goes to the screen's first stop (Shift+Tab to
    // its last): the screen is walked from its top, in reading order, the rows in their place.
    bool focusNextPrevChild(bool next) override;

private:
    // Where the keyboard goes when its control goes away: the list, tree, search results or
    // chart that had it last, else the sidebar's content, else the chart.
    QList<QWidget*> keyboardHomes() const;
    // Where the keyboard lands when the screen appears: the rows shown, or the chart when the
    // chart had it last in this window.
    QList<QWidget*> landing() const;
    // The screen's first Tab stop in its window's chain, or its last.
    QWidget* endStop(bool first) const;
    void presentCleanup();
    void presentConfirmation();
    void updateNotice(const std::optional<ChangeAnimation>& animation);

    AppModel& model_;
    ResultsToolbar* toolbar_ = nullptr;
    QSplitter* split_ = nullptr;
    QWidget* sidebar_ = nullptr;
    QWidget* column_ = nullptr;
    ToolStrip* toolStrip_ = nullptr;
    SunburstView* chart_ = nullptr;
    QPointer<QWidget> lastView_;
    // Where the screen landed the keyboard, while it is still there.
    QPointer<QWidget> landed_;
    QMetaObject::Connection focusWatch_;
    TrashNotice* notice_ = nullptr;
    DeleteListBar* bar_ = nullptr;
    ResultsKeyFilter* keys_ = nullptr;
    PreviewWindow* preview_ = nullptr;
    QPointer<CleanupView> cleanup_;
    QPointer<TrashConfirmation> confirmation_;
    QPointer<QVariantAnimation> noticeAnimation_;
    bool noticeShown_ = false;
    bool dismissing_ = false;
};

} // namespace tarvenik
