/*
 * A plain page widget that keeps its camera window; refresh() changes nothing.
 */
#include "acquisition/camwindow/rahmen_page.h"

#include "acquisition/camwindow/cam_window.h"

namespace kov {

RahmenPage::RahmenPage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w) {}

void RahmenPage::refresh() {}

} // namespace kov
