/*
 * Presents a share, read through the callbacks in Reading, as a progress bar from 0 to 100. The
 * value, its text and the maximum all go through percent(), which asks for the share anew on each
 * call, so a reader gets the current figure from the same interface.
 */
#include "Tarvenik/Views/Kit/Access/AccessibleProgress.h"

#include "Tarvenik/Presentation/Format.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tarvenik::AccessibleProgress {

namespace {

class Interface final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    Interface(QWidget* widget, Reading reading)
        : QAccessibleWidget(widget, QAccessible::ProgressBar), reading_(std::move(reading)) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Qt finds the value methods through this cast, not through the class's second base.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && reading_.description)
            return reading_.description();
        if (t == QAccessible::Value) {
            const std::optional<double> percent = this->percent();
            return percent ? Format::percentText(QLocale().toString(*percent, 'f', 0)) : QString();
        }
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return percent().value_or(0.0); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return percent() ? 100.0 : 0.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    std::optional<double> percent() const {
        // share must be set: unlike description it is called without a check, and calling an empty
        // std::function throws.
        const std::optional<double> share = reading_.share();
        // NaN and infinity count as unknown too; clamping would not turn a NaN into a number.
        if (!share || !std::isfinite(*share))
            return std::nullopt;
        // Clamps, then rounds halves up: 0.426 gives floor(43.1) = 43, and 1.2 gives 100.
        return std::floor(std::clamp(*share, 0.0, 1.0) * 100 + 0.5);
    }

    Reading reading_;
};

} // namespace

QAccessibleInterface* make(QWidget* widget, Reading reading) {
    return new Interface(widget, std::move(reading));
}

} // namespace tarvenik::AccessibleProgress
