#pragma once

// The bordered prominent button (the primary action of a sheet, a tour or a bubble): white
// text and symbol on a flat rounded fill of the accent colour (or a given tint), the same in
// every style and palette. The platform style's own default button lightens the fill into a
// gradient that white text cannot be read on.

#include <QPushButton>

#include <optional>

namespace tarvenik {

class ProminentButton : public QPushButton {
    Q_OBJECT
public:
    explicit ProminentButton(const QString& text, QWidget* parent = nullptr);
    ProminentButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);

    // The fill; the palette's accent colour when none.
    void setTint(std::optional<QColor> tint);
    QColor fill() const;

    // Room for the title and symbol with `ringClearance` between them and the focus ring, at
    // any font size.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    static constexpr double ringClearance = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> tint_;
};

} // namespace tarvenik
