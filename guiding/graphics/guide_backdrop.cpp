/*
 * Maps a region of the twip plane onto the widget and paints it in two layers. The drawing calls
 * go into a pixmap that outlasts repaints, while lines and labels are read from the elements at
 * each paint. The band shows both layers, the overlay only its line elements. Each drawing call
 * first fits the pixmap to the widget, then requests an update of the area it touched.
 */
#include "guiding/graphics/guide_backdrop.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace kov {

GuideBackdrop::GuideBackdrop(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    if (kind_ == Kind::Overlay) {
        setObjectName("guideOverlay");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    } else {
        setObjectName("guideBand");
        // This promises Qt that each paint covers its whole area, which paintEvent keeps by
        // filling the event's rectangle first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    drawing_ = QPixmap(1, 1);
    drawing_.fill(Qt::transparent);
}

// The lowest byte is red: 0xE08040 gives red 0x40, green 0x80 and blue 0xE0.
QColor GuideBackdrop::colour(uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Only the pointer is kept, so the elements must outlive their use here, and later changes to them
// show at the next paint.
void GuideBackdrop::setElements(const GuideElements* elements)
{
    e_ = elements;
    update();
}

void GuideBackdrop::setSource(const TwipRect& source)
{
    // An empty region is ignored and the former one stays, since the conversions divide by its
    // width and height.
    if (source.width > 0 && source.height > 0)
        source_ = source;
    update();
}

// Taken from the width alone, so a circle stays round even when the two axes are scaled
// differently.
double GuideBackdrop::scale() const
{
    return width() / source_.width;
}

// With a region 3000 twips wide from left 0 on a widget 200 pixels wide, x = 1500 lands at pixel
// 100.
QPointF GuideBackdrop::toWidget(double x, double y) const
{
    return {(x - source_.left) * width() / source_.width, (y - source_.top) * height() / source_.height};
}

QRectF GuideBackdrop::toWidget(const TwipRect& r) const
{
    return QRectF(toWidget(r.left, r.top), toWidget(r.right(), r.bottom()));
}

void GuideBackdrop::clear()
{
    fitDrawing();
    drawing_.fill(Qt::transparent);
    update();
}

void GuideBackdrop::fillBackground(const TwipRect& r)
{
    fitDrawing();
    // Where nothing is drawn the backdrop's own background shows.
    QPainter p(&drawing_);
    // Clear mode wipes the pixels; painting a transparent colour in the default mode would leave
    // them as they were.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(toWidget(r), Qt::transparent);
    update(toWidget(r).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void GuideBackdrop::line(double x1, double y1, double x2, double y2, uint32_t c)
{
    fitDrawing();
    QPainter p(&drawing_);
    p.setPen(QPen(colour(c), 1));
    p.drawLine(toWidget(x1, y1), toWidget(x2, y2));
    // A line may run leftwards or upwards, so the rectangle is normalized before it is widened for
    // the pen.
    update(QRectF(toWidget(x1, y1), toWidget(x2, y2)).normalized().toAlignedRect().adjusted(-2, -2, 2, 2));
}

void GuideBackdrop::circle(double x, double y, double radius, uint32_t c)
{
    fitDrawing();
    QPainter p(&drawing_);
    p.setPen(QPen(colour(c), 1));
    // At 15 twips per pixel a radius of 33 becomes 2.2 pixels.
    const double r = radius * scale();
    const QPointF m = toWidget(x, y);
    p.drawEllipse(m, r, r);
    update(QRectF(m - QPointF(r + 2, r + 2), QSizeF(2 * r + 4, 2 * r + 4)).toAlignedRect());
}

void GuideBackdrop::fitDrawing()
{
    // The graphics repaint after every resize; the drawing only needs the
    // widget's size (also while hidden, when no resize event comes).
    const QSize want = size().expandedTo(QSize(1, 1));
    if (drawing_.size() == want)
        return;
    QPixmap fresh(want);
    fresh.fill(Qt::transparent);
    // The old drawing is copied unscaled to the top left corner; what exceeds a smaller size is
    // lost. The temporary painter ends with this statement, before the pixmap is assigned.
    QPainter(&fresh).drawPixmap(0, 0, drawing_);
    drawing_ = fresh;
}

void GuideBackdrop::resizeEvent(QResizeEvent* event)
{
    fitDrawing();
    QWidget::resizeEvent(event);
}

void GuideBackdrop::drawLine(QPainter& p, const TwipLine& l) const
{
    if (!l.visible)
        return;
    QPen pen(colour(l.colour), l.width);
    // Flat caps end the line exactly at its end points, however wide the pen is.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(toWidget(l.x1, l.y1), toWidget(l.x2, l.y2));
}

void GuideBackdrop::drawLabel(QPainter& p, const TwipLabel& l) const
{
    if (l.text.empty())
        return;
    p.setPen(palette().color(QPalette::WindowText));
    const QRectF box = toWidget(l.box);
    // The minimum of 60 by 15 pixels keeps the text from being cut off when the window is scaled
    // down: 1000 twips at 20 per pixel would leave just 50.
    p.drawText(QRectF(box.topLeft(), QSizeF(std::max(box.width(), 60.0), std::max(box.height(), 15.0))),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(l.text));
}

void GuideBackdrop::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (kind_ == Kind::Band) {
        p.fillRect(event->rect(), palette().color(QPalette::Window));
        p.drawPixmap(0, 0, drawing_);
    }
    // Without elements the band has still painted its background and drawing by now.
    if (!e_)
        return;
    const GuideElements& e = *e_;
    if (kind_ == Kind::Overlay) {
        // The picture's lines: frame, centre cross, tolerance band and star cross.
        for (const TwipLine& l : e.frame)
            drawLine(p, l);
        drawLine(p, e.line5);
        drawLine(p, e.line7);
        for (const TwipLine* l : {&e.linLinks, &e.linRechts, &e.linOben, &e.linUnten, &e.linXMax, &e.linYMax})
            drawLine(p, *l);
        return;
    }
    // The grid comes first, so the field's edges lie above it.
    for (const auto* grid : {&e.linTargetX, &e.linTargetY})
        for (const TwipLine& l : *grid)
            drawLine(p, l);
    for (const TwipLine* l :
         {&e.linTargetOben, &e.linTargetUnten, &e.linTargetLinks, &e.linTargetRechts, &e.linHistTop,
          &e.linHistDown, &e.linHistLeft, &e.linHistRight, &e.linHistNull, &e.linHistPosi})
        drawLine(p, *l);
    for (const TwipLabel* l : {&e.lblHistTime, &e.lblGraphMaxTime})
        drawLabel(p, *l);
}

} // namespace kov
