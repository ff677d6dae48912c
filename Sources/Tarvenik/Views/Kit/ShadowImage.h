#pragma once

// A soft shadow of a shape: the shape's silhouette blurred once into an image, which is then
// drawn as often as needed (a blur per frame would cost far more than a frame).

#include <QImage>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace tarvenik {

class ShadowImage {
public:
    ShadowImage() = default;
    // The silhouette of `shape` blurred by about `radius` points (the blur is made at a
    // quarter of the resolution: a shadow has no detail to lose).
    ShadowImage(const QPainterPath& shape, double radius);

    bool isNull() const { return image_.isNull(); }
    // Draws the shadow in black at `opacity`, moved by `offset`.
    void draw(QPainter& painter, double opacity, QPointF offset) const;

private:
    QImage image_; // alpha only
    QRectF rect_;  // where the image goes, in the shape's coordinates
};

} // namespace tarvenik
