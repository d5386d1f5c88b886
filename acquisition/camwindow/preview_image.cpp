/*
 * Draws the camera preview and turns mouse input into calls on PreviewFrame, which owns the
 * geometry, box, cross and drag state. A resize pushes the picture area into that logic, and
 * paintEvent later reads back the values it computed. Mouse handlers subtract the border before
 * passing positions on, because the logic expects them relative to the picture, while painting
 * uses the stored lines as widget coordinates. New pictures repaint at once; polled refreshes go
 * through a comparison with the values last shown.
 */
#include "acquisition/camwindow/preview_image.h"

#include <QMouseEvent>
#include <QPainter>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"

namespace kov {

namespace {

// Buttons without a counterpart in PreviewFrame, such as the back button, become 0.
int buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return PreviewFrame::LeftButton;
    case Qt::RightButton:
        return PreviewFrame::RightButton;
    case Qt::MiddleButton:
        return PreviewFrame::MiddleButton;
    default:
        return 0;
    }
}

QLineF lineOf(const PreviewLine& l)
{
    return {l.x1, l.y1, l.x2, l.y2};
}

} // namespace

PreviewImage::PreviewImage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w)
{
    setObjectName("Image1");
    setMouseTracking(true); // the pixel readout follows the mouse without a button
    setMinimumSize(4 * kBorder, 4 * kBorder);
    // Qt no longer clears the background with this set, so paintEvent must fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Anything new that paintEvent draws from the logic must be added here too, or refresh() will not
// notice that it changed. The picture is left out because setImage() asks for its own repaint.
std::vector<double> PreviewImage::paintedValues() const
{
    const PreviewFrame& v = w_.preview;
    std::vector<double> values{v.L, v.T, v.W, v.H, double(v.boxPlaced), double(v.crossPlaced)};
    for (const PreviewLine* l :
         {&v.linBl, &v.linBr, &v.linBt, &v.linBb, &v.linFx, &v.linFy, &v.linFl, &v.linFr, &v.linFt, &v.linFb})
        values.insert(values.end(), {l->x1, l->y1, l->x2, l->y2});
    const auto& b = v.AusschnittBox;
    values.insert(values.end(), {double(b.Drawn), b.X1, b.Y1, b.X2, b.Y2});
    return values;
}

void PreviewImage::refresh()
{
    // The window refreshes on every camera poll; the picture is drawn again
    // only when something on it moved.
    std::vector<double> now = paintedValues();
    if (now == shown_)
        return;
    shown_ = std::move(now);
    update();
}

void PreviewImage::setImage(const QImage& image)
{
    image_ = image;
    update();
}

void PreviewImage::placeOnLogic()
{
    // A widget 640 wide gives a picture 636 wide; below twice the border the size stays at 0
    // instead of going negative.
    w_.preview.setGeometry(kBorder, kBorder, std::max(0, width() - 2 * kBorder),
                           std::max(0, height() - 2 * kBorder));
}

void PreviewImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOnLogic();
}

void PreviewImage::paintEvent(QPaintEvent*)
{
    const PreviewFrame& v = w_.preview;
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QRectF area(v.L, v.T, v.W, v.H);
    p.fillRect(area, Qt::black);
    if (!image_.isNull())
        p.drawImage(area, image_);
    // Line1 (top), Line2 (left), Line3 (bottom), Line4 (right), just outside the picture.
    p.setPen(QPen(Qt::darkGray, 1));
    // Top and left move out by one while right and bottom stay, as those edges already lie just
    // past the last picture pixel.
    p.drawRect(area.adjusted(-1, -1, 0, 0));
    if (v.boxPlaced) {
        p.setPen(QPen(Qt::red, 1));
        for (const PreviewLine* l : {&v.linBl, &v.linBr, &v.linBt, &v.linBb})
            p.drawLine(lineOf(*l));
    }
    if (v.crossPlaced) {
        p.setPen(QPen(Qt::green, 1));
        for (const PreviewLine* l : {&v.linFx, &v.linFy, &v.linFl, &v.linFr, &v.linFt, &v.linFb})
            p.drawLine(lineOf(*l));
    }
    if (v.AusschnittBox.Drawn) {
        // The drag rectangle inverts what lies under it, so it shows on any picture.
        const auto& b = v.AusschnittBox;
        // With a black pen this operation yields the inverse of the destination; another pen
        // colour would not invert fully.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        // A drag up or to the left gives a negative width or height, which normalized() turns
        // round.
        p.drawRect(QRectF(QPointF(b.X1, b.Y1), QPointF(b.X2, b.Y2)).normalized());
    }
}

std::optional<QPointF> PreviewImage::pointOfPixel(double column, double row) const
{
    // The inverse of the popup's point: columns run right, rows up the preview.
    const PreviewFrame& v = w_.preview;
    const double maxX = camWindowState().AktMaxX, maxY = camWindowState().AktMaxY;
    // Sizes below 2 are refused because the mapping divides by the size minus one.
    if (image_.isNull() || v.W <= 0 || v.H <= 0 || maxX < 2 || maxY < 2 || column < 0 || row < 0 ||
        column > maxX - 1 || row > maxY - 1)
        return std::nullopt;
    // The half column aims at the middle of a pixel. With maxX 101 and W 200, column 10 gives 10.5
    // * 200 / 100 = 21. Row 0 gives y = H, the bottom edge, and the highest row gives 0.
    const double x = (column + 0.5) * v.W / (maxX - 1), y = (maxY - 1 - row) * v.H / (maxY - 1);
    // Keeps the last column and row 0 inside the picture: column 100 of that example gives 201,
    // cut to 199. The border makes the result a widget position.
    return QPointF(kBorder + std::min(x, v.W - 1), kBorder + std::min(y, v.H - 1));
}

void PreviewImage::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    w_.preview.Image1_MouseDown(buttonOf(event->button()), at.x() - kBorder, at.y() - kBorder);
    update();
}

void PreviewImage::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // In a move event button() is always NoButton, so the held buttons are asked instead.
    const int button = (event->buttons() & Qt::LeftButton) ? PreviewFrame::LeftButton : 0;
    w_.preview.Image1_MouseMove(button, at.x() - kBorder, at.y() - kBorder);
    if (w_.preview.AusschnittDrag)
        update();
}

void PreviewImage::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    w_.preview.Image1_MouseUp(buttonOf(event->button()), at.x() - kBorder, at.y() - kBorder);
    update();
}

} // namespace kov
