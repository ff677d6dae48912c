#pragma once

// A check box whose text wraps at word boundaries to the width it is given, as a label with word
// wrap does, instead of being cut at its right edge: a switch's sentence stays whole at a large
// desktop font. The whole box, text included, toggles it; the focus frame goes round the text.

#include <QCheckBox>

namespace tarvenik {

class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

    // Where the text is drawn (the room beside the indicator), in the box's coordinates, for a
    // box of `width`.
    QRect textRect(int width) const;
    // The rows the text takes at the box's width.
    int rowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRect textBounds(int width) const;
};

} // namespace tarvenik
