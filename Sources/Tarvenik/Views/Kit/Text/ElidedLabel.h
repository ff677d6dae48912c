#pragma once

// A one-line plain-text label that truncates its text to its width (at the end, the middle or
// the start) and shows the whole text as its tooltip when truncated. Never rich text: labels
// show file names.

#include "Tarvenik/Views/Kit/Text/TextStyle.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace tarvenik {

class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    ElidedLabel(const QString& text, TextStyle style, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setElideMode(Qt::TextElideMode mode);
    void setTextStyle(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);
    // None: the palette's window text.
    void setColor(std::optional<QColor> colour);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return alignment_; }
    // The text as painted now (truncated or whole).
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    Qt::TextElideMode mode_ = Qt::ElideRight;
    std::optional<QColor> colour_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace tarvenik
