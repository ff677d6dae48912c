#pragma once

// A rounded panel filled with a colour at a low opacity and outlined inside in the same colour:
// the surface of the home screen's banners.

#include <QColor>
#include <QWidget>

#include <functional>

namespace tarvenik {

class TintedPanel : public QWidget {
    Q_OBJECT
public:
    // `tint` is asked on every paint, so it may follow the palette.
    TintedPanel(std::function<QColor(const QPalette&)> tint, double fillOpacity, double borderOpacity,
                double cornerRadius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QColor(const QPalette&)> tint_;
    double fillOpacity_;
    double borderOpacity_;
    double cornerRadius_;
};

} // namespace tarvenik
