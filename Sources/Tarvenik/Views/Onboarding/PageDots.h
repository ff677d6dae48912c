#pragma once

// The tour's page dots: one 7-point dot per page, 7 points apart; the current page's in the
// accent colour, the others in the secondary label colour at 0.3. Screen readers read the
// page as "Page 2 of 5".

#include <QWidget>

namespace tarvenik {

class PageDots : public QWidget {
    Q_OBJECT
public:
    PageDots(int count, QWidget* parent = nullptr);
    void setCurrent(int page);
    int current() const { return current_; }
    // The dot of each page, in the widget's coordinates.
    QRectF dotRect(int page) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
    int current_ = 0;
};

} // namespace tarvenik
