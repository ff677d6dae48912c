#pragma once

// The add badge of the Delete List control: a trash disc with a small plus disc over its
// bottom-trailing corner, cut free by a ring of the window background.

#include <QPalette>
#include <QRectF>

class QPainter;

namespace tarvenik {

class DeleteListGlyph {
public:
    DeleteListGlyph() = delete;
    // `em` is the symbol size (it follows the surrounding font), centred in `rect`.
    static void paint(QPainter& painter, const QRectF& rect, double em, bool isActive,
                      const QPalette& palette);
};

} // namespace tarvenik
