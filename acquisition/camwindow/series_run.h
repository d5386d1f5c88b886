#pragma once
// Series, repeat and mosaic runs of the camera window: the "Serien" and
// "Mosaik" tabs' inputs, the start button of a run and what follows a run.
#include <string>

namespace kov {

class CamWindow;

class SeriesTab {
public:
    explicit SeriesTab(CamWindow& w) : w_(w) {}

private:
    CamWindow& w_;
};

} // namespace kov
