#include "acquisition/camwindow/correction_page.h"

#include "acquisition/camwindow/cam_window.h"

namespace kov {

CorrectionPage::CorrectionPage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w) {}

void CorrectionPage::refresh() {}

} // namespace kov
