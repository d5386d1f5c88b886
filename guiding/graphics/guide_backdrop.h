#pragma once
// The guide window's graphics on screen. A backdrop shows one region of the
// window's twip plane, scaled to its own rectangle:
// - as the lower band (opaque, below the controls): it keeps what the
//   graphics draw (the chart's curves, the drift dots) in a picture of its
//   own, so covering and uncovering the window loses nothing, and paints the
//   line elements and labels above that drawing;
// - as an overlay over the guide picture (transparent, mouse events pass
//   through): only the line elements of that region.
#include <QPixmap>
#include <QWidget>

#include "guiding/graphics/guide_elements.h"

namespace kov {

class GuideBackdrop : public QWidget, public GuideCanvas {
public:
    enum class Kind { Band, Overlay };
    explicit GuideBackdrop(Kind kind, QWidget* parent = nullptr);

    // The elements to show, as they stand at each paint (none: nothing).
    void setElements(const GuideElements* elements);
    // The region of the twip plane shown across the whole widget.
    void setSource(const TwipRect& source);
    const TwipRect& source() const { return source_; }
    // The persistent drawing, in widget pixels.
    const QPixmap& drawing() const { return drawing_; }
    // A twip position in widget pixels.
    QPointF toWidget(double x, double y) const;

    void clear() override;
    void fillBackground(const TwipRect& r) override;
    void line(double x1, double y1, double x2, double y2, uint32_t colour) override;
    void circle(double x, double y, double radius, uint32_t colour) override;

    static QColor colour(uint32_t bgr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Kind kind_;
    const GuideElements* e_ = nullptr;
    TwipRect source_{0, 0, 15, 15};
    QPixmap drawing_;

    QRectF toWidget(const TwipRect& r) const;
    double scale() const; // pixels per twip
    void fitDrawing();
    void drawLine(class QPainter& p, const TwipLine& l) const;
    void drawLabel(class QPainter& p, const TwipLabel& l) const;
};

} // namespace kov
