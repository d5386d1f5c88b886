#include "acquisition/camwindow/fit_page.h"

#include "acquisition/camwindow/cam_window.h"

namespace kov {

FitPage::FitPage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w) {}

void FitPage::refresh() {}

} // namespace kov
