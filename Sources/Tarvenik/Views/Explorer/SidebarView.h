#pragma once

// The results screen's left column: the breadcrumb, the search field beside the list/tree
// switch, a divider, then the search results, the tree or the open folder's list, and a footer
// counting unreadable entries. Shows nothing but its background without an open folder.

#include <QWidget>

class QLabel;

namespace tarvenik {

class AppModel;
class Breadcrumb;
class SearchBar;
class SidebarModePicker;

class SidebarView : public QWidget {
    Q_OBJECT
public:
    explicit SidebarView(AppModel& model, QWidget* parent = nullptr, int displayLimit = 1000);

    enum class Content { none, list, tree, search };
    Content contentKind() const { return contentKind_; }
    QWidget* content() const { return content_; }
    Breadcrumb* breadcrumb() const { return breadcrumb_; }
    SearchBar* searchBar() const { return searchBar_; }
    SidebarModePicker* modePicker() const { return picker_; }
    // Hidden while the scan read everything.
    QWidget* footer() const { return footer_; }
    QString footerText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void rebuildContent();
    void refreshFooter();

    AppModel& model_;
    int displayLimit_;
    Breadcrumb* breadcrumb_;
    QWidget* searchRow_;
    SearchBar* searchBar_;
    SidebarModePicker* picker_;
    QWidget* content_ = nullptr;
    Content contentKind_ = Content::none;
    QWidget* footer_;
    QLabel* footerIcon_;
    QLabel* footerLabel_;
};

} // namespace tarvenik
