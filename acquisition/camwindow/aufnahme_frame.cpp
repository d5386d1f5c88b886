/*
 * A bare widget that keeps a reference to the camera window given to it.
 */
#include "acquisition/camwindow/aufnahme_frame.h"

#include "acquisition/camwindow/cam_window.h"

namespace kov {

AufnahmeFrame::AufnahmeFrame(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w) {}

void AufnahmeFrame::refresh() {}

} // namespace kov
