/*
 * A bare page widget holding its camera window; refresh() has no effect.
 */
#include "acquisition/camwindow/serien_page.h"

#include "acquisition/camwindow/cam_window.h"

namespace kov {

SerienPage::SerienPage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w) {}

void SerienPage::refresh() {}

} // namespace kov
