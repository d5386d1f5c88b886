#include "acquisition/camwindow/mosaik_page.h"

#include "acquisition/camwindow/cam_window.h"

namespace kov {

MosaikPage::MosaikPage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w) {}

void MosaikPage::refresh() {}

} // namespace kov
