#pragma once

// The application font scaled while it lives, as a larger desktop font makes it: the screens
// take their text sizes from it (TextStyles).

#include <QApplication>
#include <QFont>
#include <QFontInfo>

#include <cmath>

namespace tarvenik::testing {

class FontScale {
public:
    explicit FontScale(double factor) : original_(QApplication::font()) {
        QFont font = original_;
        font.setPixelSize(static_cast<int>(std::lround(QFontInfo(original_).pixelSize() * factor)));
        QApplication::setFont(font);
    }
    ~FontScale() { QApplication::setFont(original_); }
    FontScale(const FontScale&) = delete;
    FontScale& operator=(const FontScale&) = delete;

private:
    QFont original_;
};

} // namespace tarvenik::testing
