#pragma once

// The heading of a home screen section: a symbol and a title in the headline font, secondary
// colour, inset 2 points at the leading edge.

#include <QString>
#include <QWidget>

#include <string>

namespace tarvenik {

class SectionTitle final : public QWidget {
    Q_OBJECT
public:
    SectionTitle(QString title, std::string symbol, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const std::string& symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::string symbol_;
};

} // namespace tarvenik
