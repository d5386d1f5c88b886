#include "acquisition/camwindow/mini_hist.h"

#include "acquisition/camwindow/cam_window.h"

namespace kov {

void PaintMiniHist(CamWindow&) {}

} // namespace kov
