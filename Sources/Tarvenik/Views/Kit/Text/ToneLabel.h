#pragma once

// A plain-text label in a text style and a colour tone of the theme (primary, secondary,
// tertiary label, accent, or a fixed colour) that follows palette changes. Never rich text.

#include "Tarvenik/Views/Kit/Text/TextStyle.h"

#include <QColor>
#include <QLabel>

#include <optional>

namespace tarvenik {

enum class Tone { primary, secondary, tertiary, accent, fixed };

class ToneLabel : public QLabel {
    Q_OBJECT
public:
    ToneLabel(const QString& text, TextStyle style, Tone tone = Tone::primary,
              std::optional<QFont::Weight> weight = std::nullopt, QWidget* parent = nullptr);

    void setTone(Tone tone, QColor fixed = {});
    Tone tone() const { return tone_; }
    // The colour the text is drawn in now.
    QColor textColour() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColour();
    Tone tone_;
    QColor fixed_;
    bool applying_ = false;
};

} // namespace tarvenik
