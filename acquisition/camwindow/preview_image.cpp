#include "acquisition/camwindow/preview_image.h"

#include "acquisition/camwindow/cam_window.h"

namespace kov {

PreviewImage::PreviewImage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w) {}

void PreviewImage::refresh() {}

} // namespace kov
