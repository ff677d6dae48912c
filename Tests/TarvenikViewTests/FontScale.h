#pragma once

// The application font scaled while it lives, as a larger desktop font makes it: the screens
// take their text sizes from it (TextStyles).

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QScreen>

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

// The application font set as a desktop sets it while it lives: in points that come to `pixels`
// (17 px: 13 points, or an 11-point default under a "Large Text" setting).
class DesktopFont {
public:
    explicit DesktopFont(int pixels) : original_(QApplication::font()) {
        QFont font = original_;
        const QScreen* screen = QGuiApplication::primaryScreen();
        font.setPointSizeF(pixels * 72.0 / (screen ? screen->logicalDotsPerInchY() : 96.0));
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(original_); }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont original_;
};

} // namespace tarvenik::testing
