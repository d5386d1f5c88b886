#pragma once
// Painting a picture at any zoom without ever building the zoomed picture:
// only the part of the window that needs paint is drawn, nearest neighbour,
// from the 100 % picture, or below 100 % from a reduced copy that is built
// once per displayed size and kept.
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace kov {

// Which source pixels cover an exposed window rectangle, and where exactly
// they land. The picture's top-left corner lies at `origin` in window
// coordinates and it is shown `shown` large; the source is `source` pixels.
// An empty `src` means nothing of the picture is exposed.
struct ZoomPatch {
    QRect src;
    QRectF target;
};
ZoomPatch visiblePatch(const QRect& exposed, const QPointF& origin, const QSizeF& shown, const QSize& source);

// A nearest-neighbour copy of `image` in the given size: target pixel (x, y)
// takes source pixel (floor((x + 0.5) w / tw), floor((y + 0.5) h / th)).
QImage reduceNearest(const QImage& image, const QSize& size);

class ZoomPainter {
public:
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // Gives the picture up (to be drawn over); nothing is painted until the next one.
    QImage takePicture();

    // Paints the exposed part of the picture shown at `origin` in size `shown`.
    void paint(QPainter& painter, const QRect& exposed, const QPointF& origin, const QSizeF& shown);

    // The reduced copy in use (null at 100 % and above); for tests.
    const QImage& reduced() const { return reduced_; }

private:
    QImage picture_;
    QImage reduced_;
};

} // namespace kov
