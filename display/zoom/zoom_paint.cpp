/*
 * Paints the exposed part of a picture at any zoom without smoothing. ZoomPainter holds the
 * picture and, below 100 %, a copy reduced by reduceNearest; visiblePatch then finds the source
 * pixels that touch the exposed rectangle and the place where they belong in the window. The
 * reduced copy is recognised by its size alone, so every change of picture must drop it.
 */
#include "display/zoom/zoom_paint.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QPainter>

namespace kov {

ZoomPatch visiblePatch(const QRect& exposed, const QPointF& origin, const QSizeF& shown, const QSize& source)
{
    ZoomPatch patch;
    if (shown.width() <= 0 || shown.height() <= 0 || source.isEmpty() || exposed.isEmpty())
        return patch;
    const double sx = shown.width() / source.width(); // window pixels per source pixel
    const double sy = shown.height() / source.height();
    // Source columns and rows that touch the exposed rectangle (exposed.right() is inclusive).
    const int x0 = std::max(0, static_cast<int>(std::floor((exposed.left() - origin.x()) / sx)));
    const int y0 = std::max(0, static_cast<int>(std::floor((exposed.top() - origin.y()) / sy)));
    // Example: 100 columns shown 250 wide give sx = 2.5. With origin 0 and window columns 6 to 9
    // exposed, x0 = floor(2.4) = 2 and x1 = ceil(4) = 4, so columns 2 and 3 are drawn, over 5 to
    // 10.
    const int x1 =
        std::min(source.width(), static_cast<int>(std::ceil((exposed.right() + 1 - origin.x()) / sx)));
    const int y1 =
        std::min(source.height(), static_cast<int>(std::ceil((exposed.bottom() + 1 - origin.y()) / sy)));
    if (x1 <= x0 || y1 <= y0)
        return patch;
    patch.src = QRect(x0, y0, x1 - x0, y1 - y0);
    patch.target = QRectF(origin.x() + x0 * sx, origin.y() + y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy);
    return patch;
}

QImage reduceNearest(const QImage& image, const QSize& size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const QImage src =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    QImage out(size, QImage::Format_RGB32);
    const int w = src.width(), h = src.height(), tw = size.width(), th = size.height();
    // Each target column takes the source column under its centre: 10 columns reduced to 4 use 1,
    // 3, 6 and 8. The table serves every row, and 2LL keeps the products from overflowing int.
    std::vector<int> col(tw);
    for (int x = 0; x < tw; ++x)
        col[x] = std::min(w - 1, static_cast<int>((2LL * x + 1) * w / (2LL * tw)));
    for (int y = 0; y < th; ++y) {
        const int sy = std::min(h - 1, static_cast<int>((2LL * y + 1) * h / (2LL * th)));
        const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(sy));
        auto* d = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < tw; ++x)
            d[x] = s[col[x]];
    }
    return out;
}

void ZoomPainter::setPicture(const QImage& picture)
{
    picture_ = picture;
    reduced_ = QImage();
}

// Keeps no reference to the pixels, so a caller who is the sole holder can draw over them without
// a copy. Until the next setPicture, paint draws nothing.
QImage ZoomPainter::takePicture()
{
    reduced_ = QImage();
    return std::exchange(picture_, QImage());
}

void ZoomPainter::paint(QPainter& painter, const QRect& exposed, const QPointF& origin, const QSizeF& shown)
{
    if (picture_.isNull())
        return;
    const QImage* source = &picture_;
    if (shown.width() < picture_.width() || shown.height() < picture_.height()) {
        // Below 100 % on either axis: draw from a copy reduced to the shown size
        // (never larger than the picture), built once for that size.
        const QSize size(std::clamp(static_cast<int>(std::lround(shown.width())), 1, picture_.width()),
                         std::clamp(static_cast<int>(std::lround(shown.height())), 1, picture_.height()));
        if (reduced_.size() != size)
            reduced_ = reduceNearest(picture_, size);
        source = &reduced_;
    } else {
        reduced_ = QImage();
    }
    const ZoomPatch patch = visiblePatch(exposed, origin, shown, source->size());
    if (patch.src.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The patch is widened to whole source pixels and can reach beyond the exposed rectangle; the
    // clip keeps the drawing inside it.
    painter.setClipRect(exposed);
    painter.drawImage(patch.target, *source, patch.src);
    painter.restore();
}

} // namespace kov
