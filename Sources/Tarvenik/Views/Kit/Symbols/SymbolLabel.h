#pragma once

// A one-line label made of a symbol and a text, in a text style and a tone (ToneLabel's), the
// symbol at the text's height. The text may be truncated at its end.

#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Text/ToneLabel.h"

#include <QWidget>

#include <string>

namespace tarvenik {

class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(std::string symbol, const QString& text, TextStyle style, Tone tone = Tone::secondary,
                QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    const std::string& symbol() const { return symbol_; }
    void setTone(Tone tone, QColor fixed = {});
    QColor textColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    QString text_;
    Tone tone_;
    QColor fixed_;
};

} // namespace tarvenik
