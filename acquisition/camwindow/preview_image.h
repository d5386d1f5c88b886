#pragma once
// Image1: the preview picture with its border lines, the sub-frame box, the
// drag rectangle and the focus cross. It paints what PreviewFrame computed
// and passes the mouse on to it; its size is set by the camera window, which
// keeps the chip's aspect ratio.
#include <QImage>
#include <QWidget>
#include <vector>

#include "platform/script/scripted_picture.h"

namespace kov {

class CamWindow;

class PreviewImage : public QWidget, public ScriptedPicture {
public:
    PreviewImage(CamWindow& w, QWidget* parent = nullptr);
    // Shows the window's current values (box lines, focus cross).
    void refresh();
    // The rendered preview; it is stretched to the picture area.
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    // Distance of the picture area from the widget's edges; the border lines
    // Line1 to Line4 run inside it.
    static constexpr int kBorder = 2;
    // A chip pixel (column, row as the sub-frame and focus boxes count them).
    std::optional<QPointF> pointOfPixel(double column, double row) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placeOnLogic();
    // What paintEvent draws besides the picture: the place, lines and boxes.
    std::vector<double> paintedValues() const;

    CamWindow& w_;
    QImage image_;
    std::vector<double> shown_; // paintedValues() at the last refresh that drew
};

} // namespace kov
