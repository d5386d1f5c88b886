#include "acquisition/camwindow/series_run.h"

#include "acquisition/camwindow/cam_window.h"

namespace kov {} // namespace kov
