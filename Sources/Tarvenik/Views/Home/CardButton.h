#pragma once

// The buttons of the home cards and banners, drawn the same in every theme: prominent (accent
// fill), standard (bordered), link (accent text) or plain (an icon alone), at a large or small
// control size, with an optional symbol before the title. Tab reaches them; Space and Return
// press a focused one, which shows a ring; an icon-only button is named by its help text.

#include <QAbstractButton>

#include <string>

namespace tarvenik {

class CardButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { prominent, standard, link, plain };
    enum class Size { large, regular, small };

    CardButton(const QString& title, std::string symbol, Style style, Size size, QWidget* parent = nullptr);

    Style buttonStyle() const { return style_; }
    const std::string& symbol() const { return symbol_; }
    // Colour of the symbol of a plain button; none: the secondary label colour.
    void setSymbolColour(const QColor& colour) { symbolColour_ = colour; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int controlHeight() const;
    double symbolSize() const;

    std::string symbol_;
    Style style_;
    Size size_;
    std::optional<QColor> symbolColour_;
    bool hovering_ = false;
};

} // namespace tarvenik
