#pragma once

// The disclosure chevron of a card: "chevron.right" in the caption size, turned a quarter
// clockwise while the card is open.

#include <QWidget>

namespace tarvenik {

class DisclosureChevron : public QWidget {
    Q_OBJECT
public:
    explicit DisclosureChevron(QWidget* parent = nullptr);

    // Turned fully (1) or not (0); animated along the ease-out of the sheet when asked.
    void setOpen(bool open, bool animated);
    double turn() const { return turn_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double turn_ = 0;
};

} // namespace tarvenik
