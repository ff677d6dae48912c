#pragma once

#include <QWidget>

namespace tarvenik {

// Placeholder until the home screen's glyph lands.
class SunburstGlyph : public QWidget {
    Q_OBJECT
public:
    explicit SunburstGlyph(QWidget* parent = nullptr) : QWidget(parent) {}
};

} // namespace tarvenik
