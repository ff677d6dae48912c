#pragma once

// A symbol tile of the tour: the symbol at 44 points in its tint, centred in a 96-point square
// with 22-point corners filled with the tint at 0.12.

#include <QColor>
#include <QWidget>

#include <string>

namespace tarvenik {

class Illustration : public QWidget {
    Q_OBJECT
public:
    Illustration(std::string symbol, QColor tint, QWidget* parent = nullptr);
    const std::string& symbol() const { return symbol_; }
    const QColor& tint() const { return tint_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    QColor tint_;
};

} // namespace tarvenik
